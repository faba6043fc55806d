#pragma once
// Number and composite formatting in the invariant culture: "," groups thousands, "." is the
// point, "-" the minus sign. docs/text.md lists the rules; in short:
//
// - A float is first taken to 7 significant digits and a double to 15 (half to even on the
//   exact binary value); integers, Decimal and BigInteger keep every digit. The pattern's
//   own rounding then works on those digits, halves away from zero: 1.005f -> "1.01" with
//   "0.##".
// - Standard formats: a letter and up to two digits of precision: D, E, F, G, N, P, R, X
//   (either case). Anything else is a custom pattern: 0 # . , % ‰ ; 'quoted' "quoted" \x.
// - Composite formats: "{index[,alignment][:format]}", "{{" and "}}" for braces.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/FormatArg.h"

namespace engine {

struct FormatResult {
    std::string text;   // the formatted text; empty when the format is bad
    std::string error;  // why the format is bad; empty on success
    bool ok() const { return error.empty(); }
};

// One value in a standard or custom format; an empty format is "G". Texts and bools ignore
// the format.
FormatResult FormatValue(const FormatArg& value, std::string_view format = {});

// The composite format with its placeholders replaced by the texts of `args`.
FormatResult FormatComposite(std::string_view format, std::span<const FormatArg> args);
FormatResult FormatComposite(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace engine
