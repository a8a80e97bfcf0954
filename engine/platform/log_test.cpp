#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::log {
namespace {

// The ring is process-wide: each case writes enough to fill it, so what came before does not
// matter.
TEST(LogRing, KeepsTheLastLinesOldestFirstAcrossWraps) {
    SetConsoleEnabled(false);
    const std::size_t capacity = RingCapacity();
    // Lines of growing length, so that overwriting a slot with a longer line is exercised too.
    for (std::size_t i = 0; i < 2 * capacity + 7; ++i)
        Write(i % 2 ? Level::Warning : Level::Info, std::to_string(i) + std::string(i % 40, 'x'));
    (void)TakeNewLines();

    std::vector<Line> recent = RecentLines();
    ASSERT_EQ(recent.size(), capacity);
    const std::size_t first = capacity + 7;
    for (std::size_t k = 0; k < capacity; ++k) {
        std::size_t i = first + k;
        ASSERT_EQ(recent[k].text, std::to_string(i) + std::string(i % 40, 'x')) << k;
        ASSERT_EQ(recent[k].level, i % 2 ? Level::Warning : Level::Info) << k;
    }
}

TEST(LogRing, TakeNewLinesGivesOnlyTheUnreadOnesEvenAfterAWrap) {
    SetConsoleEnabled(false);
    for (std::size_t i = 0; i < RingCapacity() + 3; ++i) Info("fill");
    (void)TakeNewLines();
    EXPECT_TRUE(TakeNewLines().empty());

    Error("a");
    Info("b");
    std::vector<Line> fresh = TakeNewLines();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].text, "a");
    EXPECT_EQ(fresh[0].level, Level::Error);
    EXPECT_EQ(fresh[1].text, "b");
    EXPECT_EQ(RecentLines().back().text, "b");

    // More unread lines than the ring holds: the ring's worth, oldest first.
    for (std::size_t i = 0; i < RingCapacity() + 5; ++i) Info(std::to_string(i));
    fresh = TakeNewLines();
    ASSERT_EQ(fresh.size(), RingCapacity());
    EXPECT_EQ(fresh.front().text, "5");
    EXPECT_EQ(fresh.back().text, std::to_string(RingCapacity() + 4));
}

}  // namespace
}  // namespace engine::log
