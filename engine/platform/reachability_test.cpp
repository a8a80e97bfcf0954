/*
 * Drives Reachability with injected probes and hand-picked times, so the once-a-second rule is
 * checked without waiting. Most tests change a captured state or swap the probe, call Poll, and
 * then compare what the two kinds of listener heard. Only the last two uses of ProbeSystem read
 * the machine's real interfaces.
 */
#include "engine/platform/reachability.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(Reachability, ProbesAtMostOncePerSecondAndReportsOnlyChanges) {
    NetworkState injected{true, ""};
    int probes = 0;
    // Captures by reference, so later writes to `injected` are what the next probe returns.
    Reachability reach([&] {
        ++probes;
        return injected;
    });
    std::vector<NetworkState> heard;
    reach.AddListener([&](const NetworkState& s) { heard.push_back(s); });

    reach.Poll(10.0);  // the first poll always probes
    EXPECT_EQ(probes, 1);
    injected = {false, "no network interface is up"};
    reach.Poll(10.5);
    reach.Poll(10.999);
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(reach.Connected());  // not probed yet
    // 11.0 - 10.0 is exactly the interval, and only a smaller gap is skipped, so this probes.
    reach.Poll(11.0);
    EXPECT_EQ(probes, 2);
    EXPECT_FALSE(reach.Connected());
    EXPECT_EQ(reach.State().error, "no network interface is up");
    reach.Poll(12.0);  // still down: no second report
    injected = {true, ""};
    reach.Poll(13.5);
    // Probes ran at 10, 11, 12 and 13.5.
    EXPECT_EQ(probes, 4);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard[0].connected);
    EXPECT_EQ(heard[0].error, "no network interface is up");
    EXPECT_TRUE(heard[1].connected);
    EXPECT_EQ(heard[1].error, "");
}

TEST(Reachability, ReportListenersHearEveryProbeChangedOrNot) {
    NetworkState injected{true, ""};
    Reachability reach([&] { return injected; });
    std::vector<bool> reports;
    int changes = 0;
    const int id = reach.AddReportListener([&](const NetworkState& s) { reports.push_back(s.connected); });
    reach.AddListener([&](const NetworkState&) { ++changes; });
    const struct {
        double at;
        bool connected;
    } probes[] = {{0, true}, {1, false}, {1.5, false}, {2, false}, {3, true}};  // 1.5: too soon, no probe
    for (const auto& p : probes) {
        injected = {p.connected, p.connected ? "" : "down"};
        reach.Poll(p.at);
    }
    EXPECT_EQ(reports, (std::vector<bool>{true, false, false, true}));
    // The state starts connected, so the changes are at 1 (down) and 3 (up); the probes at 0 and 2
    // repeat the state before them.
    EXPECT_EQ(changes, 2);
    reach.RemoveReportListener(id);
    reach.Poll(4);
    EXPECT_EQ(reports.size(), 4u);
}

TEST(Reachability, ANewProbeTakesOverAtTheNextPollWhateverTheTime) {
    Reachability reach([] { return NetworkState{true, ""}; });
    reach.Poll(10);
    reach.SetProbe([] { return NetworkState{false, "told so"}; });
    reach.Poll(10.1);
    EXPECT_FALSE(reach.Connected());
    EXPECT_EQ(reach.State().error, "told so");
    reach.Poll(10.5);  // back to once a second
    reach.SetProbe(Reachability::ProbeSystem);
    reach.Poll(10.6);
    // Compared with a fresh system probe, not a fixed value, so the test does not depend on the
    // machine having a network.
    EXPECT_EQ(reach.State(), Reachability::ProbeSystem());
}

TEST(Reachability, StartsConnectedSoAConnectedFirstProbeIsSilent) {
    Reachability reach([] { return NetworkState{true, ""}; });
    int reports = 0;
    reach.AddListener([&](const NetworkState&) { ++reports; });
    reach.Poll(0);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(reach.Connected());
}

TEST(Reachability, SystemProbeAnswersWithAReasonWhenDown) {
    NetworkState s = Reachability::ProbeSystem();
    // Holds both ways: connected with no error, or down with one.
    EXPECT_EQ(s.connected, s.error.empty());
}

}  // namespace
}  // namespace engine
