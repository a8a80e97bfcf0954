// A parsed JSON text read where the parser left it, without building a JsonValue tree: for the hot
// paths that read one record of every payload (the game's notify dispatch).
//
//   net::json::JsonDocument doc;                      // reuse it: its buffers grow and stay
//   net::json::ParseError error;
//   if (!doc.Parse(text, &error)) { ... }
//   net::json::DomValue root = doc.Root();
//   std::string_view e = root["e"].StringView();
//   LookRecord look;
//   net::json::ReadFrom(root["args"], look);          // json_record.h: the same conversions as a tree
//
// A DomValue answers exactly as the JsonValue of the same text would (lookups with the last
// duplicate winning, the missing value for failed lookups, every conversion), and ToValue() gives
// that JsonValue. It is a view: it is valid until the document parses again or is destroyed, so a
// handler that may parse with the same document must read what it needs first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "net/json/json_value.h"

namespace net::json {

class DomValue {
  public:
    DomValue() = default;  ///< the missing value

    JsonType Type() const;
    bool Exists() const { return tape_ != nullptr; }
    bool IsNull() const { return Tag() == 'n'; }
    bool IsNumber() const { return Tag() == 'l' || Tag() == 'u' || Tag() == 'd'; }
    bool IsString() const { return Tag() == '"'; }
    bool IsArray() const { return Tag() == '['; }
    bool IsObject() const { return Tag() == '{'; }

    DomValue Get(std::string_view key) const;
    DomValue operator[](std::string_view key) const { return Get(key); }
    DomValue GetIgnoreCase(std::string_view key) const;
    /// Elements of an array, members of an object, 0 for anything else.
    std::size_t Size() const;
    /// Size() without counting: the same below 2^24 - 1, that many above (a lower bound, enough to
    /// reserve for).
    std::size_t SizeHint() const { return IsArray() || IsObject() ? (Payload() >> 32) & 0xFFFFFF : 0; }

    /// Walks the members of an object in document order (nothing for anything else).
    ///   for (auto m = value.Members(); m.Next();) Use(m.Key(), m.Value());
    class MemberCursor;
    MemberCursor Members() const;
    /// Walks the elements of an array in order (nothing for anything else).
    class ItemCursor;
    ItemCursor Items() const;

    std::string AsText() const;  ///< the conversions of json_value.h
    int32_t AsInt(int32_t fallback = 0) const;
    int64_t AsInt64(int64_t fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    bool AsBool(bool fallback = false) const;
    /// The conversions above without a fallback: false when there is nothing to convert.
    bool TryInt64(int64_t& out) const {
        if (Tag() == 'l') {  // the common case, inline
            std::memcpy(&out, tape_ + index_ + 1, sizeof out);
            return true;
        }
        return TryInt64Other(out);
    }
    bool TryDouble(double& out) const;
    bool TryBool(bool& out) const;
    /// The string itself, without copying; empty unless this is a string.
    std::string_view StringView() const { return IsString() ? StringAt(Payload()) : std::string_view(); }

    /// The owned tree of this value (the missing value for the missing value).
    JsonValue ToValue() const;

    /// Where this value lies in its document (never 0 for a value that exists), and the value of the
    /// same document at such a place (0: the missing value): lets a reader keep places in a small
    /// array instead of whole values.
    uint32_t Position() const { return tape_ ? static_cast<uint32_t>(index_) : 0; }
    DomValue AtPosition(uint32_t position) const {
        return position ? DomValue(tape_, strings_, position) : DomValue();
    }

  private:
    friend class JsonDocument;
    friend class JsonTape;
    friend struct DomAccess;
    bool TryInt64Other(int64_t& out) const;

    // simdjson's tape, read directly (its documented layout): one 64-bit word a value, the type
    // character in the top byte; numbers keep their value in the next word; strings point into the
    // string buffer (a 32-bit length, then the bytes); '{' and '[' hold the index just past their
    // closing word in the low 32 bits and their (saturated) count in the next 24.
    static constexpr uint64_t kPayloadMask = 0x00FFFFFFFFFFFFFF;
    DomValue(const uint64_t* tape, const uint8_t* strings, std::size_t index)
        : tape_(tape), strings_(strings), index_(index) {}
    char Tag() const { return tape_ ? static_cast<char>(tape_[index_] >> 56) : '\0'; }
    uint64_t Payload() const { return tape_[index_] & kPayloadMask; }
    std::string_view StringAt(uint64_t offset) const { return StringAt(strings_, offset); }
    static std::string_view StringAt(const uint8_t* strings, uint64_t offset) {
        uint32_t length;
        std::memcpy(&length, strings + offset, sizeof length);
        return {reinterpret_cast<const char*>(strings + offset + sizeof length), length};
    }
    /// The index of the value after this one.
    std::size_t After() const { return tape_ ? IndexAfter(tape_, index_) : index_ + 1; }
    /// The same for the value at `index` of a tape: the cursors' step, with no missing value to test.
    /// A table by type character instead of a switch: one load where the switch tested in turn.
    static std::size_t IndexAfter(const uint64_t* tape, std::size_t index) {
        const uint64_t word = tape[index];
        const uint8_t words = kWordsOf[word >> 56];
        return words ? index + words : static_cast<uint32_t>(word);
    }
    // Words a value takes by its type character; 0 for '{' and '[', which say where they end.
    static constexpr std::array<uint8_t, 256> kWordsOf = [] {
        std::array<uint8_t, 256> words{};
        for (uint8_t& w : words) w = 1;
        words['{'] = words['['] = 0;
        words['l'] = words['u'] = words['d'] = 2;
        return words;
    }();

    const uint64_t* tape_ = nullptr;  // null: the missing value
    const uint8_t* strings_ = nullptr;
    std::size_t index_ = 0;
};

// The cursors keep the tape's pointers and indexes rather than whole values: a walk's step is then
// a few loads with nothing to test for the missing value.
class DomValue::MemberCursor {
  public:
    bool Next() {
        if (at_ >= end_) return false;
        key_ = StringAt(strings_, tape_[at_] & kPayloadMask);
        value_ = at_ + 1;
        at_ = IndexAfter(tape_, value_);
        return true;
    }
    std::string_view Key() const { return key_; }
    DomValue Value() const { return value_ ? DomValue(tape_, strings_, value_) : DomValue(); }
    /// Value().Position(), without making the value.
    uint32_t ValuePosition() const { return static_cast<uint32_t>(value_); }

  private:
    friend class DomValue;
    const uint64_t* tape_ = nullptr;  // null: nothing to walk
    const uint8_t* strings_ = nullptr;
    std::size_t at_ = 0, end_ = 0;  // the next key, and the closing word
    std::size_t value_ = 0;         // the current member's value (0 before the first)
    std::string_view key_;
};

class DomValue::ItemCursor {
  public:
    bool Next() {
        if (at_ >= end_) return false;
        value_ = at_;
        at_ = IndexAfter(tape_, value_);
        return true;
    }
    DomValue Value() const { return value_ ? DomValue(tape_, strings_, value_) : DomValue(); }

  private:
    friend class DomValue;
    const uint64_t* tape_ = nullptr;  // null: nothing to walk
    const uint8_t* strings_ = nullptr;
    std::size_t at_ = 0, end_ = 0;
    std::size_t value_ = 0;  // the current element (0 before the first)
};

inline DomValue::MemberCursor DomValue::Members() const {
    MemberCursor cursor;
    if (IsObject()) {
        cursor.tape_ = tape_;
        cursor.strings_ = strings_;
        cursor.at_ = index_ + 1;
        cursor.end_ = After() - 1;
    }
    return cursor;
}

inline DomValue::ItemCursor DomValue::Items() const {
    ItemCursor cursor;
    if (IsArray()) {
        cursor.tape_ = tape_;
        cursor.strings_ = strings_;
        cursor.at_ = index_ + 1;
        cursor.end_ = After() - 1;
    }
    return cursor;
}

/// A parse kept past its document's next Parse: the document's tape and strings copied into one
/// block (about four times the text's size), for a value that waits in a queue before it is read.
///   net::json::JsonTape kept;
///   if (doc.Parse(text)) doc.Keep(kept);
///   ...  ReadFrom(kept.Root(), record);          // later, whatever the document parsed since
/// A copy copies the block; values of a tape are views into it, valid while it lives unchanged.
/// Blocks are reused: one given up (the tape destroyed or assigned over) waits on its thread for
/// the next Keep, since a socket keeps a parse for every event waiting for delivery and a fresh
/// block of several KB each time cost malloc about as much as the copy into it.
class JsonTape {
  public:
    JsonTape() = default;
    ~JsonTape() {
        if (block_) GiveUpBlock();
    }
    JsonTape(JsonTape&& other) noexcept { *this = std::move(other); }
    JsonTape& operator=(JsonTape&& other) noexcept {
        if (this == &other) return *this;
        if (block_) GiveUpBlock();
        block_ = std::move(other.block_);
        tapeWords_ = std::exchange(other.tapeWords_, 0);
        words_ = std::exchange(other.words_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }
    JsonTape(const JsonTape& other) { *this = other; }
    JsonTape& operator=(const JsonTape& other);

    bool Empty() const { return words_ == 0; }
    /// The kept value; the missing value when nothing is kept.
    DomValue Root() const {
        return Empty() ? DomValue()
                       : DomValue(block_.get(), reinterpret_cast<const uint8_t*>(block_.get() + tapeWords_), 1);
    }
    void Clear() { tapeWords_ = words_ = 0; }
    /// The bytes of the blocks this thread keeps given up, waiting for a Keep.
    static std::size_t BytesGivenUp();

  private:
    friend class JsonDocument;
    /// Makes room for `words`, from this thread's given-up blocks when one is large enough.
    void Reserve(std::size_t words);
    void GiveUpBlock() noexcept;
    std::unique_ptr<uint64_t[]> block_;  // the tape's words, then the strings
    std::size_t tapeWords_ = 0, words_ = 0, capacity_ = 0;
};

/// A reusable parser and the document it last parsed.
class JsonDocument {
  public:
    /// What ParsePadded may read past the end of its text.
    static constexpr std::size_t kPadding = 64;

    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    /// Parses `text` as JsonValue::Parse does (same validation, limits and messages). On failure the
    /// root is the missing value and `error`, when given, says why.
    bool Parse(std::string_view text, ParseError* error = nullptr, const ParseLimits& limits = {});
    /// The same for a text followed by at least kPadding readable bytes (a buffer's spare capacity),
    /// read where it lies instead of being copied into the parser first. What those bytes hold does
    /// not matter.
    bool ParsePadded(std::string_view text, ParseError* error = nullptr, const ParseLimits& limits = {});
    DomValue Root() const { return root_; }
    /// Copies the last parse into `out`, reusing its block when it is large enough; `out` is
    /// empty when the last parse failed.
    void Keep(JsonTape& out) const;

  private:
    struct Parser;
    bool ParseWith(std::string_view text, ParseError* error, const ParseLimits& limits, bool padded);
    std::unique_ptr<Parser> parser_;
    DomValue root_;
    std::size_t parsedBytes_ = 0;
};

}  // namespace net::json
