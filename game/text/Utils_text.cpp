#include <algorithm>

#include "engine/core/Log.h"
#include "engine/text/NumberFormat.h"
#include "text/Utils.h"

namespace {

std::string FormatOwn(const engine::FormatArg& value, std::string_view pattern) {
    engine::FormatResult r = engine::FormatValue(value, pattern);
    if (!r.ok()) engine::Debug::LogError(r.error);
    return std::move(r.text);
}

std::string CurrencyText(const engine::FormatArg& number) {
    Utils::tempStringBuilder.clear();
    engine::FormatResult r = engine::FormatComposite(Utils::strCurrencyHeader, {number});
    if (!r.ok()) engine::Debug::LogError(r.error);
    Utils::tempStringBuilder += r.text;
    return Utils::tempStringBuilder;
}

// Length in bytes of the UTF-8 sequence at s[i]; a malformed byte counts as one character.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}

std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string MemberText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number_float()) return FormatOwn(v.get<double>(), "G");
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string Utils::GetThousandCommaText(int data) {
    if (data == 0) return "0";
    return FormatOwn(data, "#,###");
}

std::string Utils::GetCurrencyNumberString(int number) { return CurrencyText(number); }
std::string Utils::GetCurrencyNumberString(unsigned int number) { return CurrencyText(number); }
std::string Utils::GetCurrencyNumberString(double number) { return CurrencyText(number); }

std::string Utils::StringReplaceAt(std::string_view value, int index, char32_t newchar) {
    if (index < 0) return std::string(value);
    std::size_t at = 0;
    for (int i = 0; i < index && at < value.size(); ++i) at += SequenceLength(value, at);
    if (at >= value.size()) return std::string(value);
    std::string out(value.substr(0, at));
    out += EncodeUtf8(newchar);
    out += value.substr(at + SequenceLength(value, at));
    return out;
}

std::map<std::string, nlohmann::json> Utils::JsonToDict(std::string_view strInputJson) {
    std::map<std::string, nlohmann::json> out;
    nlohmann::json parsed = nlohmann::json::parse(strInputJson, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        engine::Debug::LogError("JsonToDict: the text is not a JSON object");
        return out;
    }
    for (auto& [key, value] : parsed.items()) out.emplace(key, std::move(value));
    return out;
}

WebForm Utils::JsonToWebForm(std::string_view strInputJson) {
    WebForm form;
    for (const auto& [key, value] : JsonToDict(strInputJson))
        if (!value.is_null()) form.AddField(key, MemberText(value));
    if (form.Fields().empty()) form.AddField("this post is null", 0);
    return form;
}

glm::vec3 Utils::ConvertVect2ToVect3(const glm::vec2& value) { return {value.x, value.y, 1.0f}; }

glm::vec3 Utils::Bezier(float t, const glm::vec3& startPos, const glm::vec3& pointPos, const glm::vec3& TargetPos) {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 a = glm::mix(startPos, pointPos, t);
    const glm::vec3 b = glm::mix(pointPos, TargetPos, t);
    return glm::mix(a, b, t);
}
