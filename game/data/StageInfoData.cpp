/*
 * Turns one stage's levels into JSON and back, refusing a record whose fields cannot be read or
 * whose levels are out of range.
 */
#include "data/StageInfoData.h"

#include "data/RecordJson.h"

#include <utility>

#include <fmt/format.h>

nlohmann::ordered_json StageInfoData::ToJsonValue() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["idx"] = idx;
    j["glevel"] = glevel;
    j["clevel"] = clevel;
    return j;
}

std::string StageInfoData::SaveToString() const { return RecordJson::Dump(ToJsonValue()); }

std::optional<StageInfoData> StageInfoData::FromJsonValue(const nlohmann::ordered_json& value, std::string* error) {
    StageInfoData r;
    // The || chain stops at the first check that fails, so the later fields are not read.
    if (!RecordJson::RequireObject(value, error) ||
        !RecordJson::ReadInt(value, "idx", r.idx, error) ||
        !RecordJson::ReadInt(value, "glevel", r.glevel, error) ||
        !RecordJson::ReadInt(value, "clevel", r.clevel, error))
        return std::nullopt;
    // Both levels share one range check, inclusive at both ends: 100000 passes, while 100001 or -1
    // makes the whole record unreadable.
    for (auto [name, level] : {std::pair{"glevel", r.glevel}, std::pair{"clevel", r.clevel}}) {
        if (level < 0 || level > kMaxLevel) {
            if (error) *error = fmt::format("\"{}\" {} is outside 0 to {}", name, level, kMaxLevel);
            return std::nullopt;
        }
    }
    return r;
}

std::optional<StageInfoData> StageInfoData::FromJson(std::string_view text, std::string* error) {
    return RecordJson::Parse<StageInfoData>(text, error);
}
