// What the client holds, for a session buffer to start from (core/session_recorder.h), and
// putting it back at the start of a replay (core/session_replay.h).
//
//   recorder.SetSnapshotSource(TakeSessionSnapshot);
//   ... replay: RestoreSessionSnapshot(replay.StartSnapshot(), error); run a few frames; replay.BeginAt(now)
//
// A snapshot is {"client":{...},"login":<the last login reply>,"look":<the room's last "look">}:
// the signed-in player (user id, pin and password as the record's placeholders, name, coins,
// avatar), the lobby's figures and notices, the seat, the visible screen and whether the
// connection was open, and the state of the game's random numbers. A table is restorable only as a round starts: its state mid-round lives in
// the round, not in these records, so at a table a snapshot is taken at "gamestart" only. Nothing
// is taken while the slot scene runs (its reels and reports are its own), so a buffer saved there
// begins at the last snapshot from the main scene.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// The "client" part of a snapshot; "" when a replay could not start from here.
std::string TakeSessionSnapshot(bool roundStart);
/// Puts a whole snapshot back: GameData, then the screen it names. False with `error` when the
/// snapshot is not one; `connected` is set to whether the connection was open.
bool RestoreSessionSnapshot(std::string_view snapshot, bool& connected, std::string& error);
/// The game's random numbers go on from where the snapshot's stood (chips land where they
/// landed): call it last, just before the record's time starts, after the screen was built.
void RestoreSnapshotRandom(std::string_view snapshot);

}  // namespace game
