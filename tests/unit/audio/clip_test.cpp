#include "platform/audio/clip.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/synth.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace sw::audio {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A 16-bit PCM WAV written by hand, so the test does not trust SDL to write what it reads.
void WriteWav(const fs::path& path, int channels, int rate, const std::vector<int16_t>& samples) {
    std::ofstream f(path, std::ios::binary);
    // Writes the number's bytes as they lie in memory. WAV fields are little-endian, so this
    // expects a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The size counts everything after these first 8 bytes: 4 for WAVE, 24 for the format chunk
    // with its header and 8 for the data header make 36, then the samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second. Stereo at 44100 gives 44100 * 2 * 2 = 176400.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    f.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

class ClipFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        savedRoot_ = assets::Root();
        // The process id and test name keep tests that run at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() /
               ("sw-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Names of parameterized tests contain a slash, which adds a folder level, so missing
        // parents must be created too.
        fs::create_directories(dir_ / "audio");
        assets::SetRoot(dir_.string());
        // Cleared after the root changes, so that a clip of the same name loaded earlier is not
        // handed out in place of the new file.
        ClearClipCache();
        logFrom_ = logcfg::Count();
    }
    void TearDown() override {
        assets::SetRoot(savedRoot_);
        ClearClipCache();
        fs::remove_all(dir_);
    }
    fs::path Audio(const std::string& file) const { return dir_ / "audio" / file; }
    void WriteText(const std::string& file, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(Audio(file)) << text;
    }
    std::vector<std::string> NewLogLines() const { return logcfg::Since(logFrom_); }

    std::string savedRoot_;
    fs::path dir_;
    std::size_t logFrom_ = 0;
};

struct WavCase {
    const char* what;
    int channels;
    int rate;
    float left, right;  // the constant levels written
    int frames;         // frames written
};
class WavFormats : public ClipFiles, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavFormats, ConvertToStereoAtTheEngineRate) {
    const auto& c = GetParam();
    std::vector<int16_t> pcm;
    for (int i = 0; i < c.frames; ++i) {
        pcm.push_back(static_cast<int16_t>(c.left * 32767));
        // Stereo samples alternate left and right, while a mono file has one per frame.
        if (c.channels == 2) pcm.push_back(static_cast<int16_t>(c.right * 32767));
    }
    WriteWav(Audio("tone.wav"), c.channels, c.rate, pcm);
    auto clip = ClipFromWav(Audio("tone.wav").string(), "tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "tone");
    // The duration stays the same and the frame count follows the rate: 2205 frames at 22050 are
    // 0.1 s, or 4410 frames at 44100. The check allows 1 percent plus 2 frames, here about 46, for
    // what resampling may add or lose at the ends.
    const double expected = static_cast<double>(c.frames) * kRate / c.rate;
    EXPECT_NEAR(static_cast<double>(clip->Frames()), expected, expected * 0.01 + 2);
    // Halved in frames and only then multiplied by the channel count, so the index always falls on
    // a left sample. The middle of the clip is away from any resampling effects at its ends.
    const auto mid = static_cast<std::size_t>(clip->Frames() / 2) * kChannels;
    EXPECT_NEAR(clip->Samples()[mid], c.left, 0.01);
    EXPECT_NEAR(clip->Samples()[mid + 1], c.right, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Files, WavFormats,
                         ::testing::Values(WavCase{"mono22k", 1, 22050, 0.5f, 0.5f, 2205},
                                           WavCase{"stereo44k", 2, 44100, 0.5f, -0.25f, 4410}),
                         [](const auto& p) { return std::string(p.param.what); });

// Damaged WAV headers: a file is read no further than its bytes go, and a clip longer than the
// game takes is refused before it is converted (a rate of one frame a second made each byte of
// a few kilobytes tens of thousands; a data chunk's stated length had SDL ask for gigabytes).
struct DamagedWav {
    const char* what;
    int rate;
    int frames;             // frames written (mono, 16 bits)
    std::uint32_t claimed;  // the data chunk's stated length, 0 for the true one
    double seconds;         // of the clip, or -1 for none
    const char* says;       // in the error line
};

class DamagedWavs : public ClipFiles, public ::testing::WithParamInterface<DamagedWav> {};

TEST_P(DamagedWavs, AreReadAsFarAsTheyGoOrRefused) {
    const auto& c = GetParam();
    WriteWav(Audio("d.wav"), 1, c.rate, std::vector<int16_t>(static_cast<std::size_t>(c.frames), 1000));
    if (c.claimed) {
        std::fstream f(Audio("d.wav"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.write(reinterpret_cast<const char*>(&c.claimed), 4);
    }
    auto clip = ClipFromWav(Audio("d.wav").string(), "d");
    if (c.seconds < 0) {
        EXPECT_EQ(clip, nullptr);
        ASSERT_EQ(NewLogLines().size(), 1u);
        EXPECT_THAT(NewLogLines()[0], HasSubstr(c.says));
        return;
    }
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Seconds(), c.seconds, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWavs,
    ::testing::Values(DamagedWav{"DataLongerThanTheFile", 44100, 441, 0x7fffff00u, 0.01, ""},
                      DamagedWav{"OneFrameASecond", 1, 700, 0, -1, "700 s long, more than the 600"},
                      DamagedWav{"SlowButShort", 10, 300, 0, 30, ""}),
    [](const auto& p) { return std::string(p.param.what); });

// A file that begins at its format (its RIFF header cut off) and claims 4 GB of data: SDL reads
// such a layout and would ask for all of it.
TEST_F(ClipFiles, AWavWithoutItsRiffHeaderIsRefused) {
    WriteWav(Audio("cut.wav"), 1, 44100, std::vector<int16_t>(441, 1000));
    std::string bytes;
    {
        std::ifstream in(Audio("cut.wav"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bytes.replace(40, 4, "\xff\xff\xff\xff");
    WriteText("cut.wav", bytes.substr(8));
    EXPECT_EQ(ClipFromWav(Audio("cut.wav").string(), "cut"), nullptr);
    auto lines = NewLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("not a WAV file"));
}

TEST_F(ClipFiles, UnreadableWavLogsAndGivesNothing) {
    WriteText("junk.wav", "this is not a wav file at all");
    EXPECT_EQ(ClipFromWav(Audio("junk.wav").string(), "junk"), nullptr);
    EXPECT_EQ(ClipFromWav(Audio("absent.wav").string(), "absent"), nullptr);
    auto lines = NewLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr("error: Clip.wav: 'junk'"));
    EXPECT_THAT(lines[1], HasSubstr("error: Clip.wav: 'absent'"));
}

TEST_F(ClipFiles, LoadClipFindsRecipesAndWavsAndSharesThem) {
    WriteText("beep.json", R"({"seconds": 0.1, "loop": true})");
    WriteWav(Audio("thud.wav"), 1, 44100, std::vector<int16_t>(441, 1000));
    auto beep = LoadClip("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->name, "beep");
    EXPECT_EQ(beep->Frames(), 4410);
    EXPECT_TRUE(beep->loop);
    // Compares pointers: a second load has to return the same object, not an equal copy.
    EXPECT_EQ(LoadClip("beep"), beep);
    auto thud = LoadClip("thud");
    ASSERT_NE(thud, nullptr);
    EXPECT_EQ(thud->Frames(), 441);
    EXPECT_TRUE(NewLogLines().empty());

    ClearClipCache();
    // beep still holds the old clip here, so the new one cannot happen to get the same address.
    EXPECT_NE(LoadClip("beep"), beep);
}

TEST_F(ClipFiles, ClipsNothingHoldsAreKeptOnlyUpToABudget) {
    // Stereo 16-bit clips of 4 bytes a frame: 0.1 s is 17 KB, 5 s 0.88 MB, 15 s 2.6 MB; the
    // budget is 2 MB.
    auto wav = [&](const std::string& name, double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        WriteWav(Audio(name + ".wav"), 2, kRate, std::vector<int16_t>(2 * frames, 100));
    };
    wav("short", 0.1);
    wav("long", 15);
    for (int i = 0; i < 3; ++i) wav("mid-" + std::to_string(i), 5);
    // Weak pointers let the test see what the cache keeps without keeping it alive itself.
    std::weak_ptr<const Clip> shortOne = LoadClip("short");
    std::weak_ptr<const Clip> longOne = LoadClip("long");
    EXPECT_FALSE(shortOne.expired()) << "a small clip is kept for the next time it is asked for";
    EXPECT_TRUE(longOne.expired()) << "a clip over the budget is kept only by those holding it";
    {
        auto held = LoadClip("long");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(LoadClip("long"), held) << "shared while held";
    }
    // Past the budget the clips asked for least recently go first.
    std::weak_ptr<const Clip> mid[3];
    // Each of these takes 5 * 44100 * 4 = 882000 bytes. Two of them and the short clip fit in the
    // budget, but the third does not, so the two oldest, short and mid-0, have to go.
    for (int i = 0; i < 3; ++i) mid[i] = LoadClip("mid-" + std::to_string(i));
    EXPECT_TRUE(shortOne.expired());
    EXPECT_TRUE(mid[0].expired());
    EXPECT_FALSE(mid[1].expired());
    EXPECT_FALSE(mid[2].expired());
    // Asking again marks a clip as used: the next one past the budget pushes out another.
    EXPECT_EQ(LoadClip("mid-1"), mid[1].lock());
    // mid-1 was asked for just before this, which leaves mid-2 as the one least recently used.
    std::weak_ptr<const Clip> again = LoadClip("mid-0");
    EXPECT_FALSE(mid[1].expired());
    EXPECT_TRUE(mid[2].expired());
    EXPECT_FALSE(again.expired());

    // A track made as it plays holds only its recipe and pushes nothing out; a short recipe
    // counts what it will hold once played, before it is played (the budget stays true).
    WriteText("tune.json", R"({"seconds": 30, "loop": true})");
    WriteText("chirp.json", R"({"seconds": 0.25})");
    std::weak_ptr<const Clip> tune = LoadClip("tune");
    ASSERT_FALSE(tune.expired());
    EXPECT_TRUE(tune.lock()->Streamed());
    // Held whole, 30 s at 44100 frames and two bytes each would take about 2.6 MB, more than the
    // entire budget.
    EXPECT_LT(tune.lock()->Bytes(), 1024u);
    EXPECT_FALSE(mid[1].expired());
    EXPECT_FALSE(again.expired());
    auto chirp = LoadClip("chirp");
    ASSERT_NE(chirp, nullptr);
    EXPECT_FALSE(chirp->Streamed());
    EXPECT_FALSE(chirp->Held());
    // A quarter of a second is 11025 frames at two bytes each, counted on top of the recipe
    // although nothing has been rendered yet.
    EXPECT_EQ(chirp->Bytes(), std::size_t{11025} * 2 + chirp->Recipe()->Bytes());
}

TEST_F(ClipFiles, LoadClipOfAMissingOrBrokenAssetLogsAndGivesNothing) {
    WriteText("bad.json", R"({"wave": "kazoo", "seconds": 1})");
    EXPECT_EQ(LoadClip("nothing-here"), nullptr);
    EXPECT_EQ(LoadClip("bad"), nullptr);
    auto lines = NewLogLines();
    // One line for each failed load, in order. The recipe's line names the faulty field, not just
    // the clip.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr("error: Clip.Load: no clip named 'nothing-here'"));
    EXPECT_THAT(lines[1], HasSubstr("error: Clip.recipe: 'bad': 'wave' must be one of"));
}

// The game's own recipes: each must load cleanly and stay within full scale.
class GameAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* root = std::getenv("SW_ASSETS");
        ASSERT_NE(root, nullptr) << "SW_ASSETS names the game's asset folder (ctest sets it)";
        savedRoot_ = assets::Root();
        assets::SetRoot(root);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at the missing variable. savedRoot_ is then still
        // empty and the root was never changed.
        if (!savedRoot_.empty()) assets::SetRoot(savedRoot_);
    }
    std::string savedRoot_;
};
class ShippedClips : public GameAssets, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedClips, LoadWithoutErrors) {
    // Remembered so that a failure prints only the lines logged by this load.
    auto from = logcfg::Count();
    auto clip = LoadClip(GetParam());
    ASSERT_NE(clip, nullptr) << ::testing::PrintToString(logcfg::Since(from));
    EXPECT_GT(clip->Frames(), 0);
    float peak = 0;
    // Takes the absolute value, because a wave can reach its peak on the negative side.
    for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.02f) << "audible";
    EXPECT_LT(peak, 1.f) << "headroom left for mixing";
}

INSTANTIATE_TEST_SUITE_P(Game, ShippedClips,
                         ::testing::Values("music-0", "music-1", "click", "setting-click", "reveal",
                                           "drop", "fire", "level-finish", "type", "bp-beep",
                                           "bp-alarm", "stitch", "knife", "weld", "bp-heart",
                                           "wipe", "dead", "particle-mix", "particle-sparkle",
                                           "particle-bubble", "particle-splash"),
                         [](const auto& p) {
                             std::string n = p.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so setting-click becomes setting_click.
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST_F(GameAssets, MusicLoopsForEightToSixteenSecondsAndBuzzesLoop) {
    for (const char* name : {"music-0", "music-1"}) {
        auto clip = LoadClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_TRUE(clip->loop) << name;
        EXPECT_TRUE(clip->Streamed()) << name << " is made as it plays, never held whole";
        EXPECT_GE(clip->Seconds(), 8.0) << name;
        EXPECT_LE(clip->Seconds(), 16.0) << name;
    }
    for (const char* name : {"weld", "fire"}) {
        auto clip = LoadClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_TRUE(clip->loop) << name;
        EXPECT_TRUE(clip->Streamed()) << name;
    }
}

}  // namespace
}  // namespace sw::audio
