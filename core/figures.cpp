/*
 * Turns text into 64-bit integers and narrows them to 32 bits. ParseFigure passes its text to
 * ParseInteger and sends a result through ClampFigure, so the fallback stands in only for text
 * that is no number, while an oversized figure gives the nearest limit. No state is kept between
 * calls.
 */
#include "core/figures.h"

#include <limits>

namespace game {

std::optional<int64_t> ParseInteger(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    // Accumulated as a negative number, whose range holds the 64-bit minimum.
    int64_t value = 0;
    bool saturated = false;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. Division truncates
        // towards zero: with -922337203685477580 so far, digit 8 still fits and gives the minimum,
        // while digit 9 saturates. Scanning goes on afterwards so that trailing junk is still
        // refused.
        if (value < (kMin + digit) / 10) saturated = true;
        if (!saturated) value = value * 10 - digit;
    }
    if (i == 0) return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j == i + 1) return std::nullopt;
        i = j;
    }
    if (i != text.size()) return std::nullopt;
    if (saturated) return negative ? kMin : std::numeric_limits<int64_t>::max();
    // 9223372036854775808 without a minus lands exactly on kMin unsaturated, and negating that
    // would overflow.
    if (!negative) return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
    return value;
}

int32_t ClampFigure(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

int32_t ParseFigure(std::string_view text, int32_t fallback) {
    std::optional<int64_t> v = ParseInteger(text);
    return v ? ClampFigure(*v) : fallback;
}

}  // namespace game
