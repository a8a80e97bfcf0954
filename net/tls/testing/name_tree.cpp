/*
 * Builds a real folder under the system's temporary directory, files first and links after; a
 * failed step returns early with ok still false, and the destructor removes whatever was made.
 */
#include "net/tls/testing/name_tree.h"

#include <stdlib.h>

#include <fstream>
#include <system_error>

namespace net::tls::testing {

namespace fs = std::filesystem;

NameTree::NameTree(std::initializer_list<const char*> files,
                   std::initializer_list<std::pair<const char*, const char*>> links) {
    std::string pattern = (fs::temp_directory_path() / "trust-names-XXXXXX").string();
    // mkdtemp writes the final name into pattern; root_ is set only afterwards, so a failure
    // leaves nothing to remove.
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    std::error_code ec;
    for (const char* file : files) {
        fs::create_directories((root_ / file).parent_path(), ec);
        if (ec || !(std::ofstream(root_ / file) << "")) return;
    }
    for (const auto& [target, name] : links) {
        // The target's kind picks the call, so it must exist by now.
        if (fs::is_directory(root_ / target))
            fs::create_directory_symlink(root_ / target, root_ / name, ec);
        else
            fs::create_symlink(root_ / target, root_ / name, ec);
        if (ec) return;
    }
    ok = true;
}

NameTree::~NameTree() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
}

}  // namespace net::tls::testing
