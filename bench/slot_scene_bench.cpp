// One frame of the slot scene "2_Slot_3X5": update plus layout (the draw list) must stay within
// 200 microseconds.
//   BM_SlotSceneFrameFiveReelsSpinning   every measured frame has all five reels turning; a new
//                                        spin starts (outside the timing) once the first reel
//                                        is about to stop
//   BM_SlotSceneFrameWinHighlights       every measured frame has the win show running: the
//                                        winning symbols of several lines blinking and pulsing
// The scene is the real one (layout, data file, art), on the virtual clock with an in-process
// socket that records the spin reports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/fake_socket_connection.h"
#include "core/game_data.h"
#include "core/game_shell.h"
#include "core/platform_services.h"
#include "core/recording_shell.h"
#include "core/socket_manager.h"
#include "engine/platform/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene.h"
#include "engine/time/random.h"
#include "engine/ui/runtime.h"
#include "slot/slot_controller.h"
#include "slot/slot_data.h"
#include "slot/slot_reels.h"
#include "slot/slot_scene.h"

namespace {

using namespace game::slot;

class SlotScene {
  public:
    SlotScene() {
        engine::log::SetConsoleEnabled(false);  // every spin logs; the console is not what is measured
        engine::SetDesignSize({1280, 720});
        engine::SetLayoutDirectory(std::string(CLIENT_SOURCE_DIR) + "/assets/layouts");
        game::GameData::ResetToLaunchValues();
        game::GameData::PlayerUid = "bench01";
        game::GameData::PlayerCoin = 2'000'000'000;  // every spin is paid for, for a long run
        auto fake = std::make_unique<game::FakeSocketConnection>();
        socket_ = fake.get();
        socket_->SetOpen(true);
        game::GameData::socketProductionUrl = "https://127.0.0.1:7443/socket.io/";
        game::SocketManagerInstance::Start([&](const std::string&, const game::SocketOptions&) {
            return std::move(fake);
        });
        platform_ = std::make_unique<game::ScopedPlatform>(game::PlatformServices{.runtime = &runtime});
        game::SetGameShell(&shell_);
        SlotDataResult r = LoadSlotDataFile(std::string(CLIENT_SOURCE_DIR) + "/assets/slot/slot_3x5.json");
        if (!r) throw std::runtime_error(r.error);
        data = std::make_shared<SlotData>(r.data);
        auto& scenes = runtime.Scenes();
        scenes.Register("MainGame", [](engine::Scene&) { return true; });
        scenes.Register("2_Slot_3X5", [this](engine::Scene& s) { return BuildSlotScene(s, {.data = data}); });
        if (!scenes.LoadSceneNow("2_Slot_3X5", engine::LoadMode::Single)) throw std::runtime_error("no slot scene");
        runtime.RunFrame();
        slot = SlotController::Instance;
        if (!slot) throw std::runtime_error("no slot machine");
        slot->controls->SelectedLinesCount = int32_t(data->lines.size());
        slot->controls->LineBet = data->lineBets.front();
    }
    ~SlotScene() {
        runtime_.reset();  // the scene goes first, while its services are still there
        game::SetGameShell(nullptr);
        platform_.reset();
        game::SocketManagerInstance::Shutdown();
        game::GameData::ResetToLaunchValues();
    }

    bool AllReelsTurning() const {
        return std::all_of(slot->slotGroupsBeh.begin(), slot->slotGroupsBeh.end(),
                           [](const SlotGroupBehavior* r) { return r->isRunning(); });
    }
    /// Runs frames until the running spin and its win show are over.
    void FinishSpin() {
        for (int i = 0; i < 60 * 30 && (slot->slotsRunned || WinShowRunning()); ++i) runtime.RunFrame();
        socket_->ClearEmitted();
    }
    bool WinShowRunning() const { return !slot->winPictures().empty() && WinShowTimeLeft() > 0; }
    double WinShowTimeLeft() const { return winShowEnd_ - runtime.Time().time; }
    /// Presses spin and runs frames until every reel turns.
    void StartSpin() {
        slot->controls->Spin_Click();
        for (int i = 0; i < 120 && !AllReelsTurning(); ++i) runtime.RunFrame();
    }
    /// Presses spin and runs frames until the win show has started.
    void StartWinShow() {
        slot->controls->Spin_Click();
        for (int i = 0; i < 60 * 30 && slot->slotsRunned; ++i) runtime.RunFrame();
        winShowEnd_ = runtime.Time().time + slot->winShowSeconds;
    }

  private:
    std::unique_ptr<engine::Runtime> runtime_ =
        std::make_unique<engine::Runtime>(engine::RuntimeOptions{.virtualClock = true, .buildDrawList = true});

  public:
    engine::Runtime& runtime = *runtime_;
    std::shared_ptr<SlotData> data;
    SlotController* slot = nullptr;

  private:
    game::FakeSocketConnection* socket_ = nullptr;
    game::testing::RecordingShell shell_;
    std::unique_ptr<game::ScopedPlatform> platform_;
    double winShowEnd_ = 0;
};

/// Seeded stops for which `want` holds with every line selected.
template <typename Want>
Stops FindStops(const SlotData& data, Want want) {
    Evaluator eval(data);
    engine::Random random(11);
    for (int i = 0; i < 2'000'000; ++i) {
        Stops s = DrawStops(data, random);
        if (want(eval.Evaluate(MakeWindow(data, s), int(data.lines.size())))) return s;
    }
    throw std::runtime_error("no such stops");
}

void BM_SlotSceneFrameFiveReelsSpinning(benchmark::State& state) {
    SlotScene s;
    // A losing spin: no win show between the spins, so the frames measured are the turning ones.
    s.slot->ForceNextStops(FindStops(*s.data, [](const SpinResult& r) {
        bool line, scatter;
        JackPotType jp;
        return !r.HasAnyWinn(line, scatter, jp);
    }));
    const double firstStop = double(s.slot->spinSeconds) - 0.05;  // reel 0 starts at once
    s.StartSpin();
    double started = s.runtime.Time().time;
    int64_t frames = 0, turning = 0;
    std::size_t items = 0;
    for (auto _ : state) {
        ++frames;
        turning += s.AllReelsTurning();
        items = std::max(items, s.runtime.Frame().items.size());
        s.runtime.RunFrame();
        if (s.runtime.Time().time - started >= firstStop || !s.AllReelsTurning()) {
            state.PauseTiming();
            s.FinishSpin();
            s.StartSpin();
            started = s.runtime.Time().time;
            state.ResumeTiming();
        }
    }
    state.counters["turning"] = double(turning) / double(frames);
    state.counters["drawItems"] = double(items);
}
BENCHMARK(BM_SlotSceneFrameFiveReelsSpinning)->Unit(benchmark::kMicrosecond);

void BM_SlotSceneFrameWinHighlights(benchmark::State& state) {
    SlotScene s;
    // Several winning lines, no scatter or jackpot, and below the big-win window's 10 x total bet
    // (the window would hold the show back for 3 s).
    const int32_t lineBet = s.slot->controls->LineBet;
    const int64_t bigWin = 10 * int64_t(lineBet) * s.slot->controls->SelectedLinesCount;
    s.slot->ForceNextStops(FindStops(*s.data, [&](const SpinResult& r) {
        return r.WinLinesCount() >= 4 && r.scatterEntry < 0 && r.jackpot.type == JackPotType::None &&
               int64_t(r.WinCoins()) * r.PayMultiplier() * lineBet < bigWin;
    }));
    s.StartWinShow();
    state.counters["pictures"] = double(s.slot->winPictures().size());
    std::size_t items = 0;
    for (auto _ : state) {
        items = std::max(items, s.runtime.Frame().items.size());
        s.runtime.RunFrame();
        if (s.WinShowTimeLeft() < 0.05) {
            state.PauseTiming();
            s.FinishSpin();
            s.StartWinShow();
            state.ResumeTiming();
        }
    }
    state.counters["drawItems"] = double(items);
}
BENCHMARK(BM_SlotSceneFrameWinHighlights)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
