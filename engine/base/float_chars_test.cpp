#include "engine/base/float_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// The page's forms must give what from_chars / to_chars give natively: the same value read, the
// same extent, and text that reads back to the same number.
TEST(FloatCharsTest, PortableParseAgreesWithFromChars) {
    for (const std::string text :
         {"0", "-0", "1.5", "-2.25e10", "1e-320", "1e400", "12abc", "3.", ".5", "1e", "inf", "nan", "", "+1", " 1",
          "0x10", "-", "e5", "123456789012345678901234567890"}) {
        double expected = -7, actual = -7;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        const char* end = ParseDoublePortable(text.data(), text.data() + text.size(), actual);
        if (r.ec == std::errc::invalid_argument) {
            EXPECT_EQ(end, nullptr) << text;
            continue;
        }
        ASSERT_NE(end, nullptr) << text;
        EXPECT_EQ(end - text.data(), r.ptr - text.data()) << text;
        // Out of range: from_chars leaves the value alone, strtod gives inf or 0; both are refused
        // by the callers (they want a finite number read to the end).
        if (r.ec == std::errc()) {
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(actual)) << text;
            } else {
                EXPECT_EQ(actual, expected) << text;
            }
        }
    }
}

TEST(FloatCharsTest, PortableShortestReadsBackWithNoMoreDigits) {
    for (const double v : {0.0, 1.0, -1.5, 0.1, 1.0 / 3, 2.5e-8, 9.3e18, 1e21, 123456789.125,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        for (const bool scientific : {false, true}) {
            char a[64], b[64];
            char* endA = FormatShortestPortable(a, a + sizeof a, v, scientific);
            char* endB = scientific ? std::to_chars(b, b + sizeof b, v, std::chars_format::scientific).ptr
                                    : std::to_chars(b, b + sizeof b, v).ptr;
            const std::string portable(a, endA), native(b, endB);
            EXPECT_EQ(std::strtod(portable.c_str(), nullptr), v) << portable;
            auto digits = [](const std::string& s) {
                int n = 0;
                for (char c : s.substr(0, s.find_first_of("eE"))) n += c >= '0' && c <= '9';
                return n;
            };
            // Shortest either way; %g may keep a leading "0." where to_chars writes an exponent.
            EXPECT_LE(digits(portable), digits(native) + 1) << portable << " vs " << native;
        }
    }
    char f[32];
    EXPECT_EQ(std::string(f, FormatShortestPortable(f, f + sizeof f, 0.1f)), "0.1");
}

}  // namespace
}  // namespace engine
