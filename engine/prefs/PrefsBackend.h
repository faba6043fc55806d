#pragma once
// Where the preference store keeps its values. A value has exactly one kind: setting a
// key replaces both its kind and its value. Keys and texts are arbitrary bytes.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The alternatives' order is the kind's number: String 0, Int 1, Float 2.
using PrefsValue = std::variant<std::string, int, float>;

enum class PrefsKind { String = 0, Int = 1, Float = 2 };

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    virtual std::optional<PrefsValue> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, PrefsValue value) = 0;
    virtual bool Has(std::string_view key) const = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Writes whatever is not yet on disk; true when nothing is left pending.
    virtual bool Flush() = 0;
    // Every key, sorted by byte value.
    virtual std::vector<std::string> Keys() const = 0;
    // True while changes wait in memory because the last write failed (a full disk).
    virtual bool WritesFailing() const { return false; }

    std::optional<PrefsKind> KindOf(std::string_view key) const {
        std::optional<PrefsValue> v = Get(key);
        if (!v) return std::nullopt;
        return static_cast<PrefsKind>(v->index());
    }
};

}  // namespace engine
