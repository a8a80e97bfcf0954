/*
 * Writes the client's state, GameData and the screen showing, as one JSON object and puts such an
 * object back. Taking starts from the live UIManager and gives an empty text where a replay could
 * not begin; restoring expects that object as the "client" member of a larger one, with "login"
 * and "look" beside it. The state of the random numbers is written with the rest but read back by
 * a separate call, so that it can come after the screen is built. The keys are spelled out in both
 * directions, so a field added or renamed on one side needs the same change on the other.
 */
#include "shell/session_snapshot.h"

#include <charconv>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/screens.h"
#include "core/socket_manager.h"
#include "core/table_registry.h"
#include "engine/base/json_writer.h"
#include "engine/time/random.h"
#include "net/json/json_value.h"
#include "shell/ui_manager.h"

namespace game {

namespace {

using net::json::JsonValue;

// Writes null for an absent value, which keeps it apart from an empty text when it is read back.
void OptionalText(engine::JsonWriter& w, const char* key, const std::optional<std::string>& v) {
    w.Key(key);
    if (v)
        w.String(*v);
    else
        w.Null();
}

// The reverse of the writer above: a value that is not a string, such as null, becomes nullopt.
std::optional<std::string> OptionalText(const JsonValue& v) {
    if (!v.IsString()) return std::nullopt;
    return std::string(v.StringView());
}

bool IsTable(UiType t) {
    return TableForScreen(t) != nullptr;
}

}  // namespace

std::string TakeSessionSnapshot(bool roundStart) {
    UIManager* ui = UIManager::Instance;
    if (!ui || !ui->node()->activeInHierarchy()) return "";
    std::optional<UiType> screen = ui->CurrentType();
    // With roundStart false a table screen gives an empty text, while a screen without a table
    // module is recorded either way.
    if (!screen || (IsTable(*screen) && !roundStart)) return "";
    const SocketConnection* socket = SocketManagerInstance::SocketManager;
    engine::JsonWriter w;
    w.BeginObject().Key("screen").String(UiTypeName(*screen));
    // A missing socket counts as not connected.
    w.Key("connected").Bool(socket && socket->IsOpen());
    w.Key("IsLogin").Bool(GameData::IsLogin).Key("IsFirstTimeLogin").Bool(GameData::IsFirstTimeLogin);
    OptionalText(w, "PlayerUid", GameData::PlayerUid);
    // Named as the masker knows secrets: the record holds their placeholders only.
    OptionalText(w, "password", GameData::PlayerPassword);
    w.Key("pin").Int(GameData::PlayerPin);
    OptionalText(w, "PlayerName", GameData::PlayerName);
    w.Key("PlayerCoin").Int(GameData::PlayerCoin).Key("AvatarId").Int(GameData::AvatarId);
    w.Key("CurJackPotCoin").Int(GameData::CurJackPotCoin);
    OptionalText(w, "NotiAll", GameData::NotiAll);
    OptionalText(w, "NotiHall", GameData::NotiHall);
    OptionalText(w, "NotiPopup", GameData::NotiPopup);
    OptionalText(w, "NotiGame", GameData::NotiGame);
    w.Key("MySeatId").Int(GameData::MySeatId).Key("IsBanker").Bool(GameData::IsBanker);
    // As texts: JSON numbers keep 53 bits only in some readers.
    const engine::Random::State random = engine::Random::Shared().GetState();
    // RestoreSnapshotRandom accepts exactly two entries, in this order.
    w.Key("random").BeginArray().String(std::to_string(random[0])).String(std::to_string(random[1])).EndArray();
    w.EndObject();
    return w.Text();
}

bool RestoreSessionSnapshot(std::string_view snapshot, bool& connected, std::string& error) {
    auto root = JsonValue::ParseObject(snapshot);
    // c points into root, so root has to live until the last read below.
    const JsonValue* c = root ? &(*root)["client"] : nullptr;
    if (!c || !c->IsObject()) {
        error = "the snapshot holds no client state";
        return false;
    }
    // Both checks come before the first write, so a refused snapshot leaves GameData and
    // `connected` as they were.
    std::optional<UiType> screen = UiTypeFromName((*c)["screen"].StringView());
    if (!screen) {
        error = "the snapshot names no screen";
        return false;
    }
    connected = (*c)["connected"].AsBool();
    GameData::IsLogin = (*c)["IsLogin"].AsBool();
    GameData::IsFirstTimeLogin = (*c)["IsFirstTimeLogin"].AsBool();
    GameData::PlayerUid = OptionalText((*c)["PlayerUid"]);
    GameData::PlayerPassword = OptionalText((*c)["password"]);
    GameData::PlayerPin = (*c)["pin"].AsInt64();
    GameData::PlayerName = OptionalText((*c)["PlayerName"]);
    GameData::PlayerCoin = (*c)["PlayerCoin"].AsInt();
    GameData::AvatarId = (*c)["AvatarId"].AsInt();
    GameData::CurJackPotCoin = (*c)["CurJackPotCoin"].AsInt();
    GameData::NotiAll = OptionalText((*c)["NotiAll"]);
    GameData::NotiHall = OptionalText((*c)["NotiHall"]);
    GameData::NotiPopup = OptionalText((*c)["NotiPopup"]);
    GameData::NotiGame = OptionalText((*c)["NotiGame"]);
    GameData::MySeatId = (*c)["MySeatId"].AsInt();
    GameData::IsBanker = (*c)["IsBanker"].AsBool();
    // "login" and "look" are optional: when one is absent or does not parse, GameData keeps what
    // it held and the restore still succeeds.
    if (const JsonValue& login = (*root)["login"]; login.IsObject())
        if (auto result = JsonParser::ParseObject<LoginResult>(login.ToJson())) GameData::LoginResult = *result;
    if (const JsonValue& look = (*root)["look"]; look.IsObject()) {
        if (auto l = JsonParser::ParseObject<RoomLook>(look.ToJson())) {
            GameData::RoomLookData = *l;
            // RoomOptions repeats the look's own options, so the two are set together.
            GameData::RoomOptions = l->Args.Options;
        }
    }
    // Comes last because the screen is shown from the fields restored above. Without a switcher
    // the data is still put back and the result is true.
    if (UIManager::Instance) UIManager::Instance->ShowUi(*screen);
    return true;
}

void RestoreSnapshotRandom(std::string_view snapshot) {
    auto root = JsonValue::ParseObject(snapshot);
    if (!root) return;
    const JsonValue& r = (*root)["client"]["random"];
    if (!r.IsArray() || r.Size() != 2) return;
    // Parsed into a local first: if the second number fails, the shared generator has not been
    // touched.
    engine::Random::State state{};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string_view text = r.At(i).StringView();
        if (std::from_chars(text.data(), text.data() + text.size(), state[i]).ec != std::errc()) return;
    }
    engine::Random::Shared().SetState(state);
}

}  // namespace game
