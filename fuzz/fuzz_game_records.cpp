// Arbitrary bytes into every reader of a server payload the game has, the notify dispatch, the
// lobby's error view and the log masking. Besides not crashing it checks that each record read
// from any input writes text that reads back and writes the same text again (what the game
// stores it can hand on unchanged).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/account_records.h"
#include "core/card_records.h"
#include "core/json_parser.h"
#include "core/notify_router.h"
#include "core/push_records.h"
#include "core/socket_manager.h"
#include "core/table_records.h"
#include "engine/platform/log.h"

namespace {

using namespace game;

template <class T, bool kExact = false>
void Check(std::string_view text) {
    std::optional<T> first = kExact ? JsonParser::ParseExact<T>(text) : JsonParser::ParseObject<T>(text);
    if (!first) return;
    std::string written = JsonParser::Write(*first);
    std::optional<T> second = kExact ? JsonParser::ParseExact<T>(written) : JsonParser::ParseObject<T>(written);
    if (!second || JsonParser::Write(*second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Check<LoginResult>(text);
    Check<RegisterResult, true>(text);
    Check<CashResult>(text);
    Check<GetAppVersionResult>(text);
    Check<GetServerStatusResult>(text);
    Check<lobby_manager::JsonResponse>(text);
    Check<CommonResult>(text);
    Check<BetResult>(text);
    Check<RoundResult>(text);
    Check<BankerCatchResult>(text);
    Check<EnterResult>(text);
    Check<SeeCardData>(text);
    Check<GameStart>(text);
    Check<RoomLook>(text);
    Check<TGResultArgs>(text);
    Check<TGBetResult>(text);
    Check<CardData>(text);
    Check<JackpotCoinPush>(text);
    Check<WinJackpotPush>(text);
    Check<CoinsPush>(text);
    (void)ReadErrCallBack(text);
    (void)RpcErrorMessage(text);
    (void)MaskSecrets(text);

    NotifyRouter router;
    router.Handle(notify::kLook, [](std::string_view payload, const NotifyData&) {
        (void)JsonParser::ParseObject<RoomLook>(payload);
    });
    router.Dispatch(text);
    return 0;
}
