#pragma once
// One argument of a composite format: a value of any of the kinds the formatter knows,
// held by value. Built implicitly from built-in numbers, bool, texts, Decimal and
// BigInteger, so `FormatComposite("{0}:{1:00}", {"a", 5})` reads naturally.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/text/BigInteger.h"
#include "engine/text/Decimal.h"

namespace engine {

class FormatArg {
public:
    // A whole number and the width of the type it came from (hexadecimal text of a negative
    // number is the two's complement in that width).
    struct Signed {
        std::int64_t value;
        int bits;
    };
    struct Unsigned {
        std::uint64_t value;
        int bits;
    };
    using Value = std::variant<std::monostate, bool, Signed, Unsigned, float, double, Decimal, BigInteger, std::string>;

    FormatArg() = default;  // the absent value: formats as ""
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : value_(v) {}
    FormatArg(char c) : value_(std::string(1, c)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T v) {
        if constexpr (std::is_signed_v<T>) value_ = Signed{std::int64_t(v), int(sizeof(T) * 8)};
        else value_ = Unsigned{std::uint64_t(v), int(sizeof(T) * 8)};
    }
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const Decimal& v) : value_(v) {}
    FormatArg(const BigInteger& v) : value_(v) {}
    FormatArg(const char* v) { if (v) value_ = std::string(v); }
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}
    FormatArg(std::string&& v) : value_(std::move(v)) {}

    const Value& Get() const { return value_; }

private:
    Value value_;
};

}  // namespace engine
