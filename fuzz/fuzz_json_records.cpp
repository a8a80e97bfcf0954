// Arbitrary bytes into both record readers, the generic JSON value and the document read in place.
// Besides not crashing, it checks three properties: a record read from any input writes text that
// reads back to the same text; a parsed value's JSON text parses back to an equal value; and the
// document answers (records, conversions, lookups, its tree) exactly as the tree of the same text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "net/json/json_dom.h"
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
void CheckRoundTrip(const T& record) {
    const std::string written = Write(record);
    T again;
    if (!ReadExact(written, again)) std::abort();
    if (Write(again) != written) std::abort();
}

// Equal in every member that Write writes (members that hold any JSON are never written, so they
// are compared apart), numbers to the bit: equal records write the same text, which is what
// comparing their texts checked, without writing them.
template <class T>
bool SameWritten(const T& a, const T& b) {
    if constexpr (net::json::detail::NeverWritten<T>()) {
        return true;
    } else if constexpr (Record<T>) {
        return std::apply([&](const auto&... field) { return (SameWritten(a.*(field.member), b.*(field.member)) && ...); },
                          T::JsonFields());
    } else if constexpr (net::json::detail::IsVector<T>::value) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameWritten(a[i], b[i])) return false;
        return true;
    } else if constexpr (net::json::detail::IsOptional<T>::value) {
        return a.has_value() == b.has_value() && (!a || SameWritten(*a, *b));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    } else {
        return a == b;
    }
}

// A record read from the document must be the one read from the tree of the same text.
template <class T>
T CheckSameRecord(const JsonValue& tree, DomValue root, KeyMatch match) {
    T fromTree, fromDoc;
    ReadFrom(tree, fromTree, match);
    ReadFrom(root, fromDoc, match);
    if (!SameWritten(fromTree, fromDoc)) std::abort();
    return fromTree;
}

// Lookups by key are checked for this many of the root's members. Each lookup scans the whole
// object (the last duplicate wins), so this many already cover every member's part in a lookup;
// checking every member made a large object quadratic, most of a long run's time.
constexpr int kLookupsChecked = 16;

void CheckSameScalar(const JsonValue& v, DomValue d) {
    if (v.Type() != d.Type() || v.Size() != d.Size() || v.AsText() != d.AsText()) std::abort();
    if (v.AsInt(1) != d.AsInt(1) || v.AsInt64(-1) != d.AsInt64(-1) || v.AsBool(true) != d.AsBool(true)) std::abort();
    const double a = v.AsDouble(0.5), b = d.AsDouble(0.5);
    if (!(a == b || (a != a && b != b))) std::abort();
}

// The document's value against a tree, as `d.ToValue() == v` compares them, without building the
// tree: containers walked side by side, strings in place, scalars through their own comparison.
bool SameAsTree(const JsonValue& v, DomValue d) {
    if (v.Type() != d.Type()) return false;
    switch (v.Type()) {
        case JsonType::Array: {
            auto it = d.Items();
            for (const JsonValue& item : v.Items())
                if (!it.Next() || !SameAsTree(item, it.Value())) return false;
            return !it.Next();
        }
        case JsonType::Object: {
            auto m = d.Members();
            for (const JsonMember& member : v.Members())
                if (!m.Next() || m.Key() != member.key || !SameAsTree(member.value, m.Value())) return false;
            return !m.Next();
        }
        case JsonType::String:
            return v.StringView() == d.StringView();
        default:
            return d.ToValue() == v;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static JsonDocument doc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The reader from text (its parse and failure path) once; the other reads from one parse.
    Envelope fromText;
    (void)Read(text, fromText);
    CheckRoundTrip(fromText);

    const auto value = JsonValue::Parse(text);
    if (doc.Parse(text) != value.has_value()) std::abort();
    if (!value) return 0;
    if (!(doc.Root().ToValue() == *value)) std::abort();
    const Envelope envelope = CheckSameRecord<Envelope>(*value, doc.Root(), KeyMatch::Exact);
    // A round trip depends on the record alone: one equal to the record read from text was checked.
    if (!SameWritten(envelope, fromText)) CheckRoundTrip(envelope);
    (void)CheckSameRecord<Envelope>(*value, doc.Root(), KeyMatch::IgnoreCase);
    const Room room = CheckSameRecord<Room>(*value, doc.Root(), KeyMatch::IgnoreCase);
    Room roomFromDoc;
    ReadFrom(doc.Root(), roomFromDoc);
    if (!(roomFromDoc.Other == room.Other) || !(roomFromDoc.Any == room.Any)) std::abort();
    CheckRoundTrip(room);

    const std::string json = value->ToJson();
    auto back = JsonValue::Parse(json, nullptr, ParseLimits{.maxBytes = SIZE_MAX, .maxDepth = 1024});
    if (!back || !(*back == *value)) std::abort();
    CheckSameScalar(*value, doc.Root());
    int lookups = 0;
    for (auto m = doc.Root().Members(); m.Next() && lookups++ < kLookupsChecked;) {
        const JsonValue& member = value->Get(m.Key());
        const DomValue last = doc.Root().Get(m.Key());
        CheckSameScalar(member, last);
        CheckSameScalar(value->GetIgnoreCase(m.Key())["x"], doc.Root().GetIgnoreCase(m.Key())["x"]);
    }
    // A kept parse answers as the document did once the document has parsed another text, and the
    // text parsed where it lies (with spare room after it) is the same parse.
    static JsonTape kept;
    doc.Keep(kept);
    static std::string padded;
    padded.assign(text);
    padded.reserve(padded.size() + JsonDocument::kPadding);
    if (!doc.ParsePadded(padded) || !SameAsTree(*value, doc.Root())) std::abort();
    if (!doc.Parse("[0]") || !SameAsTree(*value, kept.Root())) std::abort();
    return 0;
}
