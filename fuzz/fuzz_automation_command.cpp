// Arbitrary bytes into the automation command parser: every line is either a command or refused
// with a message, and a command's fields stay within what the client acts on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/automation/command.h"
#include "fuzz/fuzz_log.h"

using namespace engine::automation;

namespace {

bool InTime(double seconds) {
    return seconds >= 0 && seconds <= kMaxSeconds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)CanonicalKey(line);
    ParsedCommand parsed = ParseCommand(line);
    if (!parsed.ok()) return 0;
    const Command& c = parsed.command;
    if (CommandName(c.kind).empty()) std::abort();
    if (!InTime(c.seconds) || !InTime(c.timeout)) std::abort();
    if (c.node.index && *c.node.index < 0) std::abort();
    if (c.kind == CommandKind::Key && CanonicalKey(c.key) != c.key) std::abort();
    return 0;
}
