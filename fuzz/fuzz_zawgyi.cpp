// Feeds arbitrary bytes to the Unicode-to-Zawgyi converter: it must not crash, must give well-formed
// UTF-8, and must give what the plain rule-by-rule substitute gives on the repaired input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/converter.h"
#include "text/testing/reference_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const text::testing::ReferenceConverter reference(text::Converter::UniRules());
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string output = text::Converter::Uni2ZG(input);
    if (!text::testing::IsWellFormedUtf8(output)) std::abort();
    if (size <= 512) {
        const std::string repaired = text::testing::RepairUtf8(input);
        if (output != reference.Apply(repaired)) std::abort();
    }
    return 0;
}
