// stitchwell-icons: the game's icons made from its own picture while the game is built, for the
// desktop (the sizes of an icon theme) and the page (home-screen icons, the tab's icon). The
// page's build runs it under node.
//
//   stitchwell-icons PICTURE.svg OUT_DIR ICON...
//     NAME.png:SIZE          the picture at SIZE x SIZE, transparent around it
//     NAME.png:SIZE:tile=F   a whole square of the picture's own tile colour with the picture at
//                            F of the side in its middle (0.1 to 1): for masks that cut any shape
//                            out of the square (a phone's home screen), and where transparency
//                            shows as black
//     NAME.ico:S,S,...       an icon file holding the picture at those sizes (up to 256)
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/picture_file.h"

namespace {

namespace fs = std::filesystem;
using sw::render::SurfacePtr;

struct Icon {
    std::string file;
    std::vector<int> sizes;  // one for a PNG
    double tile = 0;         // 0: transparent around the picture
};

std::optional<int> Whole(const std::string& text, int lo, int hi) {
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// An icon asked for, or why it is none. File names are plain names inside OUT_DIR.
std::optional<Icon> ParseIcon(const std::string& text, std::string& why) {
    Icon s;
    auto colon = text.find(':');
    s.file = text.substr(0, colon);
    if (colon == std::string::npos || s.file.empty() || s.file.find('/') != std::string::npos ||
        s.file[0] == '.') {
        why = "expected NAME.png:SIZE, NAME.png:SIZE:tile=F or NAME.ico:S,S,...";
        return std::nullopt;
    }
    std::string rest = text.substr(colon + 1);
    if (s.file.ends_with(".ico")) {
        for (std::size_t at = 0; at <= rest.size();) {
            auto comma = rest.find(',', at);
            auto part = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            auto size = Whole(part, 1, 256);
            if (!size) {
                why = "an icon file holds sizes from 1 to 256, got '" + part + "'";
                return std::nullopt;
            }
            s.sizes.push_back(*size);
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        return s;
    }
    if (!s.file.ends_with(".png")) {
        why = "the file must end in .png or .ico";
        return std::nullopt;
    }
    auto colon2 = rest.find(':');
    auto size = Whole(rest.substr(0, colon2), 1, 4096);
    if (!size) {
        why = "a size from 1 to 4096, got '" + rest.substr(0, colon2) + "'";
        return std::nullopt;
    }
    s.sizes.push_back(*size);
    if (colon2 != std::string::npos) {
        std::string tile = rest.substr(colon2 + 1);
        char* end = nullptr;
        double f = tile.starts_with("tile=") ? std::strtod(tile.c_str() + 5, &end) : 0;
        if (!end || *end != '\0' || !(f >= 0.1 && f <= 1)) {
            why = "expected tile=F with F from 0.1 to 1, got '" + tile + "'";
            return std::nullopt;
        }
        s.tile = f;
    }
    return s;
}

SurfacePtr Picture(const std::string& svg, int size) {
    SurfacePtr raw = sw::render::ReadPicture(svg, size, size);
    if (!raw) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// The colour most of the picture's opaque pixels have: the tile the picture sits on.
Uint32 TileColour(SDL_Surface* s) {
    std::map<Uint32, int> count;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) == 0xff) ++count[row[x]];
    }
    Uint32 best = 0xffffffff;
    int most = 0;
    for (auto [colour, n] : count)
        if (n > most) {
            best = colour;
            most = n;
        }
    return best;
}

SurfacePtr OnTile(const std::string& svg, int size, double fraction) {
    int inner = std::max(1, static_cast<int>(std::lround(size * fraction)));
    SurfacePtr picture = Picture(svg, inner);
    if (!picture) return nullptr;
    SurfacePtr square(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!square) return nullptr;
    const Uint32 tile = TileColour(picture.get());
    SDL_FillRect(square.get(), nullptr, tile);
    // The picture over the tile, by hand: SDL's blending leaves the alpha of an opaque square a
    // little short of opaque along the picture's soft edges.
    const int at = (size - inner) / 2;
    for (int y = 0; y < inner; ++y) {
        const auto* src = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(square->pixels) +
                                              (y + at) * square->pitch) + at;
        for (int x = 0; x < inner; ++x) {
            const Uint32 a = src[x] >> 24;
            Uint32 out = 0xff000000u;
            for (int shift : {16, 8, 0}) {
                const Uint32 over = (src[x] >> shift) & 0xff, under = (tile >> shift) & 0xff;
                out |= ((over * a + under * (255 - a) + 127) / 255) << shift;
            }
            dst[x] = out;
        }
    }
    return square;
}

// Written beside its place and moved there, so a stopped build never leaves half a file.
bool Commit(const fs::path& tmp, const fs::path& path) {
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) SDL_SetError("%s", ec.message().c_str());
    return !ec;
}

bool WriteIco(const std::string& svg, const fs::path& path, const std::vector<int>& sizes) {
    std::vector<std::string> pngs;
    for (int size : sizes) {
        SurfacePtr s = Picture(svg, size);
        fs::path part = path.string() + "." + std::to_string(size) + ".png";
        if (!s || !sw::render::WritePngWithAlpha(s.get(), part.string())) return false;
        std::ifstream in(part, std::ios::binary);
        pngs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::error_code ec;
        fs::remove(part, ec);
    }
    // The icon directory: a header, one entry a size, then each picture as a PNG.
    std::string out;
    auto u8 = [&](unsigned v) { out.push_back(static_cast<char>(v & 0xff)); };
    auto u16 = [&](unsigned v) {
        u8(v);
        u8(v >> 8);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    u16(0);
    u16(1);
    u16(static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        u8(sizes[i] == 256 ? 0 : static_cast<unsigned>(sizes[i]));  // 0 stands for 256
        u8(sizes[i] == 256 ? 0 : static_cast<unsigned>(sizes[i]));
        u8(0);   // no palette
        u8(0);
        u16(1);  // planes
        u16(32);
        u32(static_cast<std::uint32_t>(pngs[i].size()));
        u32(offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) out += png;
    fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << out;
        if (!f.flush()) {
            SDL_SetError("cannot write %s", tmp.c_str());
            return false;
        }
    }
    return Commit(tmp, path);
}

bool Make(const std::string& svg, const fs::path& dir, const Icon& icon) {
    fs::path path = dir / icon.file;
    if (icon.file.ends_with(".ico")) return WriteIco(svg, path, icon.sizes);
    SurfacePtr s =
        icon.tile > 0 ? OnTile(svg, icon.sizes[0], icon.tile) : Picture(svg, icon.sizes[0]);
    fs::path tmp = path.string() + ".tmp";
    return s && sw::render::WritePngWithAlpha(s.get(), tmp.string()) && Commit(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: stitchwell-icons PICTURE.svg OUT_DIR ICON...\n"
                     "  ICON: NAME.png:SIZE, NAME.png:SIZE:tile=F or NAME.ico:S,S,...\n";
        return 2;
    }
    const std::string svg = argv[1];
    const fs::path dir = argv[2];
    std::vector<Icon> icons;
    for (int i = 3; i < argc; ++i) {
        std::string why;
        auto icon = ParseIcon(argv[i], why);
        if (!icon) {
            std::cerr << "stitchwell-icons: " << argv[i] << ": " << why << "\n";
            return 2;
        }
        icons.push_back(*icon);
    }
    if (!svg.ends_with(".svg") || !fs::is_regular_file(svg)) {
        std::cerr << "stitchwell-icons: " << svg << " is not an SVG file\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        std::cerr << "stitchwell-icons: cannot make the folder " << dir.string() << "\n";
        return 1;
    }
    for (const auto& icon : icons)
        if (!Make(svg, dir, icon)) {
            std::cerr << "stitchwell-icons: " << (dir / icon.file).string() << ": " << SDL_GetError()
                      << "\n";
            return 1;
        }
    return 0;
}
