/*
 * Checks that repeated keys are stored once, that letters match in either case and that
 * BeginFrame() forgets them.
 */
#include "engine/platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(Keyboard, KeysCountForOneFrameOnly) {
    Keyboard keyboard;
    keyboard.Feed(KeyEvent{"A"});
    keyboard.Feed(KeyEvent{"Escape"});
    keyboard.Feed(KeyEvent{"A"});
    EXPECT_TRUE(keyboard.WasPressed("A"));
    EXPECT_TRUE(keyboard.WasPressed("a"));
    EXPECT_TRUE(keyboard.WasPressed("Escape"));
    EXPECT_FALSE(keyboard.WasPressed("escape"));  // only single letters fold case
    EXPECT_FALSE(keyboard.WasPressed("F"));
    // Three feeds leave two entries because the second "A" is a duplicate.
    EXPECT_EQ(keyboard.Pressed().size(), 2u);
    keyboard.BeginFrame();
    EXPECT_FALSE(keyboard.WasPressed("A"));
}

}  // namespace
}  // namespace engine
