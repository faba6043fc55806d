// The floating-point <charconv> of the web build (platform/web/include/charconv) against the
// standard's results: a table of conversions, each printed on failure. The same file built
// natively checks the table itself against the desktop's standard library. Exit status 1 on a
// mismatch. Built and run under node by make web-test.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

int failures = 0;

template <class T, class... Format>
void ToChars(T value, const char* expected, Format... format) {
    char buf[128];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format...);
    std::string got = ec == std::errc{} ? std::string(buf, end) : "<error>";
    if (got != expected) {
        ++failures;
        std::printf("to_chars(%.17g, %d args) = \"%s\", expected \"%s\"\n", double(value), int(sizeof...(format)), got.c_str(), expected);
    }
}

template <class T>
void FromChars(const char* text, std::errc ec, T expected, size_t used) {
    T value{};
    auto result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec != ec || (ec == std::errc{} && value != expected) || size_t(result.ptr - text) != used) {
        ++failures;
        std::printf("from_chars(\"%s\") = %.17g, %d, used %d; expected %.17g, %d, used %d\n", text, double(value), int(result.ec),
                    int(result.ptr - text), double(expected), int(ec), int(used));
    }
}

}  // namespace

int main() {
    using std::chars_format;
    // Shortest text that reads back as the same value.
    ToChars(1.5, "1.5");
    ToChars(0.1, "0.1");
    ToChars(100.0, "100");
    ToChars(123456789.0, "123456789");
    ToChars(1e21, "1e+21");
    ToChars(1e-7, "1e-07");
    ToChars(0.001, "0.001");
    ToChars(-2.25, "-2.25");
    ToChars(0.0, "0");
    ToChars(0.3f, "0.3");
    ToChars(16777216.0f, "16777216");
    ToChars(1.0 / 3.0, "0.3333333333333333");
    ToChars(1234.5, "1.2345e+03", chars_format::scientific);
    ToChars(0.3f, "3e-01", chars_format::scientific);
    ToChars(1e21, "1000000000000000000000", chars_format::fixed);
    ToChars(0.000125, "0.000125", chars_format::fixed);
    ToChars(0.000125, "0.000125", chars_format::general);
    ToChars(0.0000125, "1.25e-05", chars_format::general);
    // With a precision: printf's %f, %e and %g.
    ToChars(3.14159, "3.14", chars_format::fixed, 2);
    ToChars(2.5, "2", chars_format::fixed, 0);
    ToChars(1234.5, "1.23e+03", chars_format::scientific, 2);
    ToChars(1234.5, "1.2e+03", chars_format::general, 2);
    ToChars(0.1f, "0.1000000015", chars_format::fixed, 10);

    FromChars<double>("2.5", std::errc{}, 2.5, 3);
    FromChars<double>("1e3x", std::errc{}, 1000.0, 3);
    FromChars<double>("-0.125", std::errc{}, -0.125, 6);
    FromChars<float>("0.3", std::errc{}, 0.3f, 3);
    FromChars<double>("+1", std::errc::invalid_argument, 0.0, 0);
    FromChars<double>(" 1", std::errc::invalid_argument, 0.0, 0);
    FromChars<double>("abc", std::errc::invalid_argument, 0.0, 0);
    FromChars<double>("1e999", std::errc::result_out_of_range, 0.0, 5);

    if (failures) std::printf("charconv: %d conversion(s) differ from the standard's\n", failures);
    else std::printf("charconv: every conversion as the standard has it\n");
    return failures ? 1 : 0;
}
