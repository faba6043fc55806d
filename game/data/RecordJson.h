#pragma once
// Reading of the saved records' JSON text, shared by the record classes.
//
// Policy: a text that is not one JSON object, a present field of the wrong type (not an
// integer, or outside 32 bits; an array that is not an array of objects) make the whole
// record unreadable, with a message saying where. A missing (or null) field keeps its
// default; fields the record does not know are ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

struct RecordJson {
    using Json = nlohmann::ordered_json;

    static std::optional<Json> ParseObject(std::string_view text, std::string* error);
    static bool RequireObject(const Json& value, std::string* error) {
        return value.is_object() || Fail(error, fmt::format("not a JSON object (a {})", value.type_name()));
    }
    // Leaves `field` as it is when the member is absent or null.
    static bool ReadInt(const Json& object, const char* name, int& field, std::string* error);

    // `T::FromJsonValue(const Json&, std::string*)` reads each element.
    template <class T>
    static bool ReadArray(const Json& object, const char* name, std::vector<T>& out, std::string* error) {
        auto it = object.find(name);
        if (it == object.end() || it->is_null()) return true;
        if (!it->is_array()) return Fail(error, fmt::format("\"{}\" is not an array", name));
        std::vector<T> items;
        items.reserve(it->size());
        std::string inner;
        for (std::size_t i = 0; i < it->size(); ++i) {
            std::optional<T> item = T::FromJsonValue((*it)[i], &inner);
            if (!item) return Fail(error, fmt::format("{}[{}]: {}", name, i, inner));
            items.push_back(std::move(*item));
        }
        out = std::move(items);
        return true;
    }

    // A record from its stored text: one JSON object, read by `T::FromJsonValue`.
    template <class T>
    static std::optional<T> Parse(std::string_view text, std::string* error) {
        std::optional<Json> j = ParseObject(text, error);
        if (!j) return std::nullopt;
        return T::FromJsonValue(*j, error);
    }

    // {"name": [each item's ToJsonValue()]}, the form of the records that hold one list.
    template <class T>
    static Json ListObject(const char* name, const std::vector<T>& items) {
        Json array = Json::array();
        for (const T& item : items) array.push_back(item.ToJsonValue());
        Json j = Json::object();
        j[name] = std::move(array);
        return j;
    }

    // Compact text, the form every record is stored in.
    static std::string Dump(const Json& value) { return value.dump(); }

private:
    static bool Fail(std::string* error, std::string message) {
        if (error) *error = std::move(message);
        return false;
    }
};
