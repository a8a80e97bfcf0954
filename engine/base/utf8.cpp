/*
 * Steps through UTF-8 one sequence at a time and builds checking, repair and decoding on that
 * step. LeadInfo turns a lead byte into a length and a range for the second byte, Next applies
 * them to the text, and Decode, IsWellFormed and Repair act on its result. The counting and
 * cutting functions skip this check and only tell continuation bytes from the others.
 */
#include "engine/base/utf8.h"

namespace engine::utf8 {
namespace {

// The sequence length a lead byte announces (0 for a byte that cannot lead) and the range its
// second byte must lie in; the third and fourth bytes are always 0x80..0xBF.
std::size_t LeadInfo(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    lo = 0x80;
    hi = 0xBF;
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // a continuation byte, or an overlong two-byte lead
    if (lead < 0xE0) return 2;
    if (lead == 0xE0) lo = 0xA0;  // overlong three-byte forms
    if (lead == 0xED) hi = 0x9F;  // the surrogates
    if (lead < 0xF0) return 3;
    if (lead == 0xF0) lo = 0x90;  // overlong four-byte forms
    if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    if (lead < 0xF5) return 4;
    return 0;
}

}  // namespace

// Stops at the first byte that does not fit and leaves it for the next call, since it may start a
// sequence of its own. F0 9F 98 61 gives length 3 and false, then 61 is read as a letter. E0 80
// gives length 1, because 80 is below the A0 that E0 demands.
Step Next(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    unsigned char lo, hi;
    const std::size_t need = LeadInfo(p[0], lo, hi);
    if (need == 0) return {1, false};
    if (need == 1) return {1, true};
    std::size_t i = 1;
    for (; i < need && i < text.size(); ++i) {
        const unsigned char c = p[i];
        if (i == 1 ? (c < lo || c > hi) : !IsContinuation(c)) break;
    }
    return {i, i == need};
}

std::size_t Decode(std::string_view text, char32_t& cp) {
    if (text.empty()) return 0;
    const Step step = Next(text);
    if (!step.wellFormed) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (step.length == 1) {
        cp = p[0];
        return 1;
    }
    // The shift leaves just the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. E1 80 99 goes 0x1, 0x40, 0x1019.
    char32_t value = p[0] & (0x7F >> step.length);
    for (std::size_t i = 1; i < step.length; ++i) value = (value << 6) | (p[i] & 0x3F);
    cp = value;
    return step.length;
}

// The surrogate test must come before the three-byte branch, whose range contains the surrogates.
// U+1F600 takes the four-byte branch and becomes F0 9F 98 80.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
        out += kReplacement;
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += kReplacement;
    }
}

bool IsWellFormed(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // A shortcut for ASCII, with the answer Next would give.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Step step = Next(text.substr(i));
        if (!step.wellFormed) return false;
        i += step.length;
    }
    return true;
}

std::string Repair(std::string_view text) {
    std::string out;
    // Only a first guess: a single bad byte grows to the three bytes of U+FFFD, so the string may
    // still reallocate.
    out.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        const Step step = Next(text.substr(i));
        if (step.wellFormed) {
            out.append(text.substr(i, step.length));
        } else {
            out += kReplacement;
        }
        i += step.length;
    }
    return out;
}

std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += !IsContinuation(static_cast<unsigned char>(c));
    return n;
}

std::size_t PrefixBytes(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    while (i < text.size() && count > 0) {
        // Taken whatever it is, so a stray continuation byte at the start counts as one and the
        // loop always advances.
        ++i;
        while (i < text.size() && IsContinuation(static_cast<unsigned char>(text[i]))) ++i;
        --count;
    }
    return i;
}

std::size_t Utf16Units(std::string_view text) {
    std::size_t units = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!IsContinuation(c)) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t cut) {
    // Also keeps text[cut] below in range.
    if (cut >= text.size()) return text.size();
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    return cut;
}

}  // namespace engine::utf8
