#include "text/internal/utf8.h"

#include <cstdint>
#include <cstring>

#include "engine/base/utf8.h"

namespace text::internal {

std::size_t WellFormedLength(std::string_view text) {
    const engine::utf8::Step step = engine::utf8::Next(text);
    return step.wellFormed ? step.length : 0;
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
        const engine::utf8::Step step = engine::utf8::Next(text.substr(i));
        const std::size_t len = step.length;
        if (!step.wellFormed) {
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
    // As engine::utf8::Repair, but well-formed runs are found with ScanText's fast steps and
    // copied whole, so that only the ill-formed parts take the general path.
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t kept = 0;  // text[kept, i) is well formed and not yet copied
    while (i < n) {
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
        if (p[i] == 0xE1 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        const engine::utf8::Step step = engine::utf8::Next(text.substr(i));
        if (!step.wellFormed) {
            out.append(text, kept, i - kept);
            out += kReplacement;
            kept = i + step.length;
        }
        i += step.length;
    }
    out.append(text, kept, n - kept);
    return out;
}

}  // namespace text::internal
