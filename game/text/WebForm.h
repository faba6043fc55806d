#pragma once
// Named text fields to post as a web form, in the order they were added.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class WebForm {
public:
    struct Field {
        std::string name;
        std::string value;
    };

    void AddField(std::string_view fieldName, std::string_view value);
    void AddField(std::string_view fieldName, int value);
    const std::vector<Field>& Fields() const { return fields_; }
    // application/x-www-form-urlencoded: name=value pairs joined by '&', bytes other than
    // letters, digits and -_.* percent-encoded, blanks as '+'.
    std::string Encode() const;

private:
    std::vector<Field> fields_;
};
