/*
 * Keeps a map of integers and texts in memory and mirrors it to one JSON file. The constructor
 * loads the file once; after that, lookups are answered from the map alone, and a change goes
 * through Store, which writes the whole map out again and records in dirty_ whether that worked.
 * Loading is all or nothing: a file that fails a check is moved aside and the map starts empty.
 * Nothing here takes a lock, so callers on several threads have to take turns.
 */
#include "engine/platform/preferences.h"

#include "engine/base/json_writer.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <simdjson.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "preferences.json";


// Local time to the second, as eight digits, a dash and six digits: 15 characters, which fit buf
// with room to spare. Two calls within one second give the same text, which SetAside has to allow
// for.
std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Reads errno as the last failed call left it, so build the message before any clean-up call that
// may change it, as Write does before its close and unlink.
std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

std::filesystem::path Preferences::DefaultDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME counts as unset.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "casino-client";
    const char* home = std::getenv("HOME");
    // Without a HOME the store goes under the current directory.
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/casino-client";
}

// file_ is built from directory_, so directory_ has to stay declared first in the class: members
// are initialised in that order.
Preferences::Preferences(std::filesystem::path directory)
    : directory_(std::move(directory)), file_(directory_ / kFileName) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    // Not fatal: the store still works from memory, and writes that fail for want of the directory
    // leave it dirty.
    if (ec) log::Error("Preferences: cannot create directory " + directory_.string() + ": " + ec.message());
    Load();
}

void Preferences::Load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // A missing file is a first start; anything else that stops us reading is a broken file.
        if (std::filesystem::exists(file_, ec)) SetAside("cannot be read");
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        SetAside("cannot be read");
        return;
    }
    const std::string text = buffer.str();

    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) {
        SetAside("is not valid JSON");
        return;
    }
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) {
        SetAside("is not a JSON object");
        return;
    }
    // Filled apart from values_, so that a bad entry halfway through the file leaves no part of it
    // loaded.
    std::map<std::string, Value, std::less<>> loaded;
    for (auto field : object) {
        const std::string key(field.key);
        int64_t number = 0;
        std::string_view str;
        // A number with a fraction, such as 1.5, is neither an int64 nor a text, so it ends in the
        // last branch, as do true, null and nested values.
        if (field.value.get_int64().get(number) == simdjson::SUCCESS) {
            // The file is read with 64 bits but the store holds int: 3000000000 fits the first and
            // not the second, and is refused rather than cut short.
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                SetAside("holds an integer out of range under \"" + key + "\"");
                return;
            }
            // A key that occurs twice in the file keeps its last value.
            loaded[key] = int(number);
        } else if (field.value.get_string().get(str) == simdjson::SUCCESS) {
            loaded[key] = std::string(str);
        } else {
            SetAside("holds a value that is neither an integer nor a text under \"" + key + "\"");
            return;
        }
    }
    values_ = std::move(loaded);
}

// Moves the file out of the way, so that the next Store does not replace the only copy, then logs
// the reason and empties the map.
void Preferences::SetAside(std::string_view reason) {
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + Timestamp();
    std::error_code ec;
    // Two failures within one second must not overwrite the first copy.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        // Rebuilt from file_ each round so that suffixes do not pile up: the plain timestamp is
        // tried first, then the same with -1, then -2.
        aside = file_;
        aside += ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log::Warning("Preferences: " + file_.string() + " " + std::string(reason) + " and could not be set aside (" +
                     ec.message() + "); starting empty");
    } else {
        log::Warning("Preferences: " + file_.string() + " " + std::string(reason) + "; set aside as " +
                     aside.filename().string() + ", starting empty");
    }
    values_.clear();
}

// Both setters call this before they touch the map. Load rejects a file as a whole, so one bad key
// written out could cost all the other values at the next start.
bool Preferences::ValidKey(std::string_view key) {
    if (key.empty()) {
        log::Error("Preferences: an empty key cannot be stored");
        return false;
    }
    if (!simdjson::validate_utf8(key.data(), key.size())) {
        log::Error("Preferences: a key must be valid UTF-8; nothing stored");
        return false;
    }
    return true;
}

bool Preferences::HasKey(std::string_view key) const {
    // The map's std::less<> lets find compare a string_view directly, without building a
    // std::string for each lookup.
    return values_.find(key) != values_.end();
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Null when the key holds a text: a stored text "5" is not converted to 5.
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
    if (!ValidKey(key)) return;
    // Replaces the old value whatever its type, so a key may change from a text to an integer.
    values_.insert_or_assign(std::string(key), value);
    Store();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (!ValidKey(key)) return;
    if (!simdjson::validate_utf8(value.data(), value.size())) {
        log::Error("Preferences: the text for \"" + std::string(key) + "\" is not valid UTF-8; nothing stored");
        return;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
    Store();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An absent key changes nothing, so the file is not rewritten; a write that failed earlier is
    // not retried here either.
    if (it == values_.end()) return;
    values_.erase(it);
    Store();
}

void Preferences::DeleteAll() {
    // The file itself stays and then holds an empty object.
    values_.clear();
    Store();
}

bool Preferences::Flush() {
    if (dirty_) Store();
    return !dirty_;
}

void Preferences::Store() {
    // Set afresh on each attempt. Write puts out the whole map, so one success also covers earlier
    // changes whose own write failed.
    dirty_ = !Write();
}

bool Preferences::Write() {
    std::string json = "{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        if (!first) json += ',';
        first = false;
        json += "\n  ";
        AppendQuoted(json, key);
        json += ": ";
        if (const int* v = std::get_if<int>(&value)) {
            json += std::to_string(*v);
        } else {
            AppendQuoted(json, std::get<std::string>(value));
        }
    }
    // With no entries the opening brace is closed on the same line; after at least one entry the
    // closing brace gets a line of its own.
    json += first ? "}\n" : "\n}\n";

    std::filesystem::path temp = file_;
    // Next to the real file on purpose: rename replaces a file in one step only within the same
    // file system.
    temp += ".tmp";
    const std::string tempName = temp.string();
    // O_TRUNC clears what an interrupted run may have left under this name; 0600 lets only the
    // owner read and write the file.
    int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log::Error("Preferences: cannot write " + tempName + ": " + ErrnoText() + "; the previous file is kept");
        return false;
    }
    std::size_t done = 0;
    while (done < json.size()) {
        // write may take fewer bytes than asked. Of 100 bytes it may take 60, then done is 60 and
        // the next round offers the other 40.
        ssize_t n = ::write(fd, json.data() + done, json.size() - done);
        // A signal arrived before anything was written: try the same bytes again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            log::Error("Preferences: cannot write " + tempName + ": " + ErrnoText() + "; the previous file is kept");
            ::close(fd);
            ::unlink(tempName.c_str());
            return false;
        }
        done += std::size_t(n);
    }
    // The data has to be on disk before the rename, or a crash could leave the real name pointing
    // at incomplete contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        log::Error("Preferences: cannot flush " + tempName + ": " + ErrnoText() + "; the previous file is kept");
        ::unlink(tempName.c_str());
        return false;
    }
    if (::rename(tempName.c_str(), file_.c_str()) != 0) {
        log::Error("Preferences: cannot replace " + file_.string() + ": " + ErrnoText() +
                   "; the previous file is kept");
        ::unlink(tempName.c_str());
        return false;
    }
    // The rename itself is durable only once the directory entry is on disk.
    int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place under its name, so a failure here does not
    // make the result false.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
#ifdef __EMSCRIPTEN__
    // The page's files live in memory: the browser's storage keeps them over a reload (the page
    // puts the file back before the client starts, see app/web/shell.html).
    EM_ASM({ try { localStorage.setItem("casino:" + UTF8ToString($0), UTF8ToString($1)); } catch (e) {} },
           file_.c_str(), json.c_str());
#endif
    return true;
}

}  // namespace engine
