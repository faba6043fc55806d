/*
 * Turns text into a JSON object and reads checked integers from it; failures go through Fail,
 * which writes the message only when the caller passed an `error`.
 */
#include "data/RecordJson.h"

#include <limits>

std::optional<RecordJson::Json> RecordJson::ParseObject(std::string_view text, std::string* error) {
    Json value;
    try {
        value = Json::parse(text);
    } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double (out_of_range)
        Fail(error, fmt::format("not JSON ({})", e.what()));
        return std::nullopt;
    }
    // Valid JSON can still be an array, a number or null, which parse without an exception.
    if (!value.is_object()) {
        Fail(error, fmt::format("not a JSON object (a {})", value.type_name()));
        return std::nullopt;
    }
    return value;
}

bool RecordJson::ReadInt(const Json& object, const char* name, int& field, std::string* error) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // int64 range would not survive that conversion.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v <= std::uint64_t(std::numeric_limits<int>::max())) {
            field = int(v);
            return true;
        }
    } else if (it->is_number_integer()) {
        // Negative numbers arrive here, as the parser stores non-negative ones unsigned.
        const auto v = it->get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            field = int(v);
            return true;
        }
    }
    // Reached by 2147483648 (one too large), by 3.0 (a float even though whole) and by
    // non-numbers.
    return Fail(error, it->is_number() ? fmt::format("\"{}\" is not a 32-bit integer ({})", name, it->dump())
                                       : fmt::format("\"{}\" is not a 32-bit integer (a {})", name, it->type_name()));
}
