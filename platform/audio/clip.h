// Sound clips: float PCM at the engine rate (stereo, or one channel for both sides), made from a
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
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw::audio {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

struct Clip {
    std::string name;
    // Stereo: left, right, left, right, ...; one channel (the synthesiser's sounds, which are
    // centred): one value per frame, played on both sides, in half the memory.
    std::vector<float> samples;
    int channels = kChannels;  // 1 or 2
    bool loop = false;         // the recipe's hint; the playing source decides

    int64_t Frames() const { return static_cast<int64_t>(samples.size()) / channels; }
    double Seconds() const { return static_cast<double>(Frames()) / kRate; }
};
using ClipPtr = std::shared_ptr<const Clip>;

// Synthesises a recipe. A malformed recipe logs one error line naming the clip and the fault,
// and gives nothing.
ClipPtr ClipFromRecipe(std::string_view json, const std::string& name);
// Reads a WAV file of any format SDL understands and converts it to the engine format.
// Logs and gives nothing when the file is missing or unreadable.
ClipPtr ClipFromWav(const std::string& path, const std::string& name);

// The clip of that asset name (audio/<name>.json or audio/<name>.wav under the asset root),
// loaded once and then shared while anything holds it; of the clips nothing holds, the most
// recently asked for are kept up to a small budget (about 2 MB), the rest loaded again when
// asked. Nothing (and a log line) when it is missing or malformed.
ClipPtr LoadClip(const std::string& name);
// Forgets the loaded clips (tests, or after changing the asset root).
void ClearClipCache();

}  // namespace sw::audio
