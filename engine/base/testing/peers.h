// What a test does when a peer it runs beside is missing (node, the npm packages, a system
// catalogue): on a developer's machine it skips with the reason; under scripts/test, which
// installs every peer first and says so with CLIENT_TEST_PEERS_REQUIRED=1, it fails, so a broken
// set-up can never pass as a run with fewer tests.
//
//   if (!PeersInstalled()) CLIENT_SKIP_OR_FAIL("npm packages missing: run scripts/setup");
#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace engine::testing {

inline bool PeersRequired() {
    const char* required = std::getenv("CLIENT_TEST_PEERS_REQUIRED");
    return required && std::strcmp(required, "1") == 0;
}

}  // namespace engine::testing

// Returns from the test (or SetUp) like GTEST_SKIP and GTEST_FAIL do; one statement.
#define CLIENT_SKIP_OR_FAIL(why)                              \
    do {                                                      \
        if (::engine::testing::PeersRequired()) {             \
            GTEST_FAIL() << (why) << " (peers required)";     \
        }                                                     \
        GTEST_SKIP() << (why);                                \
    } while (false)
