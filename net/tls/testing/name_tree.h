// Test support: a temporary folder of empty files under given names, with links, removed with it.
// It stands for trust folders where only names and links are read (which bundle is the system's,
// whether a directory holds rehash names).
//
//   net::tls::testing::NameTree tree({"ca.pem", "hashed/5c1ab0e4.0"}, {{"ca.pem", "link.pem"}});
//   ASSERT_TRUE(tree.ok);
//   tree.Path("hashed")                            // the folder of a name
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

namespace net::tls::testing {

class NameTree {
  public:
    /// `files` are made empty, their folders with them; each link (target, name) leads to a file
    /// or folder made before it.
    NameTree(std::initializer_list<const char*> files, std::initializer_list<std::pair<const char*, const char*>> links);
    ~NameTree();
    NameTree(const NameTree&) = delete;
    NameTree& operator=(const NameTree&) = delete;

    /// Where `name` lies in the tree.
    std::string Path(const char* name) const { return (root_ / name).string(); }

    bool ok = false;  ///< everything was made

  private:
    std::filesystem::path root_;
};

}  // namespace net::tls::testing
