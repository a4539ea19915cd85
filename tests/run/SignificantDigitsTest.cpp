/*
 * Checks that formatSignificant rounds to the digits asked for, drops trailing zeros but keeps the
 * decimal point, and changes between plain and exponent form by size.
 */
#include "run/SignificantDigits.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

struct SignificantCase {
    double value;
    const char* expected;
};
class SignificantDigits : public testing::TestWithParam<SignificantCase> {};

TEST_P(SignificantDigits, WritesFifteenDigitsWithoutTrailingZeros) {
    const auto& c = GetParam();
    EXPECT_EQ(formatSignificant(c.value, 15), c.expected);
}

// 0.1 and 123456789012345 stay plain, while 0.05, 1e15 and zero take a three-digit exponent. 200 /
// 2.54 loses its fifteenth digit, a zero.
INSTANTIATE_TEST_SUITE_P(
    Warnings, SignificantDigits,
    testing::Values(SignificantCase{600.0, "600."}, SignificantCase{0.05, "5.e-002"},
                    SignificantCase{0.1, "0.1"}, SignificantCase{-3.25, "-3.25"},
                    SignificantCase{200 / 2.54, "78.740157480315"},
                    SignificantCase{1.0 / 3.0, "0.333333333333333"},
                    SignificantCase{0.0, "0.e+000"}, SignificantCase{-0.0123, "-1.23e-002"},
                    SignificantCase{1e15, "1.e+015"}, SignificantCase{123456789012345.0, "123456789012345."},
                    SignificantCase{0.099999999999999999, "0.1"}));

} // namespace
} // namespace tavo
