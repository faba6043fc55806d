/*
 * Formats numbers as text, replaces characters in strings, turns JSON objects into maps or web
 * forms, and does some small vector arithmetic. JsonToWebForm builds on JsonToDict and writes its
 * values by the rules of MemberText. A failed format is logged and whatever text came back is
 * still returned. Currency texts pass through the shared Utils::tempStringBuilder and overwrite
 * what it held.
 */
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/Utf8.h"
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

std::string MemberText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    // This test precedes the signed one because is_number_integer is also true for unsigned
    // values, and those above the int64 maximum would come out wrong.
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number_float()) return FormatOwn(v.get<double>(), "G");
    // Arrays and objects become compact JSON; invalid UTF-8 is replaced, where the default handler
    // would throw.
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string Utils::GetThousandCommaText(int data) {
    // The '#' pattern has no digit to show for zero, so zero is answered here.
    if (data == 0) return "0";
    return FormatOwn(data, "#,###");
}

std::string Utils::GetCurrencyNumberString(int number) { return CurrencyText(number); }
std::string Utils::GetCurrencyNumberString(unsigned int number) { return CurrencyText(number); }
std::string Utils::GetCurrencyNumberString(double number) { return CurrencyText(number); }

// The index counts code points, not bytes. In "aéb" index 1 starts at byte 1 and ends before byte
// 3, so 'x' gives "axb". An index outside the text returns it unchanged.
std::string Utils::StringReplaceAt(std::string_view value, int index, char32_t newchar) {
    if (index < 0) return std::string(value);
    std::size_t at = 0;
    for (int i = 0; i < index && at < value.size(); ++i) engine::DecodeUtf8At(value, at);
    if (at >= value.size()) return std::string(value);
    std::size_t next = at;
    engine::DecodeUtf8At(value, next);
    std::string out(value.substr(0, at));
    engine::AppendUtf8(out, newchar);
    out += value.substr(next);
    return out;
}

std::map<std::string, nlohmann::json> Utils::JsonToDict(std::string_view strInputJson) {
    std::map<std::string, nlohmann::json> out;
    // With exceptions switched off, a syntax error yields a discarded value, which the next test
    // catches.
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
    // The map hands out its keys sorted, so the fields follow key order and not the order in the
    // text.
    for (const auto& [key, value] : JsonToDict(strInputJson))
        if (!value.is_null()) form.AddField(key, MemberText(value));
    // Bad JSON, an empty object and one holding only nulls all end here, so the form has at least
    // one field.
    if (form.Fields().empty()) form.AddField("this post is null", 0);
    return form;
}

glm::vec3 Utils::ConvertVect2ToVect3(const glm::vec2& value) { return {value.x, value.y, 1.0f}; }

glm::vec3 Utils::Bezier(float t, const glm::vec3& startPos, const glm::vec3& pointPos, const glm::vec3& TargetPos) {
    // Outside 0..1 the curve holds its end points. At t = 0.5 the result is a quarter of each end
    // plus half of pointPos.
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 a = glm::mix(startPos, pointPos, t);
    const glm::vec3 b = glm::mix(pointPos, TargetPos, t);
    return glm::mix(a, b, t);
}
