// Arbitrary bytes into every reader of a server payload the game has, the notify dispatch, the
// lobby's error view and the log masking. Besides not crashing it checks that each record read
// from any input writes text that reads back and writes the same text again (what the game
// stores it can hand on unchanged).
//
// The first byte of an input picks the reader (modulo their number), the rest is the payload:
// running all twenty-four on every input made each input cost twenty-four parses and failure
// lines, and libFuzzer's per-input bookkeeping grows with the code an input reaches. One reader
// per input runs many times more inputs in the same minute; mutating the first byte moves an
// input to another reader. The notify router is built once, outside the loop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/account_records.h"
#include "core/card_records.h"
#include "core/json_parser.h"
#include "core/notify_router.h"
#include "core/push_records.h"
#include "core/socket_manager.h"
#include "core/table_records.h"
#include "fuzz/fuzz_log.h"

namespace {

using namespace game;

template <class T, bool kExact = false>
std::optional<T> Parse(std::string_view text) {
    return kExact ? JsonParser::ParseExact<T>(text) : JsonParser::ParseObject<T>(text);
}

template <class T, bool kExact = false>
void CheckRoundTrip(const T& first) {
    std::string written = JsonParser::Write(first);
    std::optional<T> second = Parse<T, kExact>(written);
    if (!second || JsonParser::Write(*second) != written) std::abort();
}

template <class T, bool kExact = false>
void Check(std::string_view text) {
    if (std::optional<T> first = Parse<T, kExact>(text)) CheckRoundTrip<T, kExact>(*first);
}

// The events the game's screens read a record from, as they read it (typed handlers from the
// router's one parse; "look" as a plain handler reading the text itself).
const NotifyRouter& Router() {
    static const NotifyRouter* router = [] {
        auto* r = new NotifyRouter;
        r->Handle(notify::kLook, [](std::string_view payload, const NotifyData&) { Check<RoomLook>(payload); });
        r->On<GameStart>(notify::kGameStart, [](const GameStart& v) { CheckRoundTrip(v); });
        r->On<BetResult>(notify::kBet, [](const BetResult& v) { CheckRoundTrip(v); });
        r->On<TGBetResult>(notify::kTigerDragonBet, [](const TGBetResult& v) { CheckRoundTrip(v); });
        r->On<CardData>(notify::kDealCards, [](const CardData& v) { CheckRoundTrip(v); });
        r->On<SeeCardData>(notify::kSeeCard, [](const SeeCardData& v) { CheckRoundTrip(v); });
        r->On<BankerCatchResult>(notify::kBankerCatch, [](const BankerCatchResult& v) { CheckRoundTrip(v); });
        r->On<RoundResult>(notify::kResult, [](const RoundResult& v) { CheckRoundTrip(v); });
        r->HandleParsed(notify::kEnter, [](const net::json::JsonValue& payload, const NotifyData&) {
            EnterResult v{};
            if (!net::json::ReadFrom(payload, v)) std::abort();  // the router hands on objects only
            CheckRoundTrip(v);
        });
        return r;
    }();
    return *router;
}

using Reader = void (*)(std::string_view);

constexpr std::array<Reader, 24> kReaders = {
    Check<LoginResult>,
    Check<RegisterResult, true>,
    Check<CashResult>,
    Check<GetAppVersionResult>,
    Check<GetServerStatusResult>,
    Check<lobby_manager::JsonResponse>,
    Check<CommonResult>,
    Check<BetResult>,
    Check<RoundResult>,
    Check<BankerCatchResult>,
    Check<EnterResult>,
    Check<SeeCardData>,
    Check<GameStart>,
    Check<RoomLook>,
    Check<TGResultArgs>,
    Check<TGBetResult>,
    Check<CardData>,
    Check<JackpotCoinPush>,
    Check<WinJackpotPush>,
    Check<CoinsPush>,
    [](std::string_view text) { (void)ReadErrCallBack(text); },
    [](std::string_view text) { (void)RpcErrorMessage(text); },
    [](std::string_view text) {
        (void)MaskSecrets(text);
        (void)JsonParser::ForLog(text);
    },
    [](std::string_view text) { (void)Router().Dispatch(text); },
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    (void)Router();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    kReaders[data[0] % kReaders.size()](text);
    return 0;
}
