// Pictures as textures, one per picture. An SVG is rasterised once at the largest size it is
// drawn at on this window (never below its own size times the window's scale) and the renderer
// scales the texture for smaller draws, so a tween of a picture's size costs no rasterising; the
// rasters start over only when the window's scale changes. A PNG is decoded the same way, but
// never above its own size, nor (unless drawn larger) above the window's. Pictures can be
// rasterised ahead on worker threads (the next scene's, behind the door); textures are always
// made on the main thread. With drafts on, the pictures of the first frame drawn are rasterised
// at half their size (a quarter of the work), so that frame comes sooner, and are made sharp at
// the start of the frames after it, the largest first.
// A software renderer holds its pictures packed (see packed_pixels.h) and lays most draws straight
// from the runs; a texture of a picture is made only while it is drawn scaled, turned or swept,
// and let go of again once it has not been drawn so for a while. The budget counts the bytes
// held (runs, textures), and a picture drawn in the last frame is never let go of for it: past
// the budget the cache holds more rather than rasterise what every frame draws.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/assets.h"
#include "platform/render/lru_cache.h"
#include "platform/render/packed_pixels.h"
#include "platform/render/renderer.h"
#include "platform/render/picture_file.h"
#include "platform/render/sdl_handles.h"

namespace sw::render {

// Whether a worker may start rasterising a picture of `next` bytes ahead of time, with `leftAfter`
// bytes of pictures queued behind it and `heldBytes` in surfaces made and not yet textures (the
// largest of them `largestHeld`).
bool MayStartRaster(std::size_t next, std::size_t leftAfter, std::size_t heldBytes,
                    std::size_t largestHeld);

// Window pixels (at least; this many reference pixels on a larger window) by which a picture's
// drawn size may differ from its raster's and still be drawn at the raster's own size.
inline constexpr int kOwnSizeSlack = 2;

class PictureCache {
  public:
    // Pictures are held packed where the renderer draws in software and `holdPacked` is set;
    // those prepared ahead are made on worker threads where `workers` is set, else by Slice.
    PictureCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats, bool drafts,
                 bool holdPacked = true, bool workers = kPicturesAhead);
    bool HasWorkers() const { return useWorkers_; }
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Window pixels per reference pixel; a change drops every SVG raster.
    void SetScale(float scale);
    // A picture as held: its pixels packed, or a texture, or both.
    struct Held {
        int w = 0, h = 0;
        Texture tex;          // none while held packed only
        PackedPixels packed;  // none (w 0) unless held packed
        long lastFrame = 0;
        long textureFrame = 0;  // when a texture of a packed picture was last asked for
        bool draft = false;     // to be rasterised again at full size
        // The size it was last drawn at, and for how many frames in a row.
        int drawnW = 0, drawnH = 0;
        int settled = 0;
        long ahead = -1;  // the preparation of a next scene it was made or kept for
        bool IsPacked() const { return packed.w > 0; }
    };
    // The picture to draw at w x h window pixels (possibly held at another size: the caller
    // scales); null (after one error line per picture) when it cannot be loaded.
    Held* Get(const SpriteAsset& picture, int w, int h);
    // What Get would give for that draw without making anything; null where it would make
    // something (or the picture is not held).
    const Held* Peek(const SpriteAsset& picture, int w, int h) const {
        const Held* e = cache_.Peek(picture.path);
        return e && (e->draft || Covers(picture, *e, w, h)) ? e : nullptr;
    }
    // A texture of the picture, made from its runs when held packed. When it cannot be made:
    // null after an error line, and the picture is let go of (`held` with it) and drawn as one
    // that cannot be loaded.
    SDL_Texture* TextureOf(const SpriteAsset& picture, Held& held);

    // The picture stays on screen undrawn (the frame did not change there): it counts as drawn,
    // and its texture as used where its draw takes one.
    void Shown(Held& held, bool textured) {
        held.lastFrame = frame_;
        if (textured && held.tex.texture) held.textureFrame = frame_;
    }
    // Starts rasterising these pictures on worker threads; Collect takes in the finished ones.
    void Prepare(const std::vector<Sprite>& pictures);
    void Collect();
    // Without worker threads: makes the pictures asked for on this thread for about `ms`
    // milliseconds (at least one picture), and takes them in.
    void Slice(double ms);
    // Whether every picture asked for is made (taken in or not).
    bool AllMade();
    // Something waits for the pictures asked for: every worker starts on them at once.
    void Hurry();
    // Makes every picture given ready now (waiting for those under way), and lets go of the
    // textures neither among them nor drawn in the last frame.
    void Enter(const std::vector<Sprite>& pictures);
    // Starts a new frame for the "drawn since" bookkeeping, and makes drafts sharp.
    void Mark();
    std::size_t PendingCount();
    // Counts the changes to pictures already drawn (made again sharper or at another size, or
    // found broken): a frame of the same items then looks different.
    unsigned long Changes() const { return changes_; }

  private:
    // A picture made and not yet a texture. A software renderer's are packed as soon as they are
    // made (on the worker that made them), so that making the texture does not hold the picture
    // twice; a GPU renderer uploads the surface itself.
    struct Raster {
        SurfacePtr surface;
        PackedPixels packed;
        bool isPacked = false;
    };
    struct Job {
        std::string path;
        std::string name;
        int w = 0, h = 0;
        std::size_t bytes = 0;  // of its surface, about
        bool started = false, done = false;
        bool held = false;  // started by a worker and counted in heldBytes_ until taken
        long ahead = -1;    // the preparation it was made for (see ahead_)
        Raster raster;
        std::unique_ptr<SvgBands> bands;  // a large SVG made by slices, a band at a time
    };
    struct Draft {
        std::string path, name;
        int w = 0, h = 0;  // the full size
    };

    // The size to rasterise or decode a picture at for a draw of w x h (0 x 0: ahead of any
    // draw).
    void RasterSize(const SpriteAsset& picture, int w, int h, int& rw, int& rh) const;
    // Whether what is held serves a draw of w x h.
    static bool Covers(const SpriteAsset& picture, const Held& e, int w, int h);
    // A picture that has settled at a size well below its raster's is rasterised again at that
    // size on a worker (a software renderer then lays it from its runs instead of stretching it
    // every frame). Notes the size it is drawn at.
    void Settle(const SpriteAsset& picture, Held& e, int w, int h);
    void Queue(std::vector<std::shared_ptr<Job>> jobs);
    // Decodes or rasterises the picture (any thread: reads only pack_).
    Raster Make(const std::string& path, int w, int h) const;
    Raster Made(SurfacePtr surface) const;  // packed where pictures are held so
    // Without workers: makes the next band of a large SVG job; true once it is done.
    bool Band(Job& job);
    Held* Store(const std::string& path, const std::string& name, Raster raster,
                bool draft = false);
    // The bytes held, into the stats.
    void Count();
    static std::size_t HeldBytes(const Held& e);
    // Whether a picture was drawn in this frame or the last, or is one the latest preparation
    // of a scene wants: the budget never evicts it.
    auto InUse() const {
        return [frame = frame_, ahead = ahead_](const Held& e) {
            return e.lastFrame >= frame - 1 || e.ahead == ahead;
        };
    }
    // Lets go of the textures of packed pictures not drawn scaled or turned for a while.
    void DropIdleTextures();
    void Sharpen();
    void Fail(const std::string& path, const std::string& name);
    void Finish(const std::shared_ptr<Job>& job);  // waits, or runs it here if not begun
    // The job's surface was taken: its bytes no longer count against the workers' budget.
    void Taken(Job& job);
    void Work();
    std::deque<std::shared_ptr<Job>>::iterator NextToStart();  // with mu_ held
    void StopWorkers();

    SDL_Renderer* sdl_;
    bool pack_ = false;        // the renderer draws in software: rasters are made packed
    bool holdPacked_ = false;  // and kept so, not made into textures
    bool useWorkers_ = true;
    RenderStats& stats_;
    float scale_ = 1;
    long frame_ = 0;
    // Counts the preparations of a next scene (Prepare, Enter). What the latest one wants stays
    // held whatever the budget, from when it is made until the scene after is prepared: made
    // while the door closes, it was otherwise evicted by the pictures made after it, and made
    // again in one frame on entry.
    long ahead_ = 0;
    LruCache<std::string, Held> cache_;
    int packedTextures_ = 0;  // packed pictures that have a texture too
    unsigned long changes_ = 0;
    std::unordered_set<std::string> failed_;
    // Drafts until the end of the first frame that drew a picture; then the drafts made, to be
    // made sharp.
    bool drafting_ = false;
    bool drewPicture_ = false;
    std::vector<Draft> drafts_;
    // Largest draw seen per SVG, window pixels, at the current scale.
    std::unordered_map<std::string, std::pair<int, int>> largest_;

    std::mutex mu_;
    std::condition_variable wake_, doneCv_;
    std::deque<std::shared_ptr<Job>> queue_;                         // guarded by mu_
    std::unordered_map<std::string, std::shared_ptr<Job>> pending_;  // main thread only
    std::vector<std::thread> workers_;
    bool stop_ = false;  // guarded by mu_
    // Bytes of the surfaces the workers are making or have made and the main thread has not yet
    // turned into textures (guarded by mu_). Workers start no job past a budget, so rasters
    // ahead never pile up beside the textures.
    std::size_t heldBytes_ = 0;
    std::multiset<std::size_t> held_;  // the bytes of each of those surfaces (guarded by mu_)
    std::size_t queuedBytes_ = 0;      // of the jobs in queue_ (guarded by mu_)
    bool hurry_ = false;  // a scene is loading: start what the budget allows (guarded by mu_)
};

}  // namespace sw::render
