// The named pushes of the lobby and the tables besides "notify", and the lobby's reading of an
// "rpc_ret" error. Read with the lenient reader; numbers sent as numeric text are accepted.
//
//   auto push = ReadPush<JackpotCoinPush>(args);
//   if (auto err = ReadErrCallBack(args[0]); err && err->Err == 444) ShowAutoClose(err->Ret);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/account_records.h"
#include "core/json_parser.h"
#include "core/record_fields.h"
#include "core/socket_connection.h"

namespace game {

/// "jackpot" (also the tables' only member of "jackpotcoin").
struct JackpotPush {
    int32_t jackpot = 0;

    static constexpr auto JsonFields() {
        using R = JackpotPush;
        return std::tuple{F("jackpot", &R::jackpot)};
    }
};

/// "jackpot" as a table's "notify" push: the same figure in "args".
struct JackpotNotify {
    std::string Uid;
    std::string E;
    JackpotPush Args;

    static constexpr auto JsonFields() {
        using R = JackpotNotify;
        return std::tuple{F("uid", &R::Uid), F("e", &R::E), F("args", &R::Args)};
    }
};

/// "jackpotcoin": the jackpot, its two prices and the games' open flags, each under its game's
/// key ("slot_status", "shan_status", ...; 1 is open). The tables' keys are theirs to name (their
/// registry entries say which), so every member whose key ends in "_status" is kept.
struct JackpotCoinPush {
    int32_t jackpot = 0;
    int32_t same_suit_price = 0;
    int32_t different_suit_price = 0;
    std::vector<std::pair<std::string, int32_t>> statuses;  ///< in the payload's order

    /// The flag under `key`; none when the push has no such member.
    std::optional<int32_t> Status(std::string_view key) const {
        for (const auto& [k, v] : statuses)
            if (k == key) return v;
        return std::nullopt;
    }

    static constexpr auto JsonFields() {
        using R = JackpotCoinPush;
        return std::tuple{F("jackpot", &R::jackpot), F("same_suit_price", &R::same_suit_price),
                          F("different_suit_price", &R::different_suit_price)};
    }
};

/// "winjackpot".
struct WinJackpotPush {
    std::string uid;
    int32_t coins = 0;
    std::string nickname;

    static constexpr auto JsonFields() {
        using R = WinJackpotPush;
        return std::tuple{F("uid", &R::uid), F("coins", &R::coins), F("nickname", &R::nickname)};
    }
};

/// "refreshcoin" and "added_coins".
struct CoinsPush {
    int32_t coins = 0;

    static constexpr auto JsonFields() {
        using R = CoinsPush;
        return std::tuple{F("coins", &R::coins)};
    }
};

/// The record of a named push ("jackpot", "winjackpot", "refreshcoin" ...): read from the
/// connection's parse of the payload when it made one, else from its text; none (logged once) when
/// the payload is no JSON object.
///
///   s->On(events::kRefreshCoin, [](const SocketArgs& a) { if (auto p = ReadPush<CoinsPush>(a)) ... });
template <class T>
std::optional<T> ReadPush(const SocketArgs& args) {
    const std::string_view text = args.empty() ? std::string_view{} : std::string_view(args[0]);
    const net::json::DomValue parsed = args.ParsedPayload();
    if (!parsed.Exists()) return JsonParser::ParseObject<T>(text);
    if (!JsonParser::IsRecordsRoot(parsed, text)) return std::nullopt;
    T record{};
    net::json::ReadFrom(parsed, record);
    return record;
}

/// "jackpotcoin" as ReadPush reads a record, with its open flags; none when the payload is no
/// JSON object.
std::optional<JackpotCoinPush> ReadJackpotCoin(const SocketArgs& args);

/// The lobby's `errCallBack` view of an "rpc_ret" payload: none when the payload is not an
/// object or its "ret" is not text (a login reply is no error reply).
std::optional<lobby_manager::errCallBack> ReadErrCallBack(std::string_view payload);

/// The "ret" text of an "rpc_ret" whose "err" is not 0 (the login screen's popup text); none for
/// a success reply or a payload that is not one.
std::optional<std::string> RpcErrorMessage(std::string_view payload);

}  // namespace game
