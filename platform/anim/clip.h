// Animation clips: keyframed curves read from assets/anim/NAME.json (format in
// assets/anim/README.md). Each curve drives one property of the animated object or of a
// descendant named by a path relative to it ("" is the object itself).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sw::anim {

enum class ClipProperty {
    PositionX, PositionY, PositionZ,  // local position
    ScaleX, ScaleY, ScaleZ,           // local scale
    RotationZ,                        // local rotation about z, degrees
    Alpha,                            // group alpha
    Active,                           // active flag (always stepped: value >= 0.5 is on)
    ColorR, ColorG, ColorB, ColorA,   // image colour
};

struct Key {
    float time;
    float value;
};

struct Curve {
    std::string path;
    ClipProperty property;
    bool step = false;  // hold each key's value until the next key
    std::vector<Key> keys;  // at least one, times ascending

    float Sample(float t) const;
};

struct Clip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<Curve> curves;
};

// Parses a clip from its file text; on failure returns nullptr and sets `error`.
std::shared_ptr<const Clip> ParseClip(const std::string& name, const std::string& text, std::string& error);
// The clip in that file, read once per file and kept. A file that is missing or malformed
// gets one error line (naming the file and what is wrong) and gives nullptr.
std::shared_ptr<const Clip> LoadClip(const std::string& name, const std::string& path);

}  // namespace sw::anim
