/*
 * Tests the art cache through its public calls, with sprites that are drawn on first use and with
 * cached sound samples. The fixture gives each test a fresh directory and zeroed statistics, and
 * its sprites count how often their drawing runs. A test usually asks for the same key twice with
 * different marks: the mark that comes back, together with the draw count, tells whether the
 * pixels were read from a file or drawn. The cases cover reuse, released pixels, a new art
 * version, damaged files, key names, wrong sizes and an unusable directory.
 */
#include "engine/paint/art_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/paint/canvas.h"

namespace engine::paint {
namespace {

namespace fs = std::filesystem;

// A 3x2 picture whose pixels say which drawing made them.
Sprite Picture(uint32_t mark, int w = 3, int h = 2) {
    Sprite s = MakeSprite("drawn", w, h);
    // Consecutive values make every pixel differ, so Picture(7) holds 7 to 12 and a shifted or
    // swapped pixel fails the comparison as well as a wrong mark.
    for (std::size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = mark + uint32_t(i);
    return s;
}

class ArtCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so two tests do not read each other's cached files.
        // Leftovers of an earlier run are removed before the directory is made.
        dir_ = fs::path(::testing::TempDir()) /
               ("art_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The counters are reached through free functions and outlive a test, so they are zeroed
        // here; the tests then expect absolute counts.
        ResetArtStats();
    }
    void TearDown() override {
        // Closed before its directory goes, and so that a test which expects no open cache does
        // not inherit one.
        CloseArtCache();
        fs::remove_all(dir_);
    }
    // A lazy 3x2 sprite under `key` whose drawing counts its runs and marks its pixels.
    SpritePtr Lazy(const std::string& key, uint32_t mark = 0x10203000) {
        // The drawing holds a pointer to the fixture for its counter, so a sprite from here must
        // not be drawn after the test has ended.
        return DrawnOnFirstUse(key, 3, 2, [this, mark] {
            ++draws_;
            return Picture(mark);
        });
    }
    fs::path dir_;
    int draws_ = 0;
};

TEST_F(ArtCacheTest, DrawsOnFirstUseOnlyAndOnce) {
    SpritePtr s = Lazy("Cards/1");
    // The size is known from the declaration alone; asking for it must not trigger the drawing.
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    EXPECT_FALSE(s->Drawn());
    EXPECT_EQ(draws_, 0) << "nothing is drawn before someone needs the pixels";
    EXPECT_EQ(s->Pixels(), Picture(0x10203000).pixels);
    EXPECT_EQ(s->Pixels().size(), 6u);
    EXPECT_TRUE(s->Drawn());
    EXPECT_EQ(draws_, 1);
    EXPECT_EQ(GetArtStats().drawn, 1);
    EXPECT_EQ(GetArtStats().stored, 0) << "no cache is open";
}

TEST_F(ArtCacheTest, ALaterRunReadsWhatTheFirstDrew) {
    ASSERT_TRUE(OpenArtCache(dir_, "v1"));
    EXPECT_EQ(Lazy("Cards/1")->Pixels(), Picture(0x10203000).pixels);
    EXPECT_EQ(GetArtStats().stored, 1);

    // The next run: a new sprite under the same key, whose code would draw something else.
    SpritePtr again = Lazy("Cards/1", 0x99000000);
    EXPECT_EQ(again->Pixels(), Picture(0x10203000).pixels);
    EXPECT_EQ(draws_, 1) << "read from the cache, not drawn";
    EXPECT_EQ(GetArtStats().loaded, 1);
}

// A window gives the pixels up once its texture holds them; a screenshot asks for them again.
TEST_F(ArtCacheTest, PixelsGivenUpAreMadeAgainFromTheCacheOrByDrawing) {
    SpritePtr uncached = Lazy("Cards/1");
    uncached->Pixels();
    uncached->ReleasePixels();
    EXPECT_FALSE(uncached->Drawn());
    EXPECT_TRUE(uncached->pixels.empty());
    EXPECT_EQ(uncached->Pixels(), Picture(0x10203000).pixels);
    EXPECT_EQ(draws_, 2) << "no cache: drawn again";

    ASSERT_TRUE(OpenArtCache(dir_, "v1"));
    SpritePtr cached = Lazy("Cards/2");
    cached->Pixels();
    cached->ReleasePixels();
    EXPECT_EQ(cached->Pixels(), Picture(0x10203000).pixels);
    // Two draws came from the uncached sprite above and one from the first use of Cards/2, so a
    // failed read would make this 4.
    EXPECT_EQ(draws_, 3) << "read back, not drawn";

    // This sprite has no drawing behind it, so releasing must leave its pixels in place or they
    // would be lost.
    auto whole = std::make_shared<Sprite>(Picture(7));
    whole->ReleasePixels();
    EXPECT_EQ(whole->Pixels(), Picture(7).pixels) << "a sprite made whole has nothing to make them again";
}

TEST_F(ArtCacheTest, AnotherArtVersionDrawsAnewAndRemovesTheOldFiles) {
    ASSERT_TRUE(OpenArtCache(dir_, "v1"));
    Lazy("Cards/1")->Pixels();
    // Taken before the second open, because the directory depends on the art version.
    const fs::path old = ArtCacheDirectory();
    ASSERT_TRUE(OpenArtCache(dir_, "v2"));
    EXPECT_NE(ArtCacheDirectory(), old);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(Lazy("Cards/1", 0x55000000)->Pixels(), Picture(0x55000000).pixels);
    EXPECT_EQ(draws_, 2);
}

TEST_F(ArtCacheTest, ADamagedFileIsDrawnAnewAndRewritten) {
    // Each case spoils the stored file in one way; the name appears in the failure message.
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::trunc); }},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
        {"longer than its header",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "x"; }},
        {"a pixel changed",
         [](const fs::path& f) {
             // Opening for both reading and writing keeps the contents, so one byte is overwritten
             // and the file's length stays right. Only a check of the contents can notice this.
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(30);
             io.put('\x7f');
         }},
        {"another size in the header",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(4);
             io.put('\x02');
         }},
        {"not a cache file",
         [](const fs::path& f) {
             std::ofstream(f, std::ios::binary | std::ios::trunc) << "PNG.....................................";
         }},
    };
    ASSERT_TRUE(OpenArtCache(dir_, "v1"));
    Lazy("Cards/1")->Pixels();
    // The slash of the key appears in the file name as ~2f, its character code in hexadecimal.
    const fs::path file = ArtCacheDirectory() / "Cards~2f1.art";
    ASSERT_TRUE(fs::exists(file));
    for (const Case& c : cases) {
        c.damage(file);
        // Taken afresh for each case, since every damaged file adds one draw to the running total.
        const int before = draws_;
        EXPECT_EQ(Lazy("Cards/1")->Pixels(), Picture(0x10203000).pixels) << c.name;
        EXPECT_EQ(draws_, before + 1) << c.name;
        // Rewritten whole: the next run reads it again.
        EXPECT_EQ(Lazy("Cards/1", 1)->Pixels(), Picture(0x10203000).pixels) << c.name;
        EXPECT_EQ(draws_, before + 1) << c.name;
    }
}

TEST_F(ArtCacheTest, SoundsAreKeptToo) {
    int makes = 0;
    const std::vector<float> tone{0.f, 0.25f, -0.5f, 1e-7f, -0.f};
    auto make = [&] {
        ++makes;
        return tone;
    };
    EXPECT_EQ(CachedSamples("Sounds/sndBtnClick", make), tone) << "no cache: made";
    ASSERT_TRUE(OpenArtCache(dir_, "v1"));
    EXPECT_EQ(CachedSamples("Sounds/sndBtnClick", make), tone);
    EXPECT_EQ(CachedSamples("Sounds/sndBtnClick", make), tone) << "read back bit for bit";
    // One make happened without a cache and one filled it; the third call was answered from the
    // file.
    EXPECT_EQ(makes, 2);
    EXPECT_EQ(GetArtStats().soundsRead, 1);
    // A picture and a sound under one key are two files; a cut sound file is made again.
    EXPECT_EQ(Lazy("Sounds/sndBtnClick")->Pixels(), Picture(0x10203000).pixels);
    const fs::path file = ArtCacheDirectory() / "Sounds~2fsndBtnClick.snd";
    // Four bytes are one float, so the file still ends on a whole sample and only its length gives
    // the damage away.
    fs::resize_file(file, fs::file_size(file) - 4);
    EXPECT_EQ(CachedSamples("Sounds/sndBtnClick", make), tone);
    EXPECT_EQ(makes, 3);
    EXPECT_EQ(CachedSamples("Sounds/sndBtnClick", make), tone);
    EXPECT_EQ(makes, 3) << "rewritten whole";
}

TEST_F(ArtCacheTest, KeysNeverShareAFileNorLeaveTheDirectory) {
    ASSERT_TRUE(OpenArtCache(dir_, "v1"));
    // The keys are chosen to collide under careless naming: a~2fb is what a/b turns into if the
    // tilde itself is not escaped, and a_b is what it becomes if slashes are replaced by
    // underscores.
    const char* keys[] = {"a/b", "a~2fb", "a_b", "../escape", "Badges/imgRank1"};
    uint32_t mark = 0x01000000;
    for (const char* key : keys) Lazy(key, mark += 0x01000000)->Pixels();
    // Restarting the mark repeats the sequence of the first loop, 0x02000000 for the first key and
    // so on. Two keys sharing a file would return the other's mark, and a miss would return pixels
    // starting at 7.
    mark = 0x01000000;
    for (const char* key : keys) EXPECT_EQ(Lazy(key, 7)->Pixels(), Picture(mark += 0x01000000).pixels) << key;
    EXPECT_EQ(draws_, 5);
    int files = 0;
    for (const auto& e : fs::directory_iterator(ArtCacheDirectory())) files += e.path().extension() == ".art";
    EXPECT_EQ(files, 5);
    EXPECT_FALSE(fs::exists(dir_ / "art" / "escape.art"));
}

TEST_F(ArtCacheTest, APictureOfTheWrongSizeIsShownTransparentAndCounted) {
    ASSERT_TRUE(OpenArtCache(dir_, "v1"));
    // Declared as 4x4 but drawn as 3x2: the six pixels are dropped and the sprite shows sixteen
    // transparent ones, so its buffer still matches its declared size.
    SpritePtr s = DrawnOnFirstUse("Chips/100", 4, 4, [] { return Picture(0x11111111, 3, 2); });
    EXPECT_EQ(s->Pixels(), std::vector<uint32_t>(16, 0));
    EXPECT_EQ(GetArtStats().wrongSize, 1);
    EXPECT_EQ(GetArtStats().stored, 0) << "a wrong picture is not kept";
}

TEST_F(ArtCacheTest, WithoutAWritableDirectoryArtIsStillDrawn) {
    // An ordinary file stands where the cache directory should go, so no directory can be made
    // beneath it.
    const fs::path blocker = dir_ / "file";
    std::ofstream(blocker) << "not a directory";
    EXPECT_FALSE(OpenArtCache(blocker, "v1"));
    EXPECT_TRUE(ArtCacheDirectory().empty());
    EXPECT_EQ(Lazy("Cards/1")->Pixels(), Picture(0x10203000).pixels);
}

TEST_F(ArtCacheTest, ACanvasOnALazySpritePaintsOverItsPicture) {
    auto s = std::const_pointer_cast<Sprite>(Lazy("Cards/1"));
    // The canvas constructor asks for the pixels, which runs the drawing before the first blend.
    Canvas c(*s);
    c.BlendPixel(0, 0, Color{255, 0, 0, 255});
    EXPECT_EQ(draws_, 1);
    // Opaque red replaces pixel 0 entirely, while pixel 1 keeps the drawn mark plus one.
    EXPECT_EQ(s->Pixels()[0], 0xff0000ffu);
    EXPECT_EQ(s->Pixels()[1], 0x10203001u);
}

}  // namespace
}  // namespace engine::paint
