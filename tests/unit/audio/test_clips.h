// Small hand-made clips and an offline render helper for the audio tests.
#pragma once
#include <memory>
#include <vector>

#include <gmock/gmock.h>

#include "platform/audio/mixer.h"

namespace sw::audio::testing {

// A clip whose left and right channels both carry `mono`.
inline ClipPtr MakeClip(const std::vector<float>& mono) {
    std::vector<float> stereo;
    for (float s : mono) stereo.insert(stereo.end(), {s, s});
    return std::make_shared<Clip>("test", stereo, kChannels);
}

// A mixed value equal to `v` but for the 16-bit rounding of the clips it came from.
inline auto Near(float v) {
    return ::testing::FloatNear(v, 2.f / 32768);
}

// n frames of one constant value.
inline ClipPtr Constant(float value, int frames) {
    return MakeClip(std::vector<float>(static_cast<std::size_t>(frames), value));
}

// 0, 0.001, 0.002, ...: every frame tells where in the clip it came from.
inline ClipPtr Ramp(int frames) {
    std::vector<float> v;
    for (int i = 0; i < frames; ++i) v.push_back(static_cast<float>(i) * 0.001f);
    return MakeClip(v);
}

// Renders n frames and gives the left channel.
inline std::vector<float> RenderLeft(Mixer& m, int frames) {
    std::vector<float> buf(static_cast<std::size_t>(frames) * kChannels);
    m.Render(buf.data(), frames);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) left.push_back(buf[static_cast<std::size_t>(i) * kChannels]);
    return left;
}

}  // namespace sw::audio::testing
