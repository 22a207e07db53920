/*
 * Follows a JSON recipe from text to sound. ClipFromRecipe turns the text into a clip, whose
 * samples are then read whole through Samples() or pulled through a Mixer and Source. Small
 * helpers measure pitch and peak level over a stretch of frames, so most expectations are
 * properties of the sound and not stored waveforms. Long tracks are rendered in pieces and
 * compared frame by frame with the whole, while a short sound must be made at its first Play and
 * then held in 16 bits. Malformed recipes must give no clip and exactly one log line.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/clip.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace sw::audio {
namespace {
using ::testing::HasSubstr;

ClipPtr Make(const std::string& json) {
    return ClipFromRecipe(json, "test");
}

// Copies the first channel of the frames from `from` up to but not including `to`; a negative `to`
// means the end of the clip. Positions are frames, so the index is multiplied by the channel
// count.
std::vector<float> Left(const Clip& c, int64_t from = 0, int64_t to = -1) {
    if (to < 0) to = c.Frames();
    const std::vector<float> all = c.Samples();
    std::vector<float> v;
    for (int64_t i = from; i < to; ++i) v.push_back(all[static_cast<std::size_t>(i * c.channels)]);
    return v;
}

// Rising zero crossings per second: the pitch of a clean periodic wave.
double Pitch(const std::vector<float>& s) {
    int rises = 0;
    // A wave that starts at or above zero has no counted rise at its first sample: a 441 Hz sine
    // over one second gives 440. Callers therefore need a tolerance of at least one crossing,
    // which is worth 1 Hz over a second but 10 Hz over a tenth of one.
    for (std::size_t i = 1; i < s.size(); ++i) rises += s[i - 1] < 0 && s[i] >= 0;
    return rises * static_cast<double>(kRate) / static_cast<double>(s.size());
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

struct LengthCase {
    const char* recipe;
    int64_t frames;
};
class RecipeLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RecipeLength, MatchesTheSecondsGiven) {
    auto clip = Make(GetParam().recipe);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frames(), GetParam().frames);
}

// At 44100 frames a second 0.2 seconds is 8820 frames. Notes follow one another and a rest takes
// its time too, so 0.25 + 0.5 seconds give 33075. Layers sound together, so the longest decides:
// 0.3 seconds, 13230 frames, not the sum of both.
INSTANTIATE_TEST_SUITE_P(
    Recipes, RecipeLength,
    ::testing::Values(
        LengthCase{R"({"seconds": 0.2})", 8820},
        LengthCase{R"({"wave": "noise", "seconds": 0.05})", 2205},
        LengthCase{R"({"notes": [{"freq": "C5", "seconds": 0.25}, {"freq": 0, "seconds": 0.5}]})",
                   33075},
        LengthCase{
            R"({"layers": [{"seconds": 0.1}, {"wave": "saw", "notes": [{"seconds": 0.3}]}]})",
            13230}));

struct PitchCase {
    const char* wave;
    const char* freq;  // as written in the recipe
    double hz;
};
class RecipePitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(RecipePitch, SoundsAtTheFrequencyAsked) {
    const auto& c = GetParam();
    // Doubled braces are fmt's way to write a literal brace. The frequency is pasted in unquoted,
    // so a number stays a JSON number and a note name has to bring its own quotes.
    auto clip = Make(
        fmt::format(R"({{"wave": "{}", "freq": {}, "seconds": 1, "volume": 1}})", c.wave, c.freq));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(Pitch(Left(*clip)), c.hz, 2.0);
}

// Note names are tuned from A4 = 440 Hz in equal semitones: C5 is 3 above, 440 * 2^(3/12) =
// 523.25; F#3 is 15 below, 185.0; Bb2 is 23 below, 116.54. Both sharps and flats are covered.
INSTANTIATE_TEST_SUITE_P(
    Waves, RecipePitch,
    ::testing::Values(PitchCase{"sine", "441", 441}, PitchCase{"square", "220", 220},
                      PitchCase{"triangle", "100", 100}, PitchCase{"saw", "300", 300},
                      PitchCase{"sine", "\"A4\"", 440}, PitchCase{"sine", "\"C5\"", 523.25},
                      PitchCase{"sine", "\"F#3\"", 185.0}, PitchCase{"sine", "\"Bb2\"", 116.54}));

TEST(Recipe, SweepRisesFromFreqToFreqEnd) {
    auto clip = Make(R"({"freq": 200, "freqEnd": 800, "seconds": 1})");
    ASSERT_NE(clip, nullptr);
    // A sweep that is linear in time goes from 200 to 260 Hz in its first tenth, 230 on average,
    // and from 740 to 800 in its last, 770 on average. One crossing counts as 10 Hz in so short a
    // stretch, so the tolerance is two crossings.
    EXPECT_NEAR(Pitch(Left(*clip, 0, kRate / 10)), 230, 20);
    EXPECT_NEAR(Pitch(Left(*clip, kRate * 9 / 10, kRate)), 770, 20);
}

TEST(Recipe, VolumeSetsThePeakAndBothChannelsAgree) {
    auto clip = Make(R"({"seconds": 0.1, "volume": 0.3})");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(Peak(Left(*clip)), 0.3f, 0.005f);
    EXPECT_EQ(clip->Frames(), kRate / 10);
    // Held once, as one channel; what the mixer makes of it is the same on both sides.
    ASSERT_EQ(clip->channels, 1);
    Mixer mixer;
    Source src(mixer);
    src.PlayOneShot(clip);
    std::vector<float> out(static_cast<std::size_t>(clip->Frames()) * kChannels);
    mixer.Render(out.data(), clip->Frames());
    const std::vector<float> held = clip->Samples();
    for (int64_t i = 0; i < clip->Frames(); ++i) {
        ASSERT_EQ(out[i * 2], out[i * 2 + 1]) << "frame " << i;
        // Compared exactly: a single voice at full volume must pass through the mixer without any
        // change to its samples.
        ASSERT_EQ(out[i * 2], held[i]) << "frame " << i;
    }
}

// A square wave sits at its full level all the time, so the peak of a stretch is the envelope
// itself. The attack reaches about 0.1 after 0.01 seconds and 1 at 0.1; the decay ends at 0.2 on
// the sustain level 0.5. The release takes the last 0.2 seconds, 8820 frames, so 100 frames before
// the end about 0.5 * 100 / 8820 = 0.006 is left.
TEST(Recipe, EnvelopeFadesInAndOut) {
    auto clip = Make(R"({"wave": "square", "seconds": 1, "volume": 1, "attack": 0.1,
                         "decay": 0.1, "sustain": 0.5, "release": 0.2})");
    ASSERT_NE(clip, nullptr);
    EXPECT_LT(Peak(Left(*clip, 0, kRate / 100)), 0.11f);                          // rising
    EXPECT_NEAR(Peak(Left(*clip, kRate * 95 / 1000, kRate / 10)), 1.f, 0.06f);    // top of attack
    EXPECT_NEAR(Peak(Left(*clip, kRate * 3 / 10, kRate * 4 / 10)), 0.5f, 0.01f);  // sustain
    EXPECT_LT(Peak(Left(*clip, clip->Frames() - 100, clip->Frames())), 0.01f);    // released
}

TEST(Recipe, RestsAreSilent) {
    auto clip = Make(R"({"notes": [{"freq": 440, "seconds": 0.1}, {"freq": "rest", "seconds": 0.1},
                                   {"freq": 0, "seconds": 0.1}]})");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(Peak(Left(*clip, 0, kRate / 10)), 0.4f);
    // Compared with exactly 0: a rest, written as "rest" or as frequency 0, must leave nothing
    // behind from the note before it.
    EXPECT_EQ(Peak(Left(*clip, kRate / 10, clip->Frames())), 0.f);
}

TEST(Recipe, NoteVolumeScalesThatNote) {
    auto clip =
        Make(R"({"volume": 0.8, "notes": [{"seconds": 0.1}, {"seconds": 0.1, "volume": 0.5}]})");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(Peak(Left(*clip, 0, kRate / 10)), 0.8f, 0.01f);
    // The note's volume multiplies the recipe's: 0.8 * 0.5 = 0.4. The first note gives none and
    // keeps 0.8.
    EXPECT_NEAR(Peak(Left(*clip, kRate / 10, clip->Frames())), 0.4f, 0.01f);
}

TEST(Recipe, NoiseIsTheSameEveryTimeAndFillsTheClip) {
    const char* r = R"({"wave": "noise", "seconds": 0.1, "volume": 1})";
    auto a = Make(r), b = Make(r);
    ASSERT_NE(a, nullptr);
    // Two clips made separately must match sample for sample, so the noise cannot depend on what
    // was made before. The rendering of long tracks in pieces relies on the same repeatability.
    EXPECT_EQ(a->Samples(), b->Samples());
    EXPECT_GT(Peak(Left(*a, kRate / 20, kRate / 10)), 0.5f);
    // Pitch serves as a noise detector here. Without noise a 100 Hz wave crosses zero about ten
    // times in 0.1 seconds; mixed-in noise adds many more crossings, which push the figure past
    // 1000.
    EXPECT_LT(Pitch(Left(*Make(R"({"freq": 100, "seconds": 0.1, "noise": 0})"))), 110);
    EXPECT_GT(Pitch(Left(*Make(R"({"freq": 100, "seconds": 0.1, "noise": 0.8})"))), 1000);
}

TEST(Recipe, TremoloWobblesTheLoudness) {
    auto clip = Make(
        R"({"wave": "square", "seconds": 1, "volume": 1, "tremolo": {"rate": 4, "depth": 1}})");
    ASSERT_NE(clip, nullptr);
    // Full depth: silent where the wobble peaks (1/16 s), full where it dips (3/16 s).
    EXPECT_LT(Peak(Left(*clip, kRate / 16 - 50, kRate / 16 + 50)), 0.01f);
    EXPECT_GT(Peak(Left(*clip, kRate * 3 / 16 - 50, kRate * 3 / 16 + 50)), 0.99f);
}

TEST(Recipe, LayersAddUpAndOuterVolumeScales) {
    auto one =
        Make(R"({"wave": "square", "seconds": 0.1, "volume": 0.25, "attack": 0, "release": 0})");
    auto two = Make(R"({"volume": 0.5, "layers": [
        {"wave": "square", "seconds": 0.1, "volume": 0.25, "attack": 0, "release": 0},
        {"wave": "square", "seconds": 0.1, "volume": 0.25, "attack": 0, "release": 0}]})");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // (0.25 + 0.25) * 0.5 is 0.25 again. Every factor is a power of two, so floats lose nothing
    // and the samples can be compared for equality.
    EXPECT_EQ(one->Samples(), two->Samples());
}

TEST(Recipe, EveryNoteStartsAtTheStartOfItsWave) {
    // A square wave's first half is high: a note cut mid-period must not pass its phase on.
    auto clip = Make(R"({"wave": "square", "volume": 1, "attack": 0, "release": 0,
        "notes": [{"freq": 100, "seconds": 0.015}, {"freq": 100, "seconds": 0.01}]})");
    ASSERT_NE(clip, nullptr);
    // The first note lasts 0.015 seconds, one and a half periods, so a phase carried over would
    // start the second note in the low half. The note boundary falls at 661.5 frames and the
    // window starts at 661; that frame is still in the first note's high half, so the check holds
    // whichever way the boundary is rounded.
    const auto second = Left(*clip, kRate * 15 / 1000, kRate * 15 / 1000 + 3);
    EXPECT_THAT(second, ::testing::Each(::testing::Gt(0.99f)));
}

TEST(Recipe, LoopFlagIsRead) {
    EXPECT_TRUE(Make(R"({"seconds": 0.1, "loop": true})")->loop);
    EXPECT_FALSE(Make(R"({"seconds": 0.1})")->loop);
}

// A track long enough to be made as it plays, with what carries state from one piece to the
// next: a sweep, rests, notes cut at odd frames, noise (the generator's state), tremolo (the
// clock) and two layers of different lengths under an outer volume.
constexpr const char* kTrack = R"({"loop": true, "volume": 0.9, "layers": [
    {"wave": "triangle", "volume": 0.4, "attack": 0.01, "decay": 0.05, "sustain": 0.6,
     "notes": [{"freq": "C5", "seconds": 0.2001}, {"freq": "rest", "seconds": 0.1},
               {"freq": 300, "freqEnd": 900, "seconds": 1.3333}, {"freq": "G4", "seconds": 2.5}]},
    {"wave": "square", "volume": 0.3, "noise": 0.3, "tremolo": {"rate": 3, "depth": 0.5},
     "notes": [{"freq": "C3", "seconds": 1.7}, {"freq": 0, "seconds": 0.3},
               {"freq": "G2", "seconds": 1.9}]},
    {"wave": "noise", "volume": 0.2, "seconds": 0.77}]})";

// How a player's device takes a track: `pieces` frames at a time in turn, the ones marked
// muted only moved on (a muted source, or no device yet).
struct StreamCase {
    // Used unchanged as the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    std::vector<int> pieces;
    std::vector<bool> muted;  // per piece, repeating; empty: none
};
class StreamedTrack : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamedTrack, GivesTheSamplesOfTheWholeTrackRoundTheLoop) {
    auto clip = Make(kTrack);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->Streamed());
    // The reference: the whole track made in one go, one channel, so a frame number is also an
    // index into it.
    const std::vector<float> whole = clip->Samples();
    const int64_t len = clip->Frames();
    ASSERT_EQ(static_cast<int64_t>(whole.size()), len);
    Mixer mixer;
    Source src(mixer);
    src.SetClip(clip);
    src.SetLoop(true);
    src.Play();
    const auto& c = GetParam();
    int64_t at = 0, checked = 0;
    std::vector<float> out;
    // Runs to one and a half lengths. The track is about 4.13 seconds, some 182000 frames, so the
    // single piece of 300000 frames crosses the seam inside one Render call.
    for (std::size_t k = 0; at < len + len / 2; ++k) {  // on past the seam
        const int n = c.pieces[k % c.pieces.size()];
        const bool muted = !c.muted.empty() && c.muted[k % c.muted.size()];
        src.SetMute(muted);
        out.assign(static_cast<std::size_t>(n) * kChannels, 0.f);
        mixer.Render(out.data(), n);
        // Muted pieces are not compared, but `at` still moves past them. If muting left the notes,
        // the noise or the tremolo behind, the next audible piece would differ from the reference.
        for (int i = 0; i < n && !muted; ++i, ++checked) {
            const float want = whole[static_cast<std::size_t>((at + i) % len)];
            ASSERT_EQ(out[static_cast<std::size_t>(i) * 2], want) << "frame " << at + i;
            ASSERT_EQ(out[static_cast<std::size_t>(i) * 2 + 1], want) << "frame " << at + i;
        }
        at += n;
    }
    // Guards against a case that passes because nearly everything was muted. In "mostly_muted" one
    // piece in three is heard, about half a track length in all.
    EXPECT_GT(checked, len / 4);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_DOUBLE_EQ(src.Time(), static_cast<double>(at % len) / kRate);
    EXPECT_TRUE(clip->Pcm().empty()) << "a streamed track is never held whole";
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, StreamedTrack,
    ::testing::Values(StreamCase{"device_callbacks", {1024}, {}},
                      StreamCase{"odd_sizes", {1, 7, 255, 256, 257, 4409, 3}, {}},
                      StreamCase{"one_long_piece", {300000}, {}},
                      StreamCase{"muted_now_and_then", {735, 1024, 333}, {false, true}},
                      StreamCase{"mostly_muted", {1000, 97}, {true, true, false}}),
    [](const auto& p) { return std::string(p.param.what); });

// Ten frames more than the clip holds are asked for, so the last real sample and the silence after
// it come out of the same Render. A track may be streamed without looping.
TEST(StreamedTrack, WithoutLoopEndsAtItsLastFrame) {
    auto clip = Make(R"({"wave": "saw", "freq": 220, "seconds": 4.5})");
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->Streamed());
    const std::vector<float> whole = clip->Samples();
    Mixer mixer;
    Source src(mixer);
    src.PlayOneShot(clip);
    const auto len = static_cast<int>(clip->Frames());
    std::vector<float> out(static_cast<std::size_t>(len + 10) * kChannels);
    mixer.Render(out.data(), len + 10);
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(out[static_cast<std::size_t>(len - 1) * 2], whole.back());
    for (int i = len; i < len + 10; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i) * 2], 0.f);
}

TEST(Recipe, AShortSoundIsMadeWhenFirstPlayedThenHeldIn16Bits) {
    auto clip = Make(R"({"wave": "square", "freq": 880, "seconds": 0.2, "volume": 0.7})");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->Streamed());
    EXPECT_FALSE(clip->Held()) << "nothing synthesised before it is played";
    Mixer mixer;
    Source src(mixer);
    src.SetClip(clip);
    EXPECT_FALSE(clip->Held()) << "assigning is not playing";
    src.Play();
    // Already held before any Render: the sound is made inside Play, on the calling thread.
    EXPECT_TRUE(clip->Held());
    EXPECT_EQ(clip->Pcm().size(), static_cast<std::size_t>(clip->Frames()));
    // Two bytes for each 16-bit sample, plus the recipe, which the clip keeps.
    EXPECT_EQ(clip->Bytes(), clip->Pcm().size() * 2 + clip->Recipe()->Bytes());
    // The stored sound is the streamed one within 16-bit rounding, both at full loudness.
    const std::vector<float> held = clip->Samples();
    synth::Cursor whole;
    // The cursor renders the same recipe straight to floats, giving the exact values from which
    // the held ones were rounded.
    whole.Start(clip->Recipe());
    std::vector<float> exact(held.size());
    whole.Render(exact.data(), static_cast<int64_t>(exact.size()));
    float worst = 0;
    for (std::size_t i = 0; i < held.size(); ++i)
        worst = std::max(worst, std::abs(held[i] - exact[i]));
    // Rounding to the nearest 16-bit step of 1/32768 can be off by half a step at most; cutting
    // off instead of rounding could miss by almost a whole one.
    EXPECT_LE(worst, 0.5f / 32768);
    EXPECT_NEAR(Peak(held), 0.7f, 1e-4f);
}

// A recipe that must be refused, and a part of the log line that must say why.
struct BadRecipe {
    const char* recipe;
    const char* reason;
};
class RecipeError : public ::testing::TestWithParam<BadRecipe> {};

// Exactly one line means that checking ends at the first problem found, and a fault in any layer
// or note refuses the whole recipe. The name given to ClipFromRecipe has to appear, so the log
// tells which clip is broken.
TEST_P(RecipeError, LogsOneClearLineAndGivesNoClip) {
    auto from = logcfg::Count();
    EXPECT_EQ(ClipFromRecipe(GetParam().recipe, "broken"), nullptr);
    auto lines = logcfg::Since(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("error: Clip.recipe: 'broken': "));
    EXPECT_THAT(lines[0], HasSubstr(GetParam().reason));
}

// Several cases pass one limit to reach another. Two notes of 40 seconds are each allowed but add
// up to 80, over 60. Three layers of 50 are each allowed but total 150, over 120. Two layers of
// 120 already fail on the limit of 60 for a single length, so that message must come and not the
// one about the total. Unknown keys are refused, so a typing slip such as 'frq' is reported
// instead of silently ignored.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RecipeError,
    ::testing::Values(
        BadRecipe{R"({"seconds": 0.1,)", "not valid JSON"},
        BadRecipe{R"([1, 2])", "must be a JSON object"},
        BadRecipe{R"({"wave": "organ", "seconds": 1})", "'wave' must be one of"},
        BadRecipe{R"({"wave": 3, "seconds": 1})", "'wave' must be one of"},
        BadRecipe{R"({"freq": 440})", "needs 'seconds' or 'notes'"},
        BadRecipe{R"({"seconds": -1})", "'seconds' is -1"},
        BadRecipe{R"({"seconds": "long"})", "'seconds' must be a number"},
        BadRecipe{R"({"seconds": 500})", "'seconds' is 500"},
        BadRecipe{R"({"seconds": 1, "volume": 2})", "'volume' is 2"},
        BadRecipe{R"({"seconds": 1, "frq": 2})", "unknown key 'frq'"},
        BadRecipe{R"({"seconds": 1, "freq": "H4"})", "bad note name 'H4'"},
        BadRecipe{R"({"seconds": 1, "freq": "C#"})", "bad note name 'C#'"},
        BadRecipe{R"({"seconds": 1, "loop": "yes"})", "'loop' must be true or false"},
        BadRecipe{R"({"seconds": 1, "tremolo": 5})", "'tremolo' must be a JSON object"},
        BadRecipe{R"({"notes": []})", "'notes' must be a non-empty array"},
        BadRecipe{R"({"notes": [{"freq": 440}]})", "a note needs 'seconds'"},
        BadRecipe{R"({"notes": [{"seconds": 1, "pitch": 3}]})", "a note has unknown key 'pitch'"},
        BadRecipe{R"({"seconds": 1, "notes": [{"seconds": 1}]})", "either 'seconds' or 'notes'"},
        BadRecipe{R"({"notes": [{"seconds": 40}, {"seconds": 40}]})", "longer than 60 seconds"},
        BadRecipe{R"({"layers": {}})", "'layers' must be a non-empty array"},
        BadRecipe{
            R"({"layers": [{"wave": "noise", "seconds": 120}, {"wave": "noise", "seconds": 120}]})",
            "'seconds' is 120 but must lie in 0.001..60"},
        BadRecipe{R"({"layers": [{"seconds": 1}, {"seconds": 1}, {"seconds": 1}, {"seconds": 1},
                                {"seconds": 1}, {"seconds": 1}, {"seconds": 1}, {"seconds": 1},
                                {"seconds": 1}]})",
                  "9 layers; a recipe may mix at most 8"},
        BadRecipe{R"({"layers": [{"seconds": 50}, {"seconds": 50}, {"seconds": 50}]})",
                  "its layers add up to 150 seconds; at most 120 in all"},
        BadRecipe{R"({"layers": [{"seconds": 1}], "wave": "saw"})", "unknown key 'wave'"},
        BadRecipe{R"({"layers": [{"seconds": 1}, {"wave": "x", "seconds": 1}]})",
                  "'wave' must be"}));

}  // namespace
}  // namespace sw::audio
