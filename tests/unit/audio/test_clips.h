// Small hand-made clips and an offline render helper for the audio tests.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

namespace sw::audio::testing {

// A clip whose left and right channels both carry `mono`.
inline ClipPtr MakeClip(const std::vector<float>& mono) {
    auto c = std::make_shared<Clip>();
    for (float s : mono) c->samples.insert(c->samples.end(), {s, s});
    return c;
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
