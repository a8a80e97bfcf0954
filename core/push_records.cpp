#include "core/push_records.h"

#include "core/json_parser.h"

namespace game {

std::optional<JackpotCoinPush> ReadJackpotCoin(const SocketArgs& args) {
    std::optional<JackpotCoinPush> push = ReadPush<JackpotCoinPush>(args);
    if (!push) return std::nullopt;
    net::json::JsonDocument doc;
    net::json::DomValue root = args.ParsedPayload();
    if (!root.Exists() && doc.Parse(args.empty() ? std::string_view{} : std::string_view(args[0]))) root = doc.Root();
    // Read as every other number of a record is: numeric text counts, anything else is 0.
    for (auto m = root.Members(); m.Next();)
        if (m.Key().ends_with("_status")) push->statuses.emplace_back(std::string(m.Key()), m.Value().AsInt());
    return push;
}

std::optional<lobby_manager::errCallBack> ReadErrCallBack(std::string_view payload) {
    auto object = JsonParser::ParseJObject(payload);
    if (!object) return std::nullopt;
    // The lenient reader would turn an object "ret" into its JSON text; this view wants text only.
    if (!object->GetIgnoreCase("ret").IsString()) return std::nullopt;
    lobby_manager::errCallBack view;
    net::json::ReadFrom(*object, view);
    return view;
}

std::optional<std::string> RpcErrorMessage(std::string_view payload) {
    auto object = JsonParser::ParseJObject(payload);
    if (!object) return std::nullopt;
    const net::json::JsonValue& err = object->GetIgnoreCase("err");
    const net::json::JsonValue& ret = object->GetIgnoreCase("ret");
    if (err.AsInt64() == 0 || !ret.IsString()) return std::nullopt;
    return ret.AsText();
}

}  // namespace game
