/*
 * Parses by recursive descent in one pass, building the element tree as it checks the text. Read
 * takes what may stand before the root, the root itself and what may follow it; Element calls
 * itself for each child, and they all move one shared offset, pos_, forward. The first fault is
 * kept with its offset, and false travels back up through the callers. Neither the offset nor the
 * fault is reset, so a reader serves for one Read.
 */
#pragma once
// Enough XML to tell a well-formed file (an SVG picture, say): elements, attributes, comments,
// declarations and character data. It keeps each element's name and attributes; text is
// checked, not kept.
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;

    // Searches in document order. The pointer leads into `attributes` and holds only until that
    // vector changes; nullptr means the key is absent.
    const std::string* Attribute(const std::string& key) const {
        for (const auto& [k, v] : attributes)
            if (k == key) return &v;
        return nullptr;
    }
};

class XmlReader {
public:
    explicit XmlReader(const std::string& text) : s_(text) {}

    // The root element; `error` names the first fault when the text is not well-formed.
    bool Read(XmlElement& root, std::string& error) {
        // The result needs no test here: an unterminated comment leaves pos_ at its "<!--",
        // Element then fails on the missing name, and the first message is the one kept.
        SkipProlog();
        if (!Element(root)) {
            error = error_;
            return false;
        }
        SkipMisc();
        // Without the ok_ test a broken trailing comment would be handled as a second fault.
        if (ok_ && pos_ != s_.size()) Fail("content after the root element");
        error = error_;
        return ok_;
    }

private:
    // Returns false in every case so that callers can write `return Fail(...)`. Only the first
    // call sets the message; later ones are consequences of it.
    bool Fail(const std::string& what) {
        if (ok_) error_ = what + " at offset " + std::to_string(pos_);
        ok_ = false;
        return false;
    }
    bool StartsWith(const char* p) const { return s_.compare(pos_, std::char_traits<char>::length(p), p) == 0; }
    void SkipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Moves to just after `end`; when it is not found pos_ stays where it was, and the fault
    // points at the construct left open.
    bool SkipPast(const char* end) {
        size_t at = s_.find(end, pos_);
        if (at == std::string::npos) return Fail(std::string("unterminated, expected ") + end);
        pos_ = at + std::char_traits<char>::length(end);
        return true;
    }
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return;
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>")) return;
            } else {
                return;
            }
        }
    }
    void SkipProlog() {
        SkipMisc();
        if (StartsWith("<!DOCTYPE")) SkipPast(">");
        SkipMisc();
    }
    static bool NameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.';
    }
    // Returns an empty string without moving when the first character cannot start a name: digits,
    // '-' and '.' may only follow, so "2d" gives nothing.
    std::string Name() {
        size_t start = pos_;
        if (pos_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == ':')) {
            while (pos_ < s_.size() && NameChar(s_[pos_])) ++pos_;
        }
        return s_.substr(start, pos_ - start);
    }
    // Faults are reported at pos_ as the caller left it: past the closing quote for an attribute
    // value, at the start of the run for character data.
    bool CheckText(const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '<') return Fail("'<' in text");
            if (text[i] != '&') continue;
            size_t end = text.find(';', i);
            if (end == std::string::npos) return Fail("unterminated entity");
            std::string ref = text.substr(i + 1, end - i - 1);
            static const std::set<std::string> named{"amp", "lt", "gt", "quot", "apos"};
            if (!named.count(ref) && !(ref.size() > 1 && ref[0] == '#')) return Fail("unknown entity &" + ref + ";");
            // Resumes after the ';'. In "a &lt; b" the '&' is at 2 and the ';' at 5, so `ref` is
            // "lt" and the scan goes on at 6.
            i = end;
        }
        return true;
    }
    // Expects pos_ at the '<' and on success leaves it just past the element's end. `out` is
    // filled along the way, so after a failure it holds the part read so far.
    bool Element(XmlElement& out) {
        if (!StartsWith("<")) return Fail("expected an element");
        ++pos_;
        out.name = Name();
        if (out.name.empty()) return Fail("expected an element name");
        for (;;) {
            size_t before = pos_;
            SkipSpace();
            if (StartsWith("/>")) {
                pos_ += 2;
                return true;
            }
            if (StartsWith(">")) {
                ++pos_;
                break;
            }
            // Tested after "/>" and ">", which need no space before them. It catches a second
            // attribute set right against the first, as in a="1"b="2".
            if (pos_ == before) return Fail("expected a space before an attribute");
            std::string key = Name();
            if (key.empty()) return Fail("expected an attribute name in <" + out.name + ">");
            SkipSpace();
            if (!StartsWith("=")) return Fail("expected '=' after " + key);
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return Fail("unquoted value of " + key);
            char quote = s_[pos_++];
            // Only the same kind of quote ends the value, so the other kind may stand inside it.
            size_t end = s_.find(quote, pos_);
            if (end == std::string::npos) return Fail("unterminated value of " + key);
            std::string value = s_.substr(pos_, end - pos_);
            pos_ = end + 1;
            if (!CheckText(value)) return false;
            // Looked up before the attribute is added, or it would find itself.
            if (out.Attribute(key)) return Fail("attribute " + key + " twice in <" + out.name + ">");
            out.attributes.emplace_back(key, value);
        }
        for (;;) {
            // Character data runs up to the next '<'; if there is none, the closing tag cannot
            // come either.
            size_t next = s_.find('<', pos_);
            if (next == std::string::npos) return Fail("unterminated <" + out.name + ">");
            if (!CheckText(s_.substr(pos_, next - pos_))) return false;
            pos_ = next;
            if (StartsWith("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (StartsWith("</")) {
                pos_ += 2;
                std::string closing = Name();
                SkipSpace();
                if (closing != out.name || !StartsWith(">")) return Fail("</" + closing + "> closes <" + out.name + ">");
                ++pos_;
                return true;
            } else {
                out.children.emplace_back();
                // The child is parsed in place. The reference stays valid because the recursion
                // adds to the child's own vector, not to this one.
                if (!Element(out.children.back())) return false;
            }
        }
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string& s_;
    size_t pos_ = 0;
    bool ok_ = true;
    std::string error_;
};

}  // namespace testsupport
