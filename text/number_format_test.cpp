/*
 * Pins the exact text FormatMoney gives around the grouping steps, for both signs and at the ends
 * of the 64-bit range.
 */
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace text {
namespace {

// -999 guards against a comma straight after the sign, and INT64_MIN has a magnitude that does not
// fit in int64_t.
TEST(FormatMoney, GroupsDigitsInThreesWithTheSignInFront) {
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {20000, "20,000"},
        {-1500, "-1,500"},
        {1234567, "1,234,567"},
        {-20000, "-20,000"},
        {-999, "-999"},
        {-1234567, "-1,234,567"},
        {INT32_MAX, "2,147,483,647"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace text
