// Arbitrary bytes into the session record's reader and its secret masker. A record comes from a
// player's bug report or a file handed on, so `client --replay` reads text from outside.
//
// The first byte picks the check; the rest is the text:
//   even: the strict reader. A record it takes is written again line by line, and that text reads
//         back to the same lines (what a replay saves it can read again unchanged).
//   odd:  the masker. Masking what it has masked changes nothing (a placeholder stays itself), so
//         a record saved from a replay of a masked record keeps its placeholders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/session_record.h"
#include "fuzz/fuzz_log.h"

namespace {

using namespace game::record;

std::string Written(const Record& record) {
    std::string text = HeaderLine(record.header) + "\n";
    for (const Entry& e : record.entries) text += EntryLine(e) + "\n";
    return text;
}

void CheckReader(std::string_view text) {
    Record first;
    std::string error;
    if (!ReadRecord(text, first, error)) {
        if (error.empty()) std::abort();  // a refusal always says which line and why
        return;
    }
    const std::string written = Written(first);
    Record second;
    if (!ReadRecord(written, second, error)) std::abort();
    if (Written(second) != written) std::abort();
}

void CheckMasker(std::string_view text) {
    SecretMasker masker;
    const std::string once = masker.MaskJson(text);
    if (masker.MaskJson(once) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        CheckReader(text);
    else
        CheckMasker(text);
    return 0;
}
