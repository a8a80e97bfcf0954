#include "text/internal/utf8.h"

#include <cstdint>
#include <cstring>

namespace text::internal {
namespace {

// The ranges of the second byte allowed after each lead byte; the third and fourth bytes are always
// 0x80..0xBF. Returns the sequence length the lead announces, 0 for a byte that cannot lead.
std::size_t LeadInfo(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    lo = 0x80;
    hi = 0xBF;
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // excludes the surrogates
    if (lead < 0xF0) return 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    if (lead < 0xF5) return 4;
    return 0;
}

// Bytes of the longest prefix of `text` that can start a well-formed sequence (at least 1), and
// whether that prefix is a whole sequence.
std::size_t Prefix(const unsigned char* p, std::size_t n, bool& whole) {
    unsigned char lo, hi;
    const std::size_t need = LeadInfo(p[0], lo, hi);
    whole = need != 0;
    if (need <= 1) return 1;
    std::size_t i = 1;
    for (; i < need; ++i) {
        if (i >= n) break;
        const unsigned char c = p[i];
        const unsigned char min = i == 1 ? lo : 0x80;
        const unsigned char max = i == 1 ? hi : 0xBF;
        if (c < min || c > max) break;
    }
    whole = i == need;
    return i;
}

}  // namespace

std::size_t WellFormedLength(std::string_view text) {
    bool whole = false;
    const std::size_t len = Prefix(reinterpret_cast<const unsigned char*>(text.data()), text.size(), whole);
    return whole ? len : 0;
}

TextScan ScanText(std::string_view text) {
    TextScan scan;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Most UI text is ASCII: step over eight such bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        // Burmese: E1 and two continuation bytes is always well formed.
        if (p[i] == 0xE1 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            if (p[i + 1] < 0x82 || (p[i + 1] == 0x82 && p[i + 2] <= 0x9F)) scan.hasMyanmar = true;
            i += 3;
            continue;
        }
        bool whole = false;
        const std::size_t len = Prefix(p + i, n - i, whole);
        if (!whole) {
            scan.valid = false;
        } else if (len == 3) {
            // U+1000..U+109F is E1 80 80 to E1 82 9F; U+AA60..U+AA7F is EA A9 A0 to EA A9 BF.
            const bool main = p[i] == 0xE1 && (p[i + 1] < 0x82 || (p[i + 1] == 0x82 && p[i + 2] <= 0x9F));
            const bool extended = p[i] == 0xEA && p[i + 1] == 0xA9 && p[i + 2] >= 0xA0;
            if (main || extended) {
                scan.hasMyanmar = true;
            }
        }
        i += len;
    }
    return scan;
}

std::string Sanitise(std::string_view text) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        bool whole = false;
        const std::size_t len = Prefix(p + i, n - i, whole);
        if (whole) {
            out.append(text.data() + i, len);
        } else {
            out.append(kReplacement, 3);
        }
        i += len;
    }
    return out;
}

}  // namespace text::internal
