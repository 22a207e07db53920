// Where the game's files live and how asset names map to them. Asset names are written in
// scene files without folder or extension: picture "patient-0" is art/patient-0.svg (or .png),
// clip "click" is audio/click.json (a synthesiser recipe) or audio/click.wav, animation clip
// "DoorOpen" is anim/DoorOpen.json.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

enum class AssetKind { Picture, Clip, AnimClip, Prefab, Scene };

namespace assets {
// The folder holding scenes/, prefabs/, art/, anim/, audio/.
void SetRoot(const std::string& dir);
const std::string& Root();
// A further folder of the same layout, searched after the root (test fixtures).
void AddRoot(const std::string& dir);
// Full path of an asset, or nothing when no file of that name and kind exists.
std::optional<std::string> Find(AssetKind kind, const std::string& name);
// The folders are a package that cannot change while the game runs (the browser page's): Find
// then remembers each answer instead of asking the file system again, where every question costs
// the page's script a walk along the path. A new root forgets them.
void SetPackaged(bool packaged);
}  // namespace assets

// A picture as the scene sees it: its name, file and pixel size. The renderer rasterises it at
// the size it is drawn; pixels per unit turns the pixel size into the picture's world extent.
struct SpriteAsset {
    std::string name;
    std::string path;
    int width = 0;   // pixels
    int height = 0;  // pixels
    float pixelsPerUnit = 100.f;
};
using Sprite = std::shared_ptr<const SpriteAsset>;

// Loads (and caches) the picture of that name; nothing if there is no such file or its size
// cannot be read.
Sprite LoadSprite(const std::string& name);

// While one is open, the pictures LoadSprite gives on this thread are also added to `into`:
// what a scene's code picks for its objects, which its file does not name.
class SpriteWatch {
  public:
    explicit SpriteWatch(std::vector<Sprite>& into);
    ~SpriteWatch();
    SpriteWatch(const SpriteWatch&) = delete;
    SpriteWatch& operator=(const SpriteWatch&) = delete;

  private:
    std::vector<Sprite>* outer_;
};

// Pictures larger than this on a side are refused: no art needs it, and a size read from a file
// must not overflow what is computed from it.
inline constexpr int kMaxPictureSide = 16384;

// Reads the pixel size of an SVG from its width/height attributes (or its viewBox); false when
// there is none or it is outside 1 .. kMaxPictureSide.
bool SvgPixelSize(const std::string& svgText, int& w, int& h);
// Reads the pixel size of a PNG from the start of its file (signature and header chunk); false
// when those are not there or it is outside 1 .. kMaxPictureSide.
bool PngPixelSize(std::string_view head, int& w, int& h);

}  // namespace sw
