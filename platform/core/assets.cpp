/*
 * Finds asset files by kind and name in an ordered list of root folders, and loads pictures as far
 * as their name, path and pixel size. LoadSprite goes through Find to a path, then to a cache
 * keyed by that path, and reads the file only when the cache has no entry. One mutex guards the
 * roots, the remembered lookups and the sprite cache. Find locks it itself, so it must be called
 * without it.
 */
#include "platform/core/assets.h"

#include <cstdint>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <cctype>
#include <sstream>
#include <vector>

namespace sw {

namespace {
std::vector<std::string> g_roots{"assets"};
std::mutex g_mu;
// Keyed by full path, so when new roots lead a name to another file, that file is loaded rather
// than the old sprite returned. Entries are never removed.
std::map<std::string, Sprite> g_sprites;
bool g_packaged = false;
// Used only while packaged. An empty value records that nothing was found, so misses are not
// searched for again.
std::map<std::string, std::optional<std::string>, std::less<>> g_found;  // kind, then name

bool ReadPngSize(const std::string& path, int& w, int& h) {
    std::ifstream f(path, std::ios::binary);
    char head[24];
    // 24 bytes reach just past the width and height in a PNG's header chunk; a shorter file fails
    // here.
    if (!f.read(head, 24)) return false;
    return PngPixelSize(std::string_view(head, 24), w, h);
}
}  // namespace

namespace assets {
void SetRoot(const std::string& dir) {
    std::lock_guard lock(g_mu);
    // Replaces the whole list, folders added by AddRoot included.
    g_roots = {dir};
    g_found.clear();
}
const std::string& Root() { return g_roots.front(); }
void AddRoot(const std::string& dir) {
    std::lock_guard lock(g_mu);
    g_roots.push_back(dir);
    g_found.clear();
}
void SetPackaged(bool packaged) {
    std::lock_guard lock(g_mu);
    g_packaged = packaged;
    g_found.clear();
}

namespace {
std::optional<std::string> Look(AssetKind kind, const std::string& name,
                                const std::vector<std::string>& roots) {
    namespace fs = std::filesystem;
    auto tryExt = [&](const char* dir, std::initializer_list<const char*> exts)
        -> std::optional<std::string> {
        // Roots come before extensions: a .png in the first root wins over a .svg in the second.
        for (auto& base : roots)
            for (const char* e : exts) {
                auto p = fs::path(base) / dir / (name + e);
                std::error_code ec;
                // The error_code overload does not throw, so a folder that cannot be read counts
                // as having no such file.
                if (fs::is_regular_file(p, ec)) return p.string();
            }
        return std::nullopt;
    };
    switch (kind) {
        case AssetKind::Picture: return tryExt("art", {".svg", ".png"});
        case AssetKind::Clip: return tryExt("audio", {".json", ".wav"});
        case AssetKind::AnimClip: return tryExt("anim", {".json"});
        case AssetKind::Prefab: return tryExt("prefabs", {".json"});
        case AssetKind::Scene: return tryExt("scenes", {".json"});
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> Find(AssetKind kind, const std::string& name) {
    // A name is a path inside the asset folders: joined to a folder, an absolute one would be
    // itself, and one with ".." could climb out (a NUL would cut the name short).
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
        name.front() == '\\' || std::filesystem::path(name).has_root_path() ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> roots;
    std::string key;
    {
        std::lock_guard lock(g_mu);
        if (g_packaged) {
            // The kind is part of the key because kinds may share a name: clip "click" is kept as
            // "1/click".
            key = std::to_string(static_cast<int>(kind)) + '/' + name;
            if (auto it = g_found.find(key); it != g_found.end()) return it->second;
        }
        // Copied so that the file system is searched without holding the lock.
        roots = g_roots;
    }
    auto found = Look(kind, name, roots);
    std::lock_guard lock(g_mu);
    // The roots or the packaged flag may have changed during the search, so an answer is kept only
    // if it still fits both. If another thread stored the same key first, emplace leaves that
    // entry.
    if (g_packaged && !key.empty() && g_roots == roots) g_found.emplace(std::move(key), found);
    return found;
}
}  // namespace assets

bool PngPixelSize(std::string_view head, int& w, int& h) {
    if (head.size() < 24 || std::memcmp(head.data(), "\x89PNG", 4) != 0) return false;
    auto be = [&](std::size_t at) {
        auto byte = [&](std::size_t i) {
            // Through unsigned char first, or a byte of 0x80 and above could be sign-extended and
            // spoil the other bits.
            return static_cast<std::uint32_t>(static_cast<unsigned char>(head[i]));
        };
        // PNG stores numbers with the high byte first: 00 00 02 80 is 640.
        return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    };
    std::uint32_t bw = be(16), bh = be(20);
    // Checked while still unsigned, so a huge value cannot turn negative in the cast to int. On
    // failure w and h stay as they were.
    if (bw < 1 || bh < 1 || bw > kMaxPictureSide || bh > kMaxPictureSide) return false;
    w = static_cast<int>(bw);
    h = static_cast<int>(bh);
    return true;
}

bool SvgPixelSize(const std::string& text, int& w, int& h) {
    auto svgPos = text.find("<svg");
    if (svgPos == std::string::npos) return false;
    auto end = text.find('>', svgPos);
    std::string tag = text.substr(svgPos, end == std::string::npos ? std::string::npos : end - svgPos);
    // The value of attribute `key` in the <svg> tag: ` key="value"` (spaces around '=' allowed).
    auto attr = [&](const std::string& key) -> std::string {
        for (std::size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
            // Only a whole attribute name counts: in stroke-width="2" width="64" the first match
            // follows a hyphen and is passed over, so the answer is 64.
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            std::size_t i = at + key.size();
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
            if (i >= tag.size() || tag[i] != '=') continue;
            ++i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
            if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
            char q = tag[i];
            std::size_t close = tag.find(q, i + 1);
            if (close == std::string::npos) return {};
            return tag.substr(i + 1, close - i - 1);
        }
        return {};
    };
    auto number = [](const std::string& s) -> double {
        // A percentage gives no pixel size, so it counts as missing and leads to the viewBox.
        if (s.empty() || s.find('%') != std::string::npos) return 0;
        // atof stops at the first character that is not part of the number, so "64px" reads as 64.
        return std::atof(s.c_str());
    };
    double fw = number(attr("width")), fh = number(attr("height"));
    // If either side is missing both come from the viewBox, which keeps its proportions: "0 0 24
    // 32" gives 24 by 32.
    if (fw <= 0 || fh <= 0) {
        std::istringstream vb(attr("viewBox"));
        double x, y, vw, vh;
        if (vb >> x >> y >> vw >> vh) {
            fw = vw;
            fh = vh;
        }
    }
    // Out of range (or not a number) is no size: the cast below is only defined within it.
    auto sane = [](double v) { return v >= 0.5 && v <= kMaxPictureSide; };
    if (!sane(fw) || !sane(fh)) return false;
    // Rounds to the nearest pixel: 23.6 becomes 24, and the smallest size let through, 0.5,
    // becomes 1.
    w = static_cast<int>(fw + 0.5);
    h = static_cast<int>(fh + 0.5);
    return true;
}

static Sprite LoadSpriteOnly(const std::string& name);

namespace {
thread_local std::vector<Sprite>* t_watch = nullptr;
Sprite Watched(Sprite s) {
    // A picture loaded twice is noted twice; a failed load is not noted.
    if (s && t_watch) t_watch->push_back(s);
    return s;
}
}  // namespace

// Watches nest: the inner one alone collects until it closes, then the outer one resumes. They
// must close in reverse order, on the thread that opened them, and `into` must outlive the watch.
SpriteWatch::SpriteWatch(std::vector<Sprite>& into) : outer_(t_watch) {
    t_watch = &into;
}
SpriteWatch::~SpriteWatch() {
    t_watch = outer_;
}

Sprite LoadSprite(const std::string& name) {
    // Wrapped around the cached load, so a picture already in the cache is noted as well.
    return Watched(LoadSpriteOnly(name));
}

static Sprite LoadSpriteOnly(const std::string& name) {
    auto path = assets::Find(AssetKind::Picture, name);
    if (!path) return nullptr;
    // Held while the file is read, so two threads asking for the same picture end up sharing one
    // sprite.
    std::lock_guard lock(g_mu);
    auto key = *path;
    if (auto it = g_sprites.find(key); it != g_sprites.end()) return it->second;
    auto s = std::make_shared<SpriteAsset>();
    s->name = name;
    s->path = *path;
    bool ok = false;
    if (path->ends_with(".svg")) {
        std::ifstream f(*path);
        std::stringstream ss;
        ss << f.rdbuf();
        ok = SvgPixelSize(ss.str(), s->width, s->height);
    } else {
        ok = ReadPngSize(*path, s->width, s->height);
    }
    // A failure is not cached, so the next call reads the file again.
    if (!ok) return nullptr;
    g_sprites[key] = s;
    return s;
}

}  // namespace sw
