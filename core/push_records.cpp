#include "core/push_records.h"

#include "core/json_parser.h"

namespace game {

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
