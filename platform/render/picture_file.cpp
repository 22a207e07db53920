/*
 * Reads PNG and SVG pictures into RGBA surfaces at about the size they will be drawn at, and
 * writes surfaces out as PNG. ReadPicture chooses by the path's ending: an SVG is rasterised by
 * SDL_image, a PNG is decoded and, if asked smaller, averaged down by Shrink as its rows arrive.
 * SvgBands makes a large SVG over several calls of Next, keeping the file's text and the next row
 * between them. Failures come back as null or false, with the reason generally left in SDL's
 * error.
 */
#include "platform/render/picture_file.h"

#include <SDL_image.h>
#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sw::render {

namespace {
// The ending is compared by exact case: a path ending in ".SVG" goes to the PNG reader.
bool IsSvg(const std::string& path) {
    return path.ends_with(".svg");
}

// False, with SDL's error naming the file, when a picture of w x h pixels passes the budget.
bool WithinBudget(const std::string& path, unsigned long long w, unsigned long long h) {
    const unsigned long long bytes = w * h * 4;  // sides of 32 bits: no overflow in 64
    if (bytes <= kMaxDecodedBytes) return true;
    // The shift by 20 rounds down to whole megabytes: 10000 x 10000 pixels are 400,000,000 bytes
    // and reported as 381 MB.
    SDL_SetError("%s is %llu x %llu pixels, %llu MB decoded: more than the %zu MB a picture may "
                 "take",
                 path.c_str(), w, h, bytes >> 20, kMaxDecodedBytes >> 20);
    return false;
}

// The size to decode a picture of its own size ow x oh at, asked for w x h: the size asked where
// it is smaller and not nothing, else its own.
void DecodeSize(int ow, int oh, int w, int h, int& dw, int& dh) {
    // The sides are clamped separately, so the shape is not kept here: 800 x 600 asked at 400 x
    // 900 gives 400 x 600. Neither side ever exceeds the picture's own, which Shrink relies on,
    // and 0 x 0 gives the picture's own size.
    dw = ow;
    dh = oh;
    if (w > 0 && h > 0 && (w < ow || h < oh)) {
        dw = std::clamp(w, 1, ow);
        dh = std::clamp(h, 1, oh);
    }
}

SurfacePtr NewRgba(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
}

#ifndef __EMSCRIPTEN__
// libpng reports errors by a long jump out of its calls; the functions that set the jump hold no
// object with a destructor, and every buffer is made before them.
struct PngRead {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = "";
    // Runs on every return of ReadPng, so its early exits need no clean-up of their own. The info
    // struct may be missing when only the first allocation succeeded.
    ~PngRead() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

// The message is copied (cut to 199 characters) before the jump, since ReadPng reports it only
// after the libpng call has been abandoned. The jump lands in whichever Read function set it last,
// so each of them sets its own before calling libpng.
void OnPngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}
// An empty handler keeps libpng from printing its warnings to stderr; reading goes on.
void OnPngWarning(png_structp, png_const_charp) {}

// Reads the header and asks for 8-bit RGBA rows; false on an error.
bool ReadPngHeader(PngRead& r, png_uint_32& w, png_uint_32& h, bool& interlaced) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    w = png_get_image_width(r.png, r.info);
    h = png_get_image_height(r.png, r.info);
    interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    // Any bit depth, palette or grey reads as 8-bit RGBA, in sRGB.
    png_set_alpha_mode(r.png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    // These requests only take effect in png_read_update_info below, so they must all come before
    // it: palette and low bit depths are expanded, 16 bits scaled to 8, grey spread to three
    // channels, and a missing alpha filled as opaque.
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    if (!(png_get_color_type(r.png, r.info) & PNG_COLOR_MASK_ALPHA))
        png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    // Callers size their buffers at four bytes a pixel. Any other row length would overrun them,
    // so it is raised as an error, which jumps back to the setjmp above and returns false.
    if (png_get_rowbytes(r.png, r.info) != static_cast<std::size_t>(w) * 4)
        png_error(r.png, "unexpected row layout");
    return true;
}

// Every row at once (interlaced pictures come in passes over the whole picture).
bool ReadPngImage(PngRead& r, png_bytep* rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

// Row by row, each into the shrink.
bool ReadPngRows(PngRead& r, png_bytep row, png_uint_32 h, Shrink* shrink) {
    // The jump may leave the loop half way; the caller then drops the whole surface, so rows
    // already shrunk do no harm.
    if (setjmp(png_jmpbuf(r.png))) return false;
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(r.png, row, nullptr);
        shrink->Row(row);
    }
    return true;
}

SurfacePtr ReadPng(const std::string& path, int askW, int askH) {
    PngRead r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) {
        SDL_SetError("cannot open %s", path.c_str());
        return nullptr;
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnPngError, OnPngWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        SDL_SetError("out of memory reading %s", path.c_str());
        return nullptr;
    }
    png_uint_32 w = 0, h = 0;
    bool interlaced = false;
    auto failed = [&] {
        SDL_SetError("%s: %s", path.c_str(), r.message);
        return nullptr;
    };
    if (!ReadPngHeader(r, w, h, interlaced)) return failed();
    // Checked before any pixel buffer is made, so a huge size in the header costs no memory.
    if (!WithinBudget(path, w, h)) return nullptr;
    int dw = 0, dh = 0;
    DecodeSize(static_cast<int>(w), static_cast<int>(h), askW, askH, dw, dh);
    SurfacePtr out = NewRgba(dw, dh);
    if (!out) return nullptr;
    const bool whole = dw == static_cast<int>(w) && dh == static_cast<int>(h);
    if (whole || interlaced) {
        // Straight into the surface, or into a picture of its own size first (interlaced: within
        // the budget) and shrunk after.
        std::vector<unsigned char> all(whole ? 0 : std::size_t(w) * h * 4);
        // The surface's rows are stepped by its pitch, which may be wider than the pixels, while
        // the temporary picture is packed at w * 4.
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = whole ? static_cast<png_bytep>(out->pixels) + std::size_t(y) * out->pitch
                            : all.data() + std::size_t(y) * w * 4;
        if (!ReadPngImage(r, rows.data())) return failed();
        if (!whole) {
            Shrink shrink(static_cast<int>(w), static_cast<int>(h), out.get());
            for (png_bytep row : rows) shrink.Row(row);
        }
        return out;
    }
    // Only one source row is held at a time: 4000 x 3000 shrunk to 400 x 300 needs a row of 16,000
    // bytes instead of 48,000,000 for the picture.
    std::vector<unsigned char> row(std::size_t(w) * 4);
    Shrink shrink(static_cast<int>(w), static_cast<int>(h), out.get());
    if (!ReadPngRows(r, row.data(), h, &shrink)) return failed();
    return out;
}
#else
// SDL_image's own loader reads the whole picture: its size is checked from the header first.
SurfacePtr ReadPng(const std::string& path, int askW, int askH) {
    char head[24] = {};
    int w = 0, h = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        const std::size_t got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        if (got == sizeof head && head[0] == '\x89') {
            // A PNG header holds its width at byte 16 and its height at byte 20, high byte first:
            // 00 00 03 E8 is 1000. The cast to unsigned char keeps E8 from being sign-extended.
            auto be = [&](int at) {
                unsigned long long v = 0;
                for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
                return v;
            };
            if (!WithinBudget(path, be(16), be(20))) return nullptr;
        }
    }
    SurfacePtr read(IMG_Load(path.c_str()));
    if (!read) return nullptr;
    // The conversion finishes before reset frees the old surface; a failed one leaves null, caught
    // below.
    if (read->format->format != SDL_PIXELFORMAT_RGBA32)
        read.reset(SDL_ConvertSurfaceFormat(read.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!read) return nullptr;
    DecodeSize(read->w, read->h, askW, askH, w, h);
    if (w == read->w && h == read->h) return read;
    SurfacePtr out = NewRgba(w, h);
    if (!out) return nullptr;
    Shrink shrink(read->w, read->h, out.get());
    for (int y = 0; y < read->h; ++y)
        shrink.Row(static_cast<const unsigned char*>(read->pixels) + std::size_t(y) * read->pitch);
    return out;
}
#endif
}  // namespace

// Maps each source column to its output column once, for use by every row: 10 columns into 4 go to
// 0 0 0 1 1 2 2 2 3 3. Each output column has five sums: red, green and blue weighted by alpha,
// then alpha, then the pixel count.
Shrink::Shrink(int w, int h, SDL_Surface* out)
    : w_(w), h_(h), out_(out), column_(static_cast<std::size_t>(w)),
      sum_(static_cast<std::size_t>(out->w) * 5) {
    for (int x = 0; x < w; ++x)
        column_[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<long long>(x) * out->w / w);
}

// Rows must come top to bottom. The sums of an output row are written out when the first source
// row of the next one arrives, or after the last source row; rows past the height are ignored.
void Shrink::Row(const unsigned char* rgba) {
    if (y_ >= h_) return;
    const int outY = static_cast<int>(static_cast<long long>(y_) * out_->h / h_);
    if (outY != outY_) Flush();
    outY_ = outY;
    for (int x = 0; x < w_; ++x) {
        const unsigned char* p = rgba + std::size_t(x) * 4;
        unsigned long long* s = &sum_[std::size_t(column_[std::size_t(x)]) * 5];
        // Weighting by alpha keeps the colour of transparent pixels from bleeding into edges:
        // opaque red beside transparent black averages to red 255 at alpha 128, not to a darker
        // red.
        const unsigned a = p[3];
        s[0] += p[0] * a;
        s[1] += p[1] * a;
        s[2] += p[2] * a;
        s[3] += a;
        s[4] += 1;
    }
    if (++y_ == h_) Flush();
}

void Shrink::Flush() {
    auto* row = static_cast<unsigned char*>(out_->pixels) + std::size_t(outY_) * out_->pitch;
    for (int x = 0; x < out_->w; ++x) {
        unsigned long long* s = &sum_[std::size_t(x) * 5];
        unsigned char* p = row + std::size_t(x) * 4;
        const unsigned long long a = s[3], n = s[4];
        // Adding half the divisor rounds to nearest. A wholly transparent cell has no colour to
        // divide by and becomes zero.
        for (int c = 0; c < 3; ++c)
            p[c] = a ? static_cast<unsigned char>((s[c] + a / 2) / a) : 0;
        p[3] = n ? static_cast<unsigned char>((a + n / 2) / n) : 0;
        // The same sums serve the next output row, so they must start from zero.
        std::fill(s, s + 5, 0ull);
    }
}

SurfacePtr ReadPicture(const std::string& path, int w, int h) {
    if (IsSvg(path)) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) return nullptr;
        // SDL_image fits the picture inside w x h keeping its shape, so the surface may be smaller
        // on one side. It does not close the stream, which is why that is done here.
        SurfacePtr s(IMG_LoadSizedSVG_RW(file, w, h));
        SDL_RWclose(file);
        return s;
    }
    return ReadPng(path, w, h);
}

SvgBands::SvgBands(std::string path, int w, int h)
    : path_(std::move(path)), w_(std::max(w, 1)), h_(std::max(h, 1)) {}

// Makes about `pixels` more pixels of the picture. The first call also loads the file and decides
// whether it can be made in bands; if not, it makes the whole picture at once, whatever `pixels`
// says. True means no failure so far, not that the picture is finished.
bool SvgBands::Next(long pixels) {
    if (Done()) return !failed_;
    if (!read_) {
        read_ = true;
        std::size_t size = 0;
        void* data = SDL_LoadFile(path_.c_str(), &size);
        if (data) text_.assign(static_cast<const char*>(data), size);
        SDL_free(data);
        // <svg xmlns="..." width="W" height="H" viewBox="0 0 W H">, as the game's files are.
        rootAt_ = text_.find("<svg");
        // From here on rootEnd_ also serves as a flag: npos means the picture is not made in
        // bands. A file that could not be loaded leaves the text empty and ends in the failure
        // below.
        rootEnd_ = rootAt_ == std::string::npos ? rootAt_ : text_.find('>', rootAt_);
        if (rootEnd_ == std::string::npos) {
            // Not an SVG at all (nor one that could be read whole): SDL_image would keep a
            // little of each such file it is given.
            SDL_SetError("%s: no <svg> element", path_.c_str());
            failed_ = true;
            row_ = h_;
            return false;
        }
        if (rootEnd_ != std::string::npos) {
            const std::string root = text_.substr(rootAt_, rootEnd_ - rootAt_);
            // The names are passed with a leading space and the opening quote, so that
            // stroke-width does not pass for width.
            auto number = [&](const char* name, double& v) {
                const std::size_t at = root.find(name);
                return at != std::string::npos &&
                       std::sscanf(root.c_str() + at + std::strlen(name), "%lf", &v) == 1 && v > 0;
            };
            // A band is cut by giving the root a new viewBox, which is right only if the picture's
            // units run from 0,0 and match its width and height. Anything else falls back to the
            // whole picture.
            double vx = -1, vy = -1, vw = 0, vh = 0;
            const std::size_t box = root.find("viewBox=\"");
            const bool plain =
                number(" width=\"", width_) && number(" height=\"", height_) &&
                box != std::string::npos &&
                std::sscanf(root.c_str() + box + 9, "%lf %lf %lf %lf", &vx, &vy, &vw, &vh) == 4 &&
                vx == 0 && vy == 0 && vw == width_ && vh == height_ &&
                root.find("preserveAspectRatio") == std::string::npos;
            if (!plain) rootEnd_ = std::string::npos;
        }
        if (rootEnd_ == std::string::npos) {
            // Not one to be made in bands: whole, now.
            out_ = ReadPicture(path_, w_, h_);
            failed_ = !out_;
            row_ = h_;
            return !failed_;
        }
        // The size SDL_image gives the whole picture: its own shape, at the smaller scale.
        scale_ = std::min(static_cast<float>(w_) / static_cast<float>(width_),
                          static_cast<float>(h_) / static_cast<float>(height_));
        // Notes which side set the scale, as the other is rounded up and would give a slightly
        // different one: 101 x 100 asked at 100 x 50 has scale 0.5 and becomes 51 wide, but 51 /
        // 101 is 0.505.
        across_ = static_cast<float>(w_) / static_cast<float>(width_) <= scale_;
        w_ = static_cast<int>(std::ceil(static_cast<float>(width_) * scale_));
        h_ = static_cast<int>(std::ceil(static_cast<float>(height_) * scale_));
        out_.reset(SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32));
        if (!out_) {
            failed_ = true;
            return false;
        }
    }
    // At least one row, so that a small allowance still gets on, and no more than are left:
    // 100,000 pixels at 400 wide make 250 rows.
    const int rows = std::clamp(static_cast<int>(pixels / w_), 1, h_ - row_);
    // The band's rows in the picture's own units, drawn at the whole picture's scale.
    const double k = 1.0 / scale_;
    // At scale 0.5, k is 2: 250 rows starting at row 250 become a viewBox 500 units high starting
    // at 500.
    char root[160];
    std::snprintf(root, sizeof root,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.9g\" height=\"%.9g\" "
                  "viewBox=\"0 %.9g %.9g %.9g\"",
                  width_, rows * k, row_ * k, width_, rows * k);
    // The new root has no closing bracket because the text from rootEnd_ on begins with it. The
    // whole drawing follows; the viewBox alone picks out the band.
    const std::string band = text_.substr(0, rootAt_) + root + text_.substr(rootEnd_);
    // The stream reads from `band` without copying it, so `band` must live until the stream is
    // closed.
    SDL_RWops* in = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
    SurfacePtr part(in ? IMG_LoadSizedSVG_RW(in, across_ ? w_ : 0, across_ ? 0 : rows) : nullptr);
    if (in) SDL_RWclose(in);
    if (!part || part->format->format != SDL_PIXELFORMAT_RGBA32) {
        failed_ = true;
        return false;
    }
    // Rounding may make the part a row or column larger or smaller than planned; only what both
    // surfaces have is copied.
    const int copy = std::min({rows, part->h, h_ - row_});
    const int bytes = std::min(part->w, w_) * 4;
    for (int y = 0; y < copy; ++y)
        std::memcpy(static_cast<unsigned char*>(out_->pixels) + (row_ + y) * out_->pitch,
                    static_cast<const unsigned char*>(part->pixels) + y * part->pitch,
                    static_cast<std::size_t>(bytes));
    // Advances by the rows planned, not those copied, so that the next viewBox starts exactly
    // where this one ended.
    row_ += rows;
    return true;
}

namespace {
bool Write(SDL_Surface* surface, const std::string& path, bool alpha) {
#ifdef __EMSCRIPTEN__
    if (!alpha) return IMG_SavePNG(surface, path.c_str()) == 0;
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    return pixels && IMG_SavePNG(pixels.get(), path.c_str()) == 0;
#else
    // Converting makes a new surface, so the caller's is left unchanged; RGB24 has no alpha to
    // write.
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(
        surface, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0));
    if (!pixels) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels->w);
    image.height = static_cast<png_uint_32>(pixels->h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The pitch is passed because SDL pads rows to four bytes: 5 RGB pixels take 15 bytes in a row
    // of 16.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels->pixels, pixels->pitch,
                                 nullptr)) {
        SDL_SetError("%s", image.message);
        return false;
    }
    return true;
#endif
}
}  // namespace

bool WritePng(SDL_Surface* surface, const std::string& path) {
    return Write(surface, path, false);
}
bool WritePngWithAlpha(SDL_Surface* surface, const std::string& path) {
    return Write(surface, path, true);
}

}  // namespace sw::render
