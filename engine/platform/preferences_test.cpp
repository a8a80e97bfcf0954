/*
 * Exercises the preferences store against real files in a temporary directory. Restarts are
 * imitated by constructing a second Preferences on the same directory, which sees only what
 * reached the disk. Write failures are provoked by putting a directory where the temporary file
 * belongs, and broken files are written by hand before the store opens. Log captures confirm that
 * failures are reported there, since the setters return nothing.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory named after it. SetUp() also clears it, in case an earlier run ended
// before TearDown(), and leaves it missing so that the store has to create it.
class PreferencesTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("prefs-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A missing file reads as empty text.
    std::string FileText() const {
        std::ifstream in(dir_ / "preferences.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& text) const {
        fs::create_directories(dir_);
        std::ofstream(dir_ / "preferences.json") << text;
    }
    // The directory must already exist, because this iterator constructor throws otherwise; the
    // tests call it after a store has been opened.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename().string().starts_with("preferences.json.corrupt-")) out.push_back(e.path());
        }
        return out;
    }

    fs::path dir_;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    {
        Preferences prefs(dir_);
        prefs.SetInt("STR_MUSIC", 1);
        // The smallest int is written as a subtraction because 2147483648 does not fit in a 32-bit
        // int, so negating that literal would involve a wider type. It checks the lower edge of
        // the range test in loading.
        prefs.SetInt("STR_SoundEffect", -2147483647 - 1);
        prefs.SetString("UserId", "mgmg");
        // Texts that need escaping, and Burmese.
        prefs.SetString("quote\"key", "line1\nline2\t\"\\\x01 \xe1\x80\x99\xe1\x80\x84");
        prefs.SetInt("gone", 5);
        prefs.DeleteKey("gone");
    }
    Preferences again(dir_);
    EXPECT_EQ(again.GetInt("STR_MUSIC"), 1);
    EXPECT_EQ(again.GetInt("STR_SoundEffect"), -2147483647 - 1);
    EXPECT_EQ(again.GetString("UserId"), "mgmg");
    EXPECT_EQ(again.GetString("quote\"key"), "line1\nline2\t\"\\\x01 \xe1\x80\x99\xe1\x80\x84");
    EXPECT_FALSE(again.HasKey("gone"));
}

TEST_F(PreferencesTest, MissingKeysAndWrongKindsGiveTheFallback) {
    Preferences prefs(dir_);
    prefs.SetString("UserId", "abc");
    prefs.SetInt("STR_MUSIC", 0);
    EXPECT_EQ(prefs.GetInt("absent", 7), 7);
    EXPECT_EQ(prefs.GetString("absent", "x"), "x");
    EXPECT_EQ(prefs.GetInt("UserId", 3), 3);            // holds a text
    EXPECT_EQ(prefs.GetString("STR_MUSIC", "d"), "d");  // holds an integer
    EXPECT_EQ(prefs.GetInt("STR_MUSIC", 1), 0);         // a stored 0 is not "missing"
    EXPECT_TRUE(prefs.HasKey("STR_MUSIC"));
    prefs.SetString("STR_MUSIC", "now a text");  // a key may change kind
    EXPECT_EQ(prefs.GetString("STR_MUSIC"), "now a text");
}

TEST_F(PreferencesTest, EachSetIsOnDiskAtOnceWithNoTemporaryLeft) {
    Preferences prefs(dir_);
    prefs.SetInt("STR_MUSIC", 1);
    // The temporary store reads the file afresh, so this checks the disk and not the memory of
    // `prefs`.
    EXPECT_EQ(Preferences(dir_).GetInt("STR_MUSIC"), 1);
    prefs.SetInt("STR_MUSIC", 0);
    // The fallback 9 tells a stored 0 from a missing key.
    EXPECT_EQ(Preferences(dir_).GetInt("STR_MUSIC", 9), 0);
    EXPECT_FALSE(fs::exists(dir_ / "preferences.json.tmp"));
    EXPECT_FALSE(prefs.Dirty());
}

TEST_F(PreferencesTest, AFailedWriteKeepsThePreviousFileAndRetriesOnTheNextSet) {
    Preferences prefs(dir_);
    prefs.SetInt("STR_MUSIC", 1);
    prefs.SetString("UserId", "first");
    const std::string before = FileText();

    // A directory where the temporary file goes makes every write fail, even for root.
    fs::create_directories(dir_ / "preferences.json.tmp");
    log::Capture capture;
    // Opening the temporary path for writing fails because it is a directory, so the rename is
    // never reached. The map was changed before the write, which is why memory and disk now
    // differ.
    prefs.SetString("UserId", "second");
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Preferences(dir_).GetString("UserId"), "first");
    EXPECT_EQ(prefs.GetString("UserId"), "second");  // kept in memory
    EXPECT_TRUE(prefs.Dirty());
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ(capture.Lines().back().level, log::Level::Error);
    EXPECT_TRUE(capture.ContainsPart("the previous file is kept"));

    // Once writing works again, the next set carries the earlier value too.
    fs::remove(dir_ / "preferences.json.tmp");
    // Setting an unrelated key is enough, because each write covers the whole map, including the
    // pending "second".
    prefs.SetInt("STR_SoundEffect", 0);
    EXPECT_FALSE(prefs.Dirty());
    Preferences reloaded(dir_);
    EXPECT_EQ(reloaded.GetString("UserId"), "second");
    EXPECT_EQ(reloaded.GetInt("STR_SoundEffect", 9), 0);
}

TEST_F(PreferencesTest, FlushRetriesAFailedWrite) {
    Preferences prefs(dir_);
    // The constructor has already created dir_, and the obstacle is in place before the first set,
    // so no preferences file exists until the successful Flush().
    fs::create_directories(dir_ / "preferences.json.tmp");
    prefs.SetInt("STR_MUSIC", 1);
    // The obstacle is still there, so the retry fails and the store remains dirty.
    EXPECT_FALSE(prefs.Flush());
    fs::remove(dir_ / "preferences.json.tmp");
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(Preferences(dir_).GetInt("STR_MUSIC"), 1);
}

TEST_F(PreferencesTest, ABrokenFileIsSetAsideAndTheStoreStartsEmpty) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"torn write", "{\"STR_MUSIC\": 1, \"UserId\": \"ab"},
        {"not an object", "[1, 2]"},
        {"a float", "{\"STR_MUSIC\": 1.5}"},
        {"a nested object", "{\"STR_MUSIC\": {\"x\": 1}}"},
        {"an integer beyond 32 bits", "{\"STR_MUSIC\": 4294967296}"},
        {"empty", ""},
    };
    // The float and the nested object are neither integer nor text. 4294967296 fits 64 bits but
    // not an int, and the empty file fails as invalid JSON.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() runs once for the whole test, not per case, so the directory is cleared here;
        // otherwise earlier set-aside files would break the count of one.
        fs::remove_all(dir_);
        WriteFile(c.text);
        log::Capture capture;
        Preferences prefs(dir_);
        EXPECT_FALSE(prefs.HasKey("STR_MUSIC"));
        auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(aside[0]);
        std::stringstream kept;
        kept << in.rdbuf();
        // Setting aside renames the file, so its contents must be unchanged.
        EXPECT_EQ(kept.str(), c.text);
        EXPECT_FALSE(fs::exists(dir_ / "preferences.json"));
        // Loading stops at the first problem, so a broken file gives exactly one warning.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, log::Level::Warning);
        // The store works normally afterwards.
        prefs.SetInt("STR_MUSIC", 1);
        EXPECT_EQ(Preferences(dir_).GetInt("STR_MUSIC"), 1);
    }
}

TEST_F(PreferencesTest, TextsThatAreNotUtf8AreRefusedSoTheFileStaysReadable) {
    Preferences prefs(dir_);
    prefs.SetString("UserId", "ok");
    log::Capture capture;
    // Three different refusals follow: a bad text, a bad key and an empty key. Each logs one
    // error, which makes the three lines expected below.
    prefs.SetString("UserId", "\xff\xfe");
    prefs.SetString("\xc3", "value");
    prefs.SetInt("", 1);
    EXPECT_EQ(prefs.GetString("UserId"), "ok");
    EXPECT_EQ(capture.Lines().size(), 3u);
    Preferences reloaded(dir_);
    EXPECT_EQ(reloaded.GetString("UserId"), "ok");
    // Had the invalid bytes been written, reloading would have rejected the file and set it aside.
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST(PreferencesDirectory, FollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv() and unsetenv() may invalidate what getenv() returned.
    // Afterwards the old pointers serve only to tell whether a variable was set, which an empty
    // copy could not show.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(Preferences::DefaultDirectory(), fs::path("/data/xdg/casino-client"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Preferences::DefaultDirectory(), fs::path("/home/p/.local/share/casino-client"));
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored as the XDG rules say
    EXPECT_EQ(Preferences::DefaultDirectory(), fs::path("/home/p/.local/share/casino-client"));
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace engine
