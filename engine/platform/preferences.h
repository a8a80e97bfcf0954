// The key-value preferences store: integers and texts that survive a restart ("UserId",
// "STR_MUSIC", "STR_SoundEffect" and the slot machine's own keys).
//
//   Preferences prefs(Preferences::DefaultDirectory());   // or the app's --data-dir
//   if (!prefs.HasKey("STR_MUSIC")) prefs.SetInt("STR_MUSIC", 1);
//   prefs.SetString("UserId", "mgmg");
//
// Storage: one JSON object in `<dir>/preferences.json`, a number or a text per key. Every set
// rewrites the whole file at once: written to a temporary file, fsync'ed, then renamed over the
// old one, so a crash leaves either the old or the new file, never a torn one.
//
// Failures never reach the caller as errors:
// - A file that cannot be read or parsed is renamed to `preferences.json.corrupt-<timestamp>`
//   (kept for inspection), the store starts empty and a warning is logged.
// - A failed write logs an error and leaves the previous file untouched. The new value is kept in
//   memory (the game goes on with what the player chose) and the store is marked dirty: the next
//   set, or Flush(), writes everything again.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Preferences {
  public:
    /// $XDG_DATA_HOME/casino-client, or ~/.local/share/casino-client when that is unset.
    static std::filesystem::path DefaultDirectory();

    /// Loads `<directory>/preferences.json`, creating the directory when missing.
    explicit Preferences(std::filesystem::path directory);

    bool HasKey(std::string_view key) const;
    /// The integer under `key`; `fallback` when absent or when the key holds a text.
    int GetInt(std::string_view key, int fallback = 0) const;
    /// The text under `key`; `fallback` when absent or when the key holds an integer.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;

    void SetInt(std::string_view key, int value);
    /// Keys and texts must be valid UTF-8 (JSON cannot hold anything else): others are refused
    /// with an error in the log.
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the file again if an earlier write failed. True when the file is up to date.
    bool Flush();
    bool Dirty() const { return dirty_; }

    const std::filesystem::path& FilePath() const { return file_; }

  private:
    using Value = std::variant<int, std::string>;
    void Load();
    void SetAside(std::string_view reason);
    void Store();
    bool Write();
    static bool ValidKey(std::string_view key);

    std::filesystem::path directory_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace engine
