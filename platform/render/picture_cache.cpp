#include "platform/render/picture_cache.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/log.h"
#include "platform/render/picture_file.h"

namespace sw::render {

namespace {
// Beyond this a picture is rasterised at this size and stretched: a huge drawn size must not
// turn into a huge allocation.
constexpr int kMaxRaster = 4096;
// A draw up to this much larger than the raster is scaled up rather than rasterised again: a
// spring's overshoot (about 17 %) stays a scaled copy.
constexpr float kGrowSlack = 1.25f;
// What the workers may hold in surfaces not yet made into textures: about one full-screen picture
// at 1920 x 1080. A larger picture still starts when nothing else is held.
constexpr std::size_t kHeldBudget = 8u << 20;
// Drafts are at least this many times smaller across, and smaller still (up to kMaxDraftDivisor)
// until they have no more than kDraftPixels: a full-screen background on a high-density phone
// is about 2.5 million pixels, most of the first frame's work at half size. Each frame after the
// first makes drafts sharp until it has rasterised kSharpenPixels (at least one picture).
constexpr int kDraftDivisor = 2;
constexpr int kMaxDraftDivisor = 4;
constexpr long kDraftPixels = 160'000;
constexpr long kSharpenPixels = 4'000'000;
// Without workers, an SVG larger than this is made over several slices, this many pixels a
// band (a few milliseconds on a phone's page; a full-screen background on a high-density phone
// is about ten bands).
constexpr long kBandPixels = 250'000;
// What a picture started beside others may leave uncovered: see MayStartRaster.
constexpr std::size_t kCoverSlack = 512u << 10;
// Frames a packed picture keeps its texture after it was last drawn scaled or turned: a tween
// that pauses keeps it, a picture that settles at its own size lets it go.
constexpr long kTextureLinger = 60;
// Frames a picture is drawn at one size before it counts as settled there.
constexpr int kSettleFrames = 30;

bool IsSvg(const std::string& path) {
    return path.ends_with(".svg");
}

// Rasterising leaves the free memory of its parsing and edge lists scattered through the
// allocator's pools (one per worker), resident until given back.
void GiveBackFree() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int Px(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 1, kMaxRaster);
}

// A picture's texture as its draws take it: blended, and scaled smoothly during tweens.
Texture PictureTexture(TexturePtr texture, int w, int h) {
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
    return Texture{std::move(texture), w, h};
}
}  // namespace

// Turning a finished picture into a texture holds its pixels twice for a moment (for a GPU
// renderer; a software renderer's pictures are packed as soon as they are made). The workers make
// the largest pictures first and start one beside others only while the pictures not yet started
// are at least as large as every picture made and not yet a texture (give or take a small one):
// those moments then cost no more than the textures the scene holds once all are made, where
// rasterising them all at once would add the largest picture on top.
bool MayStartRaster(std::size_t next, std::size_t leftAfter, std::size_t heldBytes,
                    std::size_t largestHeld) {
    if (heldBytes == 0) return true;  // alone, any picture starts
    if (heldBytes + next > kHeldBudget) return false;
    return leftAfter + kCoverSlack >= std::max(next, largestHeld);
}

PictureCache::PictureCache(SDL_Renderer* sdl, std::size_t budgetBytes, RenderStats& stats,
                           bool drafts, bool holdPacked, bool workers)
    : sdl_(sdl), useWorkers_(workers), stats_(stats), cache_(budgetBytes), drafting_(drafts) {
    SDL_RendererInfo info{};
    pack_ = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    holdPacked_ = pack_ && holdPacked;
}

PictureCache::~PictureCache() {
    StopWorkers();
}

void PictureCache::StopWorkers() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
        queue_.clear();
        queuedBytes_ = 0;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    pending_.clear();
}

void PictureCache::SetScale(float scale) {
    if (scale == scale_) return;
    scale_ = scale;
    ++changes_;
    largest_.clear();
    drafts_.clear();  // their rasters go with the rest
    // Rasters under way are for the old scale: let them finish unseen.
    for (auto& [path, job] : pending_) {
        Finish(job);
        Taken(*job);
    }
    pending_.clear();
    std::vector<std::string> svgs;
    cache_.ForEach([&](const std::string& path, const Held&) {
        if (IsSvg(path)) svgs.push_back(path);
    });
    for (auto& p : svgs) cache_.Erase(p);
    Count();
}

void PictureCache::RasterSize(const SpriteAsset& picture, int w, int h, int& rw, int& rh) const {
    double pw = std::max(picture.width, 1), ph = std::max(picture.height, 1);
    double k = scale_;
    // A PNG's own size may be far more than it is drawn at: it is decoded at the size drawn, at
    // least its size at rest on this window (so a pop-in's first tiny draws do not set it) but no
    // larger than the window, and never above its own size.
    const bool png = !IsSvg(picture.path);
    if (png) k = std::min({k, kReferenceWidth * scale_ / pw, kReferenceHeight * scale_ / ph});
    if (auto it = largest_.find(picture.path); it != largest_.end())
        k = std::max({k, it->second.first / pw, it->second.second / ph});
    k = std::max({k, w / pw, h / ph});
    if (png) k = std::min(k, 1.0);
    rw = Px(pw * k);
    rh = Px(ph * k);
}

bool PictureCache::Covers(const SpriteAsset& picture, const Held& e, int w, int h) {
    if (w <= e.w * kGrowSlack && h <= e.h * kGrowSlack) return true;
    // A PNG held at its own size is as sharp as it gets.
    return !IsSvg(picture.path) && e.w >= picture.width && e.h >= picture.height;
}

PictureCache::Held* PictureCache::Get(const SpriteAsset& picture, int w, int h) {
    bool svg = IsSvg(picture.path);
    drewPicture_ = true;
    if (Held* e = cache_.Find(picture.path)) {
        e->lastFrame = frame_;
        if (e->draft || Covers(picture, *e, w, h)) {
            Settle(picture, *e, w, h);
            return e;
        }
    }
    if (picture.path.empty() || failed_.contains(picture.path)) return nullptr;  // reported at load
    if (auto it = pending_.find(picture.path); it != pending_.end()) {
        auto job = it->second;
        pending_.erase(it);
        Finish(job);
        Held* t = Store(job->path, job->name, std::move(job->raster));
        Taken(*job);
        if (t) {
            t->ahead = job->ahead;
            if (Covers(picture, *t, w, h)) return t;
        } else {
            return nullptr;
        }
    }
    int rw = 0, rh = 0;
    RasterSize(picture, w, h, rw, rh);
    auto& big = largest_[picture.path];
    big = {std::max(big.first, rw), std::max(big.second, rh)};
    if (svg) {
        if (drafting_) {
            drafts_.push_back({picture.path, picture.name, rw, rh});
            auto pixels = [&](int k) { return static_cast<long>(rw / k) * (rh / k); };
            int d = kDraftDivisor;
            while (d < kMaxDraftDivisor && pixels(d) > kDraftPixels) ++d;
            return Store(picture.path, picture.name,
                         Make(picture.path, std::max(rw / d, 1), std::max(rh / d, 1)), true);
        }
    }
    return Store(picture.path, picture.name, Make(picture.path, rw, rh));
}

SDL_Texture* PictureCache::TextureOf(const SpriteAsset& picture, Held& held) {
    if (held.IsPacked()) held.textureFrame = frame_;
    if (held.tex.texture) return held.tex.texture.get();
    if (!held.IsPacked()) return nullptr;
    TexturePtr texture = MakeTexture(sdl_, held.packed);
    if (!texture) {
        Fail(picture.path, picture.name);
        cache_.Erase(picture.path);
        Count();
        return nullptr;
    }
    held.tex = PictureTexture(std::move(texture), held.w, held.h);
    cache_.Charge(picture.path, HeldBytes(held), InUse());
    Count();
    return held.tex.texture.get();
}

void PictureCache::DropIdleTextures() {
    std::vector<std::pair<std::string, std::size_t>> dropped;
    cache_.ForEach([&](const std::string& path, Held& e) {
        if (e.IsPacked() && e.tex.texture && frame_ - e.textureFrame > kTextureLinger) {
            e.tex = {};
            dropped.emplace_back(path, HeldBytes(e));
        }
    });
    for (auto& [path, bytes] : dropped) cache_.Charge(path, bytes, InUse());
    if (!dropped.empty()) Count();
}

std::size_t PictureCache::HeldBytes(const Held& e) {
    std::size_t bytes = e.packed.Bytes();
    if (e.tex.texture)
        bytes += static_cast<std::size_t>(e.tex.w) * static_cast<std::size_t>(e.tex.h) * 4;
    return bytes;
}

void PictureCache::Count() {
    std::size_t decoded = 0;
    int textures = 0, packedTextures = 0;
    cache_.ForEach([&](const std::string&, const Held& e) {
        decoded += static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
        if (e.tex.texture) {
            ++textures;
            if (e.IsPacked()) ++packedTextures;
        }
    });
    packedTextures_ = packedTextures;
    stats_.pictureTextures = textures;
    stats_.pictureCacheBytes = decoded;
    stats_.pictureHeldBytes = cache_.Bytes();
    stats_.pictureCachePeak = std::max(stats_.pictureCachePeak, decoded);
    stats_.textureBytesPeak =
        std::max(stats_.textureBytesPeak, stats_.pictureCacheBytes + stats_.textCacheBytes);
    stats_.heldBytesPeak =
        std::max(stats_.heldBytesPeak, stats_.pictureHeldBytes + stats_.textCacheBytes);
}

void PictureCache::Mark() {
    ++frame_;
    if (packedTextures_ > 0) DropIdleTextures();
    if (drafting_ && drewPicture_) drafting_ = false;
    if (!drafting_) Sharpen();
}

void PictureCache::Sharpen() {
    if (drafts_.empty()) return;
    // The largest first: the background is what looks blurred most.
    std::stable_sort(drafts_.begin(), drafts_.end(), [](const Draft& a, const Draft& b) {
        return long(a.w) * a.h > long(b.w) * b.h;
    });
    long done = 0;
    std::size_t n = 0;
    for (; n < drafts_.size() && (n == 0 || done < kSharpenPixels); ++n) {
        const Draft& d = drafts_[n];
        Held* e = cache_.Find(d.path);
        if (!e || !e->draft) continue;   // let go of meanwhile, or already drawn larger
        const long last = e->lastFrame;  // when it was last drawn stays as it was
        if (Store(d.path, d.name, Make(d.path, d.w, d.h))) cache_.Find(d.path)->lastFrame = last;
        done += long(d.w) * d.h;
    }
    drafts_.erase(drafts_.begin(), drafts_.begin() + static_cast<std::ptrdiff_t>(n));
}

PictureCache::Raster PictureCache::Make(const std::string& path, int w, int h) const {
    return Made(ReadPicture(path, w, h));
}

PictureCache::Raster PictureCache::Made(SurfacePtr surface) const {
    Raster r;
    r.surface = std::move(surface);
    if (pack_ && r.surface && Pack(*r.surface, r.packed)) {
        r.surface.reset();
        r.isPacked = true;
    }
    return r;
}

PictureCache::Held* PictureCache::Store(const std::string& path, const std::string& name,
                                        Raster raster, bool draft) {
    Held held;
    held.lastFrame = held.textureFrame = frame_;
    held.draft = draft;
    if (raster.isPacked) {
        held.w = raster.packed.w;
        held.h = raster.packed.h;
    } else if (raster.surface) {
        held.w = raster.surface->w;
        held.h = raster.surface->h;
    }
    if (raster.isPacked && holdPacked_) {
        // Kept packed: a texture is made when it is first drawn scaled or turned.
        held.packed = std::move(raster.packed);
    } else {
        TexturePtr texture = raster.isPacked  ? MakeTexture(sdl_, raster.packed)
                             : raster.surface ? MakeTexture(sdl_, raster.surface.get())
                                              : TexturePtr{};
        raster = {};  // gone before anything else is made
        held.tex = PictureTexture(std::move(texture), held.w, held.h);
    }
    if (!held.tex.texture && !held.IsPacked()) {
        Fail(path, name);
        return nullptr;
    }
    ++stats_.pictureRasters;
    if (cache_.Peek(path)) ++changes_;
    const std::size_t bytes = HeldBytes(held);
    Held& entry = cache_.Insert(path, std::move(held), bytes, InUse());
    Count();
    return &entry;
}

void PictureCache::Fail(const std::string& path, const std::string& name) {
    LogError("Renderer", "LoadPicture",
             fmt::format("cannot load picture \"{}\" from {}: {}", name, path, SDL_GetError()));
    failed_.insert(path);
    ++changes_;
}

void PictureCache::Settle(const SpriteAsset& picture, Held& e, int w, int h) {
    if (w != e.drawnW || h != e.drawnH) {
        e.drawnW = w;
        e.drawnH = h;
        e.settled = 0;
        return;
    }
    if (!pack_ || !useWorkers_ || e.draft || ++e.settled != kSettleFrames) return;
    // Rasters keep the picture's shape: one drawn out of shape is stretched at any raster size.
    const double k = std::max(double(w) / std::max(picture.width, 1),
                              double(h) / std::max(picture.height, 1));
    const int rw = Px(picture.width * k), rh = Px(picture.height * k);
    const int slack = std::max(kOwnSizeSlack, static_cast<int>(std::lround(kOwnSizeSlack * scale_)));
    if (std::abs(rw - w) > slack || std::abs(rh - h) > slack) return;
    if ((e.w - rw <= slack && e.h - rh <= slack) || rw > e.w || rh > e.h) return;
    if (pending_.contains(picture.path)) return;
    auto job = std::make_shared<Job>();
    job->path = picture.path;
    job->name = picture.name;
    job->w = rw;
    job->h = rh;
    job->bytes = static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh) * 4;
    pending_[picture.path] = job;
    Queue({std::move(job)});
}

// Ahead of time --------------------------------------------------------------------------------

void PictureCache::Prepare(const std::vector<Sprite>& pictures) {
    ++ahead_;
    std::vector<std::shared_ptr<Job>> jobs;
    for (const Sprite& p : pictures) {
        if (!p || p->path.empty() || failed_.contains(p->path)) continue;
        if (auto it = pending_.find(p->path); it != pending_.end()) {
            std::lock_guard lock(mu_);
            it->second->ahead = ahead_;
            continue;
        }
        int rw = 0, rh = 0;
        RasterSize(*p, 0, 0, rw, rh);
        if (Held* e = cache_.Find(p->path)) {
            // Already held at its size: keep it through the change of scene.
            if (e->w >= rw && e->h >= rh) {
                e->lastFrame = frame_;
                e->ahead = ahead_;
                continue;
            }
        }
        auto job = std::make_shared<Job>();
        job->ahead = ahead_;
        job->path = p->path;
        job->name = p->name;
        job->w = rw;
        job->h = rh;
        job->bytes = static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh) * 4;
        pending_[p->path] = job;
        jobs.push_back(std::move(job));
    }
    Queue(std::move(jobs));
}

void PictureCache::Queue(std::vector<std::shared_ptr<Job>> jobs) {
    if (jobs.empty()) return;
    {
        std::lock_guard lock(mu_);
        for (auto& j : jobs) {
            queuedBytes_ += j->bytes;
            queue_.push_back(j);
        }
        // The largest first: see MayStartRaster.
        std::stable_sort(queue_.begin(), queue_.end(),
                         [](const auto& a, const auto& b) { return a->bytes > b->bytes; });
    }
    // Without threads (a page) they are made a slice at a time between frames instead.
    if (useWorkers_ && workers_.empty()) {
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
        for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { Work(); });
    }
    wake_.notify_all();
}

void PictureCache::Slice(double ms) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (Clock::now() < until) {
        std::shared_ptr<Job> next;
        {
            std::lock_guard lock(mu_);
            if (queue_.empty()) break;
            next = queue_.front();  // the largest first: the smaller ones fill the last slices
        }
        // A large SVG a band at a time, so that no one slice takes a whole screenful.
        if (IsSvg(next->path) && static_cast<long>(next->w) * next->h > kBandPixels) {
            if (!Band(*next)) continue;
            std::lock_guard lock(mu_);
            std::erase(queue_, next);
            queuedBytes_ -= next->bytes;
            next->started = true;
            next->done = true;
            continue;
        }
        Finish(next);
    }
    Collect();
}

bool PictureCache::Band(Job& job) {
    if (!job.bands) job.bands = std::make_unique<SvgBands>(job.path, job.w, job.h);
    job.bands->Next(kBandPixels);
    if (!job.bands->Done()) return false;
    job.raster = Made(job.bands->Take());
    job.bands.reset();
    return true;
}

bool PictureCache::AllMade() {
    std::lock_guard lock(mu_);
    for (auto& [path, job] : pending_)
        if (!job->done) return false;
    return true;
}

void PictureCache::Hurry() {
    {
        std::lock_guard lock(mu_);
        if (hurry_) return;
        hurry_ = true;
    }
    wake_.notify_all();
}

void PictureCache::Work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mu_);
            auto next = queue_.end();
            wake_.wait(lock, [&] { return stop_ || (next = NextToStart()) != queue_.end(); });
            if (stop_) return;
            job = std::move(*next);
            queue_.erase(next);
            job->started = true;
            job->held = true;
            queuedBytes_ -= job->bytes;
            heldBytes_ += job->bytes;
            held_.insert(job->bytes);
        }
        Raster r = Make(job->path, job->w, job->h);
        {
            std::lock_guard lock(mu_);
            job->raster = std::move(r);
            job->done = true;
        }
        doneCv_.notify_all();
    }
}

// The first job in the queue (the largest first) that may start now.
std::deque<std::shared_ptr<PictureCache::Job>>::iterator PictureCache::NextToStart() {
    std::size_t largest = held_.empty() ? 0 : *held_.rbegin();
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        std::size_t next = (*it)->bytes;
        if (hurry_ ? heldBytes_ == 0 || heldBytes_ + next <= kHeldBudget
                   : MayStartRaster(next, queuedBytes_ - next, heldBytes_, largest))
            return it;
    }
    return queue_.end();
}

void PictureCache::Finish(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mu_);
    if (!job->started) {
        // Not begun: take it off the queue and do it here rather than wait behind others.
        std::erase(queue_, job);
        queuedBytes_ -= job->bytes;
        job->started = true;
        lock.unlock();
        if (job->bands) {
            while (!Band(*job)) {
            }
        } else {
            job->raster = Make(job->path, job->w, job->h);
        }
        lock.lock();
        job->done = true;
        return;
    }
    doneCv_.wait(lock, [&] { return job->done; });
}

void PictureCache::Taken(Job& job) {
    {
        std::lock_guard lock(mu_);
        if (!job.held) return;
        job.held = false;
        heldBytes_ -= job.bytes;
        held_.erase(held_.find(job.bytes));
    }
    wake_.notify_all();
}

void PictureCache::Collect() {
    if (pending_.empty()) return;
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard lock(mu_);
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second->done) {
                done.push_back(std::move(it->second));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& j : done) {
        if (Held* e = Store(j->path, j->name, std::move(j->raster))) e->ahead = j->ahead;
        Taken(*j);
    }
    if (!done.empty()) GiveBackFree();  // what the rasters' work left in the pools
}

void PictureCache::Enter(const std::vector<Sprite>& pictures) {
    // The last scene's pictures go before the rest of this one's are made, so the two scenes are
    // held together no longer than the door needs.
    std::unordered_set<std::string> keep;
    for (const Sprite& p : pictures)
        if (p) keep.insert(p->path);
    std::vector<std::string> drop;
    cache_.ForEach([&](const std::string& path, const Held& e) {
        if (!keep.contains(path) && e.lastFrame < frame_) drop.push_back(path);
    });
    for (auto& p : drop) cache_.Erase(p);
    Count();
    Prepare(pictures);
    {
        // Every worker at once now: the frame waits for these pictures.
        std::lock_guard lock(mu_);
        hurry_ = true;
    }
    wake_.notify_all();
    for (auto& [path, job] : pending_) {
        {
            std::lock_guard lock(mu_);
            if (!job->done) ++stats_.picturesMadeOnEntry;
        }
        Finish(job);
    }
    Collect();
    std::lock_guard lock(mu_);
    hurry_ = false;
}

std::size_t PictureCache::PendingCount() {
    return pending_.size();
}

}  // namespace sw::render
