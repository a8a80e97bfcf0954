// Arbitrary bytes into every reader of a server payload the game has, the notify dispatch, the
// lobby's error view and the log masking. Besides not crashing it checks that each record read
// from any input writes text that reads back and writes the same text again (what the game
// stores it can hand on unchanged).
//
// Speed: the input is parsed once and every record is read from that one tree (what
// JsonParser::ParseObject does per record, parse then read, without the nineteen repeated parses
// and failure lines); one record still goes the whole way through JsonParser so its parse and
// its logged failure are covered. The router is built once.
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
#include "engine/platform/log.h"

namespace {

using namespace game;
using net::json::KeyMatch;

// The record written reads back (by the same reader) into a record that writes the same text.
template <class T>
void CheckRoundTrip(const T& first, KeyMatch match) {
    std::string written = JsonParser::Write(first);
    T second{};
    net::json::ReadStatus status =
        match == KeyMatch::Exact ? net::json::ReadExact(written, second) : net::json::Read(written, second);
    if (!status || JsonParser::Write(second) != written) std::abort();
}

template <class T>
void Check(const net::json::JsonValue& tree, KeyMatch match = KeyMatch::IgnoreCase) {
    T record{};
    if (!net::json::ReadFrom(tree, record, match)) std::abort();  // the tree is an object
    CheckRoundTrip(record, match);
}

NotifyRouter& Router() {
    static NotifyRouter* router = [] {
        auto* r = new NotifyRouter;
        r->Handle(notify::kLook, [](std::string_view payload, const NotifyData&) {
            (void)JsonParser::ParseObject<RoomLook>(payload);
        });
        // The other two handler kinds read from Dispatch's own parse.
        r->On<GameStart>(notify::kGameStart, [](const GameStart& start) { CheckRoundTrip(start, KeyMatch::IgnoreCase); });
        r->HandleParsed(notify::kEnter, [](const net::json::JsonValue& payload, const NotifyData&) {
            Check<EnterResult>(payload);
        });
        return r;
    }();
    return *router;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::SetConsoleEnabled(false);
    (void)Router();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The whole path once: text parse, failure lines, record read.
    if (std::optional<LoginResult> login = JsonParser::ParseObject<LoginResult>(text))
        CheckRoundTrip(*login, KeyMatch::IgnoreCase);

    if (std::optional<net::json::JsonValue> tree = net::json::JsonValue::ParseObject(text)) {
        Check<RegisterResult>(*tree, KeyMatch::Exact);
        Check<CashResult>(*tree);
        Check<GetAppVersionResult>(*tree);
        Check<GetServerStatusResult>(*tree);
        Check<lobby_manager::JsonResponse>(*tree);
        Check<CommonResult>(*tree);
        Check<BetResult>(*tree);
        Check<RoundResult>(*tree);
        Check<BankerCatchResult>(*tree);
        Check<EnterResult>(*tree);
        Check<SeeCardData>(*tree);
        Check<GameStart>(*tree);
        Check<RoomLook>(*tree);
        Check<TGResultArgs>(*tree);
        Check<TGBetResult>(*tree);
        Check<CardData>(*tree);
        Check<JackpotCoinPush>(*tree);
        Check<WinJackpotPush>(*tree);
        Check<CoinsPush>(*tree);
    }
    (void)ReadErrCallBack(text);
    (void)RpcErrorMessage(text);
    (void)MaskSecrets(text);

    Router().Dispatch(text);
    return 0;
}
