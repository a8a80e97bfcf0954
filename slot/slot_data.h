// Reading the slot machine's numbers from its data file (assets/slot/slot_3x5.json), checked as
// they are read: a strip naming an unknown symbol, a pay line with more positions than reels, a
// negative pay, a row outside the window... each refuses the whole file with one message that
// names the file and the JSON pointer of the place.
//
//   SlotDataResult r = LoadSlotDataFile(path);
//   if (!r) { log::Error(r.error); return; }           // "slot_3x5.json: /reels/2/7: unknown symbol \"plum\""
//   Evaluator eval(r.data);
//
// The file names symbols by name everywhere ("*" for any symbol in a pay line), so a strip reads
// as the reel looks. Its format is described in the file's own "about" member.
#pragma once

#include <string>
#include <string_view>

#include "slot/slot_model.h"

namespace game::slot {

struct SlotDataResult {
    SlotData data;
    std::string error;  ///< empty on success
    explicit operator bool() const { return error.empty(); }
};

/// Parses `text`; `source` names it in errors.
SlotDataResult ParseSlotData(std::string_view text, std::string_view source);
SlotDataResult LoadSlotDataFile(const std::string& path);

/// The data file of the 3x5 machine, found beside the layouts (<assets>/slot/slot_3x5.json).
std::string DefaultSlotDataPath();

}  // namespace game::slot
