// Floating-point numbers to and from text with std::from_chars / std::to_chars where the standard
// library has them (native); the page's libc++ has neither for floating point, so there the same
// answers come from strtod and snprintf (the shortest text that reads back to the same value).
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

/// The strtod form of ParseDouble: what the page uses; native tests hold it to from_chars.
inline const char* ParseDoublePortable(const char* begin, const char* end, double& out) {
    // from_chars takes no leading space, no '+' and no hex prefix ("0x10" reads as 0); strtod would.
    if (begin == end || *begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r' || *begin == '+')
        return nullptr;
    const char* stopAt = begin;
    while (stopAt != end && *stopAt != 'x' && *stopAt != 'X' && *stopAt != '\0') ++stopAt;
    const std::string text(begin, stopAt);
    char* stop = nullptr;
    const double v = std::strtod(text.c_str(), &stop);
    if (stop == text.c_str()) return nullptr;
    out = v;
    return begin + (stop - text.c_str());
}

/// The snprintf form of FormatShortest: the fewest significant digits that read back exactly.
template <class F>
char* FormatShortestPortable(char* first, char* last, F value, bool scientific = false) {
    const int maxDigits = sizeof(F) == sizeof(float) ? 9 : 17;
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(first, size_t(last - first), scientific ? "%.*e" : "%.*g", scientific ? digits - 1 : digits,
                          double(value));
        if (n > 0 && n < last - first && F(std::strtod(first, nullptr)) == value) break;
    }
    return first + (n > 0 && n < last - first ? n : 0);
}

/// Reads a double from [begin, end) as std::from_chars does; the end of what was read, or
/// nullptr when nothing was.
inline const char* ParseDouble(const char* begin, const char* end, double& out) {
#if defined(__cpp_lib_to_chars)
    const auto r = std::from_chars(begin, end, out);
    return r.ec == std::errc() ? r.ptr : nullptr;
#else
    return ParseDoublePortable(begin, end, out);
#endif
}

/// Writes the shortest text that reads back as `value` (scientific: with an exponent) into
/// [first, last); returns the end of the text.
template <class F>
char* FormatShortest(char* first, char* last, F value, bool scientific = false) {
#if defined(__cpp_lib_to_chars)
    return scientific ? std::to_chars(first, last, value, std::chars_format::scientific).ptr
                      : std::to_chars(first, last, value).ptr;
#else
    return FormatShortestPortable(first, last, value, scientific);
#endif
}

}  // namespace engine
