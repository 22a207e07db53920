// Sound clips: 16-bit PCM at the engine rate (stereo, or one channel for both sides), made from a
// WAV file or from a small JSON synthesiser recipe so the game ships its sounds as text.
//
// Recipe format (every key optional unless noted; unknown keys are errors, to catch typos):
//   wave      "sine" | "square" | "triangle" | "saw" | "noise"          default "sine"
//   seconds   length of the tone in seconds (needed unless "notes" or "layers" is given)
//   freq      pitch in Hz, or a note name such as "A4", "C#5", "Eb3"     default 440
//   freqEnd   pitch at the end of the tone: a linear sweep from freq    default freq
//   volume    peak amplitude, 0..1                                      default 0.5
//   attack    seconds from silence to peak                               default 0.005
//   decay     seconds from peak down to the sustain level               default 0
//   sustain   level held after the decay, 0..1 of the peak              default 1
//   release   seconds of fade-out at the end of every tone              default 0.01
//   noise     share of white noise mixed into the wave, 0..1            default 0
//   tremolo   {"rate": Hz, "depth": 0..1}: amplitude wobble, for alarms and buzzes
//   notes     [{"freq": 523.25 | "C5" | 0, "seconds": 0.25, "volume": 1, "freqEnd": ...}, ...]
//             a sequence played one after the other with the envelope above applied to each;
//             freq 0 (or "rest") is a rest; a note's volume scales the recipe's volume
//   layers    [recipe, ...]: mixed together (e.g. a melody over a bass line); the clip is as
//             long as the longest layer. Beside "layers" only "volume" (default 1 here, it
//             scales the mix) and "loop" may be given
//   loop      true for music and buzzing loops: a hint for whoever sets up the source playing it
// Example: {"wave": "square", "seconds": 0.15, "freq": 880, "freqEnd": 440, "volume": 0.3}
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sw::audio {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

namespace synth {
struct Program;
}

// Samples are held as 16 bits (half the memory of floats; far below anything a player hears)
// and mixed as floats: value / 32768.
constexpr float kFromPcm = 1.f / 32768;
int16_t ToPcm(float v);  // clamped to -1..1, rounded

class Clip {
  public:
    std::string name;
    int channels = kChannels;  // 1 (centred: played on both sides) or 2
    bool loop = false;         // the recipe's hint; the playing source decides

    Clip() = default;
    // A held sound from float samples in -1..1 (left, right, left, ... when stereo).
    Clip(std::string clipName, const std::vector<float>& samples, int channelCount);
    // A held sound from 16-bit samples.
    Clip(std::string clipName, std::vector<int16_t> samples, int channelCount);
    // A sound made from a recipe: a long one (music, loops) is made as it plays and never held
    // whole; a short one is synthesised the first time it is played, then held.
    Clip(std::string clipName, std::shared_ptr<const synth::Program> program);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    int64_t Frames() const;
    double Seconds() const { return static_cast<double>(Frames()) / kRate; }
    // Made as it plays: the mixer runs the recipe itself; Pcm() stays empty.
    bool Streamed() const { return streamed_; }
    const synth::Program* Recipe() const { return program_.get(); }
    // The held samples, synthesised on the first call for a short recipe (safe from any
    // thread; the mixer asks on the thread that starts the sound, never on the audio thread).
    const std::vector<int16_t>& Pcm() const;
    // The samples are in memory: held clips, and short recipes once played.
    bool Held() const { return !program_ || held_.load(std::memory_order_acquire); }
    // The memory the clip holds once played.
    std::size_t Bytes() const;
    // The whole sound as floats, as the mixer hears it (tests and tools; a streamed clip is
    // synthesised whole for this).
    std::vector<float> Samples() const;

  private:
    std::shared_ptr<const synth::Program> program_;
    bool streamed_ = false;
    mutable std::once_flag made_;
    mutable std::atomic<bool> held_{false};
    mutable std::vector<int16_t> pcm_;
};
using ClipPtr = std::shared_ptr<const Clip>;

// Recipes at least this long are made as they play: the music, the buzzing loops and the longer
// effects, which would each take a millisecond or more to make at once on their first play (ten
// times that on a slow phone) and hold 40 KB or more. Playing costs the audio thread about 15 ns
// a frame per layer.
constexpr double kStreamedSeconds = 0.5;

// Parses a recipe (synthesis waits for the first play). A malformed recipe logs one error line
// naming the clip and the fault, and gives nothing.
ClipPtr ClipFromRecipe(std::string_view json, const std::string& name);
// The longest WAV clip the game takes, in seconds: a sound file, not an album. A longer one
// (or one whose conversion would need more memory than that) is refused before it is read whole.
constexpr double kMaxWavSeconds = 600;

// Reads a WAV file of any format SDL understands and converts it to the engine format.
// Logs and gives nothing when the file is missing or unreadable.
ClipPtr ClipFromWav(const std::string& path, const std::string& name);

// The clip of that asset name (audio/<name>.json or audio/<name>.wav under the asset root),
// loaded once and then shared while anything holds it; of the clips nothing holds, the most
// recently asked for are kept up to a small budget (about 2 MB, counting what each holds once
// played), the rest loaded again when asked. Nothing (and a log line) when it is missing or
// malformed.
ClipPtr LoadClip(const std::string& name);
// Forgets the loaded clips (tests, or after changing the asset root).
void ClearClipCache();

}  // namespace sw::audio
