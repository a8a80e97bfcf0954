// Arbitrary bytes into both record readers and the generic JSON value. Besides not crashing, it
// checks two properties: a record read from any input writes text that reads back to the same
// text, and a parsed value's JSON text parses back to an equal value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/json/json_record.h"
#include "net/json/json_value.h"

namespace {

using namespace net::json;

struct Card {
    int32_t Id = 0;
    std::string Suit;
    static constexpr auto JsonFields() { return Fields(Field("id", &Card::Id), Field("suit", &Card::Suit)); }
};

struct Gamer {
    std::string Uid;
    std::string Coins;
    bool IsBanker = false;
    std::vector<Card> Cards;
    std::optional<Card> Best;
    static constexpr auto JsonFields() {
        return Fields(Field("uid", &Gamer::Uid), Field("coins", &Gamer::Coins), Field("is_banker", &Gamer::IsBanker),
                      Field("cards", &Gamer::Cards), Field("best", &Gamer::Best));
    }
};

struct Room {
    int64_t Id = 0;
    double Rake = 0;
    std::vector<Gamer> Gamers;
    std::vector<std::string> Seats;
    std::vector<int64_t> Numbers;
    RawJson Other;
    JsonValue Any;
    static constexpr auto JsonFields() {
        return Fields(Field("id", &Room::Id), Field("rake", &Room::Rake), Field("gamers2", &Room::Gamers),
                      Field("seats", &Room::Seats), Field("numbers", &Room::Numbers), Field("other", &Room::Other),
                      Field("any", &Room::Any));
    }
};

struct Envelope {
    std::string uid;
    std::string e;
    Room args;
    static constexpr auto JsonFields() {
        return Fields(Field("uid", &Envelope::uid), Field("e", &Envelope::e), Field("args", &Envelope::args));
    }
};

template <class T>
void CheckRecord(std::string_view text, bool exact) {
    T record;
    const ReadStatus status = exact ? ReadExact(text, record) : Read(text, record);
    const std::string written = Write(record);
    T again;
    if (!ReadExact(written, again)) std::abort();
    if (Write(again) != written) std::abort();
    (void)status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckRecord<Envelope>(text, false);
    CheckRecord<Envelope>(text, true);
    CheckRecord<Room>(text, false);

    if (auto value = JsonValue::Parse(text, nullptr, ParseLimits{.maxBytes = 1 << 20, .maxDepth = 32})) {
        const std::string json = value->ToJson();
        auto back = JsonValue::Parse(json, nullptr, ParseLimits{.maxBytes = SIZE_MAX, .maxDepth = 32});
        if (!back || !(*back == *value)) std::abort();
        for (const JsonMember& m : value->Members()) {
            (void)m.value.AsText();
            (void)m.value.AsInt();
            (void)m.value.AsInt64();
            (void)m.value.AsDouble();
            (void)m.value.AsBool();
            (void)value->GetIgnoreCase(m.key)["x"].At(3);
        }
    }
    return 0;
}
