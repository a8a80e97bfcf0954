#include "text/internal/utf8.h"

#include <cstdint>
#include <cstring>

#include "engine/base/utf8.h"

namespace text::internal {

std::size_t WellFormedLength(std::string_view text) {
    const engine::utf8::Step step = engine::utf8::Next(text);
    return step.wellFormed ? step.length : 0;
}

namespace {

// Bytes at `i` that the common cases step over: eight ASCII bytes (most UI text), one, or E1 and
// two continuation bytes (Burmese, always well formed); 0 where the general decoder must look.
std::size_t QuickStep(const unsigned char* p, std::size_t n, std::size_t i) {
    if (i + 8 <= n && EightAscii(p + i)) return 8;
    if (p[i] < 0x80) return 1;
    if (p[i] == 0xE1 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) return 3;
    return 0;
}

// U+1000..U+109F is E1 80 80 to E1 82 9F.
bool InMyanmarBlock(const unsigned char* c) {
    return c[0] == 0xE1 && (c[1] < 0x82 || (c[1] == 0x82 && c[2] <= 0x9F));
}

}  // namespace

TextScan ScanText(std::string_view text) {
    TextScan scan;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (const std::size_t quick = QuickStep(p, n, i)) {
            if (quick == 3 && InMyanmarBlock(p + i)) scan.hasMyanmar = true;
            i += quick;
            continue;
        }
        const engine::utf8::Step step = engine::utf8::Next(text.substr(i));
        const std::size_t len = step.length;
        if (!step.wellFormed) {
            scan.valid = false;
        } else if (len == 3) {
            // U+AA60..U+AA7F is EA A9 A0 to EA A9 BF.
            const bool extended = p[i] == 0xEA && p[i + 1] == 0xA9 && p[i + 2] >= 0xA0;
            if (InMyanmarBlock(p + i) || extended) scan.hasMyanmar = true;
        }
        i += len;
    }
    return scan;
}

std::string Sanitise(std::string_view text) {
    // As engine::utf8::Repair, but well-formed runs are found with the quick steps and
    // copied whole, so that only the ill-formed parts take the general path.
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t kept = 0;  // text[kept, i) is well formed and not yet copied
    while (i < n) {
        if (const std::size_t quick = QuickStep(p, n, i)) {
            i += quick;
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
