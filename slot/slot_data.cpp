/*
 * Turns the JSON text of a slot machine into a SlotData, checking each value as it is read.
 * ParseSlotData takes the members in order of dependence: the symbols give the ids every later
 * name is looked up in, and the row count bounds the strips and lines. One Reader carries the
 * source name, those ids and the first error through the whole walk, and a set error makes the
 * remaining steps fall through. The caller gets either a filled model with an empty error, or a
 * default model with a message. LoadSlotDataFile only puts the file reading in front of that.
 */
#include "slot/slot_data.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/scene/layout.h"
#include "net/json/json_value.h"

namespace game::slot {

namespace {
using net::json::JsonValue;

// The first failure wins; every reader below returns early once it is set.
struct Reader {
    // Prefix of the messages, so a reader of the log knows which file was refused.
    std::string source;
    // Empty means all checks so far have passed; the loops in ParseSlotData test it as their stop
    // condition.
    std::string error;
    // Symbol name to its position in slotIcons. The transparent std::less<> lets find take a
    // string_view without building a std::string.
    std::map<std::string, int, std::less<>> ids;

    // Returns false in every case, so a check can end with "return Fail(...)". An empty pointer,
    // the root of the document, is shown as "/".
    bool Fail(const std::string& pointer, const std::string& message) {
        if (error.empty()) error = source + ": " + (pointer.empty() ? "/" : pointer) + ": " + message;
        return false;
    }
    // Both bounds are inclusive, and `out` is written only on success. With a minimum of 1, the
    // value 0 gives "must be at least 1" while -3 gives "must not be negative".
    bool Int(const JsonValue& v, const std::string& p, int64_t& out, int64_t min, int64_t max) {
        if (!v.IsInteger()) return Fail(p, "expected a whole number");
        const int64_t x = v.AsInt64();
        if (x < min)
            return Fail(p, x < 0 && min >= 0 ? "must not be negative" : "must be at least " + std::to_string(min));
        if (x > max) return Fail(p, "must be at most " + std::to_string(max));
        out = x;
        return true;
    }
    // Reads a member of an object. An absent optional member counts as success and leaves `out`
    // alone, so the default already in the model stands.
    template <class T>
    bool Int(const JsonValue& obj, const std::string& p, const char* key, T& out, int64_t min, int64_t max,
             bool required = true) {
        const JsonValue& v = obj[key];
        if (!v.Exists()) return required ? Fail(p + "/" + key, "missing") : true;
        int64_t x = 0;
        if (!Int(v, p + "/" + key, x, min, max)) return false;
        // The range was checked in 64 bits, so this narrowing keeps the value as long as the
        // caller's `max` fits T; the bounds passed below stay within INT32_MAX.
        out = T(x);
        return true;
    }
    bool Bool(const JsonValue& obj, const std::string& p, const char* key, bool& out) {
        const JsonValue& v = obj[key];
        if (!v.Exists()) return true;
        if (!v.IsBool()) return Fail(p + "/" + key, "expected true or false");
        out = v.AsBool();
        return true;
    }
    // "*" becomes kAny only where allowAny is set. Elsewhere it goes to the map like a name and
    // ends as an unknown symbol, since no symbol may be called "*".
    bool Symbol(const JsonValue& v, const std::string& p, int& out, bool allowAny) {
        if (!v.IsString()) return Fail(p, "expected a symbol name");
        if (allowAny && v.StringView() == "*") {
            out = kAny;
            return true;
        }
        auto it = ids.find(v.StringView());
        if (it == ids.end()) return Fail(p, "unknown symbol \"" + v.AsText() + "\"");
        out = it->second;
        return true;
    }
    // Returns the value even after a failure, because a reference has to refer to something.
    // Callers must therefore look at `error` before they use the elements.
    const JsonValue& Array(const JsonValue& obj, const std::string& p, const char* key, bool nonEmpty = true) {
        const JsonValue& v = obj[key];
        if (!v.IsArray())
            Fail(p + "/" + key, v.Exists() ? "expected an array" : "missing");
        else if (nonEmpty && v.Size() == 0)
            Fail(p + "/" + key, "must not be empty");
        return v;
    }
    // An absent jackpot keeps its default setting. Once the object is there, count and start are
    // required, even with "use" false. The highest count is the number of cells in the largest
    // window.
    bool JackPot(const JsonValue& obj, const std::string& p, const char* key, JackPotSetting& s) {
        const JsonValue& v = obj[key];
        if (!v.Exists()) return true;
        if (!v.IsObject()) return Fail(p + "/" + key, "expected an object");
        const std::string q = p + "/" + key;
        return Bool(v, q, "use", s.use) && Int(v, q, "count", s.count, 1, kReels * kMaxRows) &&
               Int(v, q, "start", s.start, 0, INT32_MAX);
    }
};

// Bounds more than pays: line bets, wheel sectors and the jackpot increment share this ceiling.
constexpr int64_t kMaxPay = 1'000'000;
constexpr int64_t kMaxMult = 100;
constexpr int64_t kMaxSpins = 1000;

// Shared by pay lines and scatter pays. Only "pay" is required; the other figures keep the
// defaults of the entry they are read into. The chain stops at the first bad figure.
bool ReadPayFigures(Reader& r, const JsonValue& e, const std::string& p, int32_t& pay, int32_t& spins, int32_t& payMult,
                    int32_t& spinsMult) {
    return r.Int(e, p, "pay", pay, 0, kMaxPay) && r.Int(e, p, "freeSpins", spins, 0, kMaxSpins, false) &&
           r.Int(e, p, "payMult", payMult, 0, kMaxMult, false) &&
           r.Int(e, p, "freeSpinsMult", spinsMult, 0, kMaxMult, false);
}
}  // namespace

// Values go straight into out.data, so a failure part-way leaves it half filled until the end of
// the function resets it.
SlotDataResult ParseSlotData(std::string_view text, std::string_view source) {
    SlotDataResult out;
    Reader r{std::string(source), {}, {}};
    net::json::ParseError perr;
    auto root = JsonValue::ParseObject(text, &perr);
    // The text has no structure to point into yet, so this message is built without Fail and
    // carries the parser's own words.
    if (!root) {
        out.error = r.source + ": not a JSON object: " + perr.message;
        return out;
    }
    SlotData& d = out.data;
    const JsonValue& j = *root;

    // Symbols first: everything else names them.
    const JsonValue& symbols = r.Array(j, "", "symbols");
    // The error test in the condition also covers a failed Array call above: the loop then runs
    // zero times. The same pattern guards the loops below.
    for (std::size_t i = 0; r.error.empty() && i < symbols.Size(); ++i) {
        const JsonValue& s = symbols.At(i);
        const std::string p = "/symbols/" + std::to_string(i);
        if (!s["name"].IsString() || s["name"].StringView().empty() || s["name"].StringView() == "*") {
            r.Fail(p + "/name", "expected a symbol name");
            break;
        }
        SlotIcon icon{s["name"].AsText(), false};
        if (!r.Bool(s, p, "useWildSubstitute", icon.useWildSubstitute)) break;
        // The id is the position the icon is about to take in slotIcons, so map and vector must
        // grow together. emplace refuses a name it already holds: "a" at 0 and again at 3 is
        // reported at /symbols/3/name.
        if (!r.ids.emplace(icon.name, int(i)).second) r.Fail(p + "/name", "symbol \"" + icon.name + "\" named twice");
        d.slotIcons.push_back(std::move(icon));
    }
    // The lookup holds symbols to the fifth power: 16 symbols make 1,048,576 entries, and doubling
    // the symbols makes it 32 times larger.
    if (r.error.empty() && d.slotIcons.size() > std::size_t(kMaxSymbols))
        r.Fail("/symbols", "has " + std::to_string(d.slotIcons.size()) + " symbols, at most " +
                               std::to_string(kMaxSymbols) + " (the line lookup holds every five of them)");
    // Must be read before the reels and the lines, which are both checked against it.
    if (r.error.empty()) r.Int(j, "", "rows", d.rows, 1, kMaxRows);

    const JsonValue& reels = r.Array(j, "", "reels");
    if (r.error.empty() && reels.Size() != std::size_t(kReels))
        r.Fail("/reels", "expected " + std::to_string(kReels) + " reel strips, found " + std::to_string(reels.Size()));
    for (std::size_t i = 0; r.error.empty() && i < reels.Size(); ++i) {
        const JsonValue& strip = reels.At(i);
        const std::string p = "/reels/" + std::to_string(i);
        // Since rows is at least 1, this also rules out an empty strip, whose length MakeWindow
        // would otherwise use as a divisor.
        if (!strip.IsArray() || int(strip.Size()) < d.rows) {
            r.Fail(p, "expected a strip of at least " + std::to_string(d.rows) + " symbols");
            break;
        }
        std::vector<int> ids;
        for (std::size_t k = 0; r.error.empty() && k < strip.Size(); ++k) {
            int id = 0;
            if (r.Symbol(strip.At(k), p + "/" + std::to_string(k), id, false)) ids.push_back(id);
        }
        d.reels.push_back(std::move(ids));
    }

    const JsonValue& lines = r.Array(j, "", "lines");
    for (std::size_t i = 0; r.error.empty() && i < lines.Size(); ++i) {
        const JsonValue& l = lines.At(i);
        const std::string p = "/lines/" + std::to_string(i);
        if (!l.IsArray() || l.Size() != std::size_t(kReels)) {
            r.Fail(p, "expected one row per reel (" + std::to_string(kReels) + ")");
            break;
        }
        std::array<int, kReels> rows{};
        for (std::size_t k = 0; r.error.empty() && k < l.Size(); ++k) {
            int64_t row = 0;
            // With 3 rows the values 0 to 2 pass. The Evaluator uses them as window indices
            // without another check.
            if (r.Int(l.At(k), p + "/" + std::to_string(k), row, 0, d.rows - 1)) rows[k] = int(row);
        }
        d.lines.push_back(rows);
    }

    // Both names are required, even when useWild or useScatter turns the feature off. The else-if
    // only makes the scatter wait for a good wild.
    if (r.error.empty()) {
        if (!r.Symbol(j["wild"], "/wild", d.wild_id, false)) {
        } else if (!r.Symbol(j["scatter"], "/scatter", d.scatter_id, false)) {
        }
    }
    // The default for the whole table; a pay line's own member of the same name overrides it.
    bool wildFirst = false;
    if (r.error.empty())
        r.Bool(j, "", "useWild", d.useWild) && r.Bool(j, "", "useScatter", d.useScatter) &&
            r.Bool(j, "", "useWildInFirstPosition", wildFirst);

    const JsonValue& pays = r.Array(j, "", "payTable");
    for (std::size_t i = 0; r.error.empty() && i < pays.Size(); ++i) {
        const JsonValue& e = pays.At(i);
        const std::string p = "/payTable/" + std::to_string(i);
        const JsonValue& line = e["line"];
        if (!line.IsArray() || line.Size() == 0) {
            r.Fail(p + "/line", "expected the symbol per reel");
            break;
        }
        if (line.Size() > std::size_t(kReels)) {
            r.Fail(p + "/line", "has " + std::to_string(line.Size()) + " positions, the machine has " +
                                    std::to_string(kReels) + " reels");
            break;
        }
        // Together with the check above this leaves exactly one position per reel. FindLineWin and
        // the Evaluator pass over shorter entries, so such a line could not win.
        if (line.Size() < std::size_t(kReels)) {
            r.Fail(p + "/line", "needs one position per reel (" + std::to_string(kReels) + "), \"*\" for any symbol");
            break;
        }
        PayLine pl;
        pl.useWildInFirstPosition = wildFirst;
        for (std::size_t k = 0; r.error.empty() && k < line.Size(); ++k) {
            int id = 0;
            if (r.Symbol(line.At(k), p + "/line/" + std::to_string(k), id, true)) pl.line.push_back(id);
        }
        if (!ReadPayFigures(r, e, p, pl.pay, pl.freeSpins, pl.payMult, pl.freeSpinsMult)) break;
        if (!r.Bool(e, p, "useWildInFirstPosition", pl.useWildInFirstPosition)) break;
        d.payTable.push_back(std::move(pl));
    }

    // The list may be empty but must be present: a machine without scatter pays writes [].
    const JsonValue& scatters = r.Array(j, "", "scatterPays", false);
    for (std::size_t i = 0; r.error.empty() && i < scatters.Size(); ++i) {
        const JsonValue& e = scatters.At(i);
        const std::string p = "/scatterPays/" + std::to_string(i);
        ScatterPay s;
        if (!r.Int(e, p, "count", s.scattersCount, 1, kReels * kMaxRows)) break;
        if (!ReadPayFigures(r, e, p, s.pay, s.freeSpins, s.payMult, s.freeSpinsMult)) break;
        d.scatterPayTable.push_back(s);
    }

    if (r.error.empty()) {
        const JsonValue& jp = j["jackpot"];
        if (!jp.IsObject()) {
            r.Fail("/jackpot", jp.Exists() ? "expected an object" : "missing");
        } else {
            // -1 tells GetJackPotWin to take whichever symbol fills the most cells instead of a
            // fixed one.
            if (jp["symbol"].IsNull())
                d.jp_symbol_id = -1;
            else
                r.Symbol(jp["symbol"], "/jackpot/symbol", d.jp_symbol_id, false);
            if (r.error.empty())
                r.JackPot(jp, "/jackpot", "mini", d.mini) && r.JackPot(jp, "/jackpot", "maxi", d.maxi) &&
                    r.JackPot(jp, "/jackpot", "mega", d.mega);
            const JsonValue& type = jp["incType"];
            if (r.error.empty() && type.Exists()) {
                if (type.StringView() == "const")
                    d.jackPotIncType = JackPotIncType::Const;
                else if (type.StringView() == "percent")
                    d.jackPotIncType = JackPotIncType::Percent;
                else
                    r.Fail("/jackpot/incType", "expected \"const\" or \"percent\"");
            }
            // Coins when the type is Const, a percentage of the jackpot's start when it is
            // Percent; see IncreaseJackPots.
            if (r.error.empty()) r.Int(jp, "/jackpot", "incValue", d.jackPotIncValue, 0, kMaxPay, false);
        }
    }

    if (r.error.empty())
        r.Bool(j, "", "useLineBetMultiplier", d.useLineBetMultiplier) &&
            r.Bool(j, "", "useLineBetFreeSpinMultiplier", d.useLineBetFreeSpinMultiplier) &&
            r.Bool(j, "", "autoPlayFreeSpins", d.autoPlayFreeSpins);
    const JsonValue& bets = r.Array(j, "", "lineBets");
    for (std::size_t i = 0; r.error.empty() && i < bets.Size(); ++i) {
        int64_t b = 0;
        if (r.Int(bets.At(i), "/lineBets/" + std::to_string(i), b, 1, kMaxPay)) d.lineBets.push_back(int32_t(b));
    }
    if (r.error.empty()) {
        // The order matters: defaultLines is bounded by the lines already read, and autoSpinCount
        // by the maxAutoSpins read just before it. With 2 lines, a default of 3 is refused.
        r.Int(j, "", "defaultLineBet", d.defaultLineBet, 1, kMaxPay) &&
            r.Int(j, "", "defaultLines", d.defaultLines, 1, int64_t(d.lines.size())) &&
            r.Int(j, "", "maxAutoSpins", d.maxAutoSpins, 1, 10000) &&
            r.Int(j, "", "autoSpinCount", d.autoSpinCount, 1, d.maxAutoSpins);
    }
    if (r.error.empty() && std::find(d.lineBets.begin(), d.lineBets.end(), d.defaultLineBet) == d.lineBets.end())
        r.Fail("/defaultLineBet", "is not one of the line bets");

    if (r.error.empty()) {
        const JsonValue& wheel = j["wheel"];
        if (!wheel.IsObject()) {
            r.Fail("/wheel", wheel.Exists() ? "expected an object" : "missing");
        } else {
            const JsonValue& sectors = r.Array(wheel, "/wheel", "sectors");
            for (std::size_t i = 0; r.error.empty() && i < sectors.Size(); ++i) {
                int64_t c = 0;
                if (r.Int(sectors.At(i), "/wheel/sectors/" + std::to_string(i), c, 0, kMaxPay))
                    d.wheelSectors.push_back(int32_t(c));
            }
            // From one second to 366 days.
            if (r.error.empty()) r.Int(wheel, "/wheel", "periodSeconds", d.wheelPeriodSeconds, 1, 366 * 86400);
        }
    }
    // Comes last because the wild variants depend on the pay table, the wild id, useWild and the
    // symbols' flags. The table is built here only to be counted; the Evaluator builds its own.
    if (r.error.empty()) {
        const std::size_t full = BuildPayTableFull(d).size();
        if (full > std::size_t(kMaxPayTableFull))
            r.Fail("/payTable", "makes " + std::to_string(full) + " entries with its wild variants, at most " +
                                    std::to_string(kMaxPayTableFull));
    }
    // The failures after the JSON parse meet here. Resetting the data keeps a caller from using a
    // half-read machine.
    if (!r.error.empty()) {
        out.data = {};
        out.error = r.error;
    }
    return out;
}

// Only the file name goes into the messages of the parser; the full path is added when the file
// cannot be opened.
SlotDataResult LoadSlotDataFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string name = std::filesystem::path(path).filename().string();
    if (!in) {
        SlotDataResult r;
        r.error = name + ": cannot be read (" + path + ")";
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseSlotData(ss.str(), name);
}

std::string DefaultSlotDataPath() {
    const std::string& layouts = engine::LayoutDirectory();
    // Without a layout directory the path is relative to the working directory.
    if (layouts.empty()) return "assets/slot/slot_3x5.json";
    // Steps from the layouts to their sibling: "x/assets/layouts" becomes
    // "x/assets/slot/slot_3x5.json".
    return (std::filesystem::path(layouts).parent_path() / "slot" / "slot_3x5.json").string();
}

}  // namespace game::slot
