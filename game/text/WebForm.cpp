/*
 * Collects named fields and writes them as one form body, encoding names and values alike so that
 * a '&' or '=' inside them cannot be taken for a separator.
 */
#include "text/WebForm.h"

namespace {
void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The byte must be unsigned, or values above 127 could be negative and index outside kHex. A
    // multi-byte character is written byte by byte: é becomes %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}
}  // namespace

void WebForm::AddField(std::string_view fieldName, std::string_view value) {
    fields_.push_back({std::string(fieldName), std::string(value)});
}

void WebForm::AddField(std::string_view fieldName, int value) { AddField(fieldName, std::to_string(value)); }

std::string WebForm::Encode() const {
    std::string out;
    for (const Field& f : fields_) {
        // Each field writes at least its '=', so an empty `out` means the first field, even when
        // names are blank.
        if (!out.empty()) out += '&';
        AppendEncoded(out, f.name);
        out += '=';
        AppendEncoded(out, f.value);
    }
    return out;
}
