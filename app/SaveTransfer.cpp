/*
 * Turns a preference store into versioned JSON text, and builds a fresh in-memory store from such
 * text. Write tags each value with its kind, and Read takes the kind from that tag, not from how
 * the number looks. Read checks from the outside in: syntax, header, each entry, then the saved
 * state as a whole. The first fault ends it through Refuse, so the caller gets a complete store or
 * an error, and no existing store is touched.
 */
#include "app/SaveTransfer.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/SavedState.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Leaves `prefs` null, which is what makes the result test false.
SaveTransfer::ReadResult Refuse(std::string error) {
    SaveTransfer::ReadResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

std::string SaveTransfer::Write(const engine::PrefsBackend& prefs, std::string_view exportedUtc) {
    Json values = Json::object();
    for (const std::string& key : prefs.Keys()) {
        const std::optional<engine::PrefsValue> v = prefs.Get(key);
        if (!v) continue;
        if (const auto* text = std::get_if<std::string>(&*v)) values[key] = {{"text", *text}};
        else if (const int* i = std::get_if<int>(&*v)) values[key] = {{"int", *i}};
        else values[key] = {{"float", std::get<float>(*v)}};  // NaN is written as null
    }
    Json doc = {{"format", kFormat}, {"version", kVersion}, {"exported", exportedUtc}, {"values", std::move(values)}};
    // With `replace`, a stored string that is not valid UTF-8 gets replacement characters; the
    // default handler would throw and lose the whole export.
    return doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

SaveTransfer::ReadResult SaveTransfer::Read(std::string_view text) {
    // Exceptions are off here: bad syntax gives a discarded value, which the next line tests.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Refuse("not a saved-game file (not one JSON object)");
    auto format = doc.find("format");
    if (format == doc.end() || *format != kFormat) return Refuse(fmt::format("not a saved-game file (no \"format\": \"{}\")", kFormat));
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1)
        return Refuse("\"version\" is missing or not a whole number from 1");
    if (version->get<std::int64_t>() > kVersion)
        return Refuse(fmt::format("the file was written by a newer version of the game (format version {}; this one reads "
                                  "up to {})",
                                  version->get<std::int64_t>(), kVersion));
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return Refuse("\"values\" is missing or not an object");

    auto prefs = std::make_unique<engine::MemoryPrefs>();
    for (const auto& [key, entry] : values->items()) {
        // Exactly one member is required because the code below looks at the first one alone.
        if (!entry.is_object() || entry.size() != 1)
            return Refuse(fmt::format("\"{}\": not one of {{\"text\": ...}}, {{\"int\": ...}}, {{\"float\": ...}}", key));
        const std::string kind = entry.begin().key();
        const Json& value = entry.begin().value();
        if (kind == "text" && value.is_string()) {
            prefs->Set(key, value.get<std::string>());
        } else if (kind == "int" && value.is_number_integer()) {
            const std::int64_t i = value.get<std::int64_t>();
            // This test must come before the signed one: 18446744073709551615 reads as -1 in an
            // int64 and would pass as a valid int.
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
                return Refuse(fmt::format("\"{}\": {} is outside 32 bits", key, value.dump()));
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                return Refuse(fmt::format("\"{}\": {} is outside 32 bits", key, i));
            prefs->Set(key, int(i));
        } else if (kind == "float" && (value.is_number() || value.is_null())) {
            // Null stands for NaN, as Write leaves it. NaN skips the range test below, while a
            // finite 1e39 is refused there.
            const double d = value.is_null() ? std::numeric_limits<double>::quiet_NaN() : value.get<double>();
            if (std::isfinite(d) && std::abs(d) > double(std::numeric_limits<float>::max()))
                return Refuse(fmt::format("\"{}\": {} is outside the range of a float", key, value.dump()));
            prefs->Set(key, float(d));
        } else {
            return Refuse(fmt::format("\"{}\": a \"{}\" value of the wrong type ({})", key, kind, value.type_name()));
        }
    }
    // Needs the filled store, since it judges the values together.
    if (std::vector<std::string> faults = SavedState::ImportFaults(*prefs); !faults.empty()) return Refuse(faults.front());
    ReadResult r;
    r.prefs = std::move(prefs);
    return r;
}

}  // namespace app
