// Arbitrary bytes (seeded with files of assets/layouts) into the layout reader, with the engine's
// component types registered. A layout that reads must also copy, as templates are instantiated.
// Behaviours are game code and not linked here: unknown names are skipped with a warning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_layout.h"
#include "fuzz/fuzz_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    engine::RegisterUiLayoutComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LayoutOptions options;
    options.requireRegisteredBehaviours = false;
    engine::LayoutResult result = engine::ParseLayout(text, "fuzz.json", options);
    if (!result) {
        // A refused layout says where and why.
        if (result.error.message.empty()) std::abort();
        (void)result.error.ToString();
        return 0;
    }
    std::unique_ptr<engine::Node> copy = engine::CloneTree(*result.root);
    if (!copy || copy->name() != result.root->name()) std::abort();
    return 0;
}
