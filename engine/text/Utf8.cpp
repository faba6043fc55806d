/*
 * Converts between UTF-8 bytes and code points. Decoding goes through DecodeUtf8At, which moves
 * the caller's byte index forward by at least one per call, so the loops in DecodeUtf8 and
 * CountCodePoints always end and agree on the count. Encoding goes through AppendUtf8, and both
 * directions share one test for a valid code point.
 */
#include "engine/text/Utf8.h"

namespace engine {
namespace {

bool IsScalarValue(char32_t code) { return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF); }

}  // namespace

char32_t DecodeUtf8At(std::string_view text, std::size_t& at) {
    static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};  // smallest value per extra byte count
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const std::size_t extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
    // Keeps the payload bits of the lead, 5, 4 or 3 of them; E2 82 AC then builds up as 0x2, 0x82,
    // 0x20AC.
    char32_t code = lead & (0x3F >> extra);
    bool ok = extra > 0 && at + extra < text.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        ok = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
    }
    // C0 80 yields 0, below the two-byte minimum 0x80, so C0 is replaced alone and 80 is read next
    // as a stray byte.
    if (!ok || code < kShortest[extra] || !IsScalarValue(code)) {
        ++at;
        return kReplacementCharacter;
    }
    at += extra + 1;
    return code;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so this reserve is enough.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) out.push_back(DecodeUtf8At(text, at));
    return out;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n) DecodeUtf8At(text, at);
    return n;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (!IsScalarValue(code)) code = kReplacementCharacter;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::string EncodeUtf8(char32_t code) {
    std::string out;
    AppendUtf8(out, code);
    return out;
}

}  // namespace engine
