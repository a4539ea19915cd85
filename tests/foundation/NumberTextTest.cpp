#include "foundation/NumberText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace tavo {
namespace {

// The output files' numbers must read exactly as printf wrote them: the same digits, rounding,
// exponent, padding, signs of zero and words for the non-finite values.
TEST(NumberText, WritesWhatPrintfWrites) {
    struct Format {
        const char* printf;
        int width;
        int precision;
        std::chars_format format;
    };
    const Format formats[] = {{"%10.5f", 10, 5, std::chars_format::fixed},
                              {"%14.5e", 14, 5, std::chars_format::scientific},
                              {"%12.4e", 12, 4, std::chars_format::scientific},
                              {"%10.6f", 10, 6, std::chars_format::fixed},
                              {"%g", 0, 6, std::chars_format::general}};
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -2.5,
                             0.125,     // a tie at 2 decimals, exact in binary
                             2.0000005, // near a tie at 6 significant digits
                             123456.789012,
                             9.999995,
                             9.9999949999,
                             1e-300,
                             4.9e-324,
                             -1.7976931348623157e308,
                             1e100,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan("")};
    for (const Format& f : formats) {
        for (const double value : values) {
            char expected[512];
            std::snprintf(expected, sizeof expected, f.printf, value);
            char text[512];
            char* end = appendNumber(text, value, f.width, f.precision, f.format);
            EXPECT_EQ(std::string(text, end), std::string(expected)) << f.printf << " " << value;
        }
    }
}

} // namespace
} // namespace tavo
