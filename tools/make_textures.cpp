// Generates the textures committed under resources/textures/: tiling grass, dirt, gravel and
// asphalt, the road's lane markings, kerb stripes and a barrier pattern, the soft round sprites
// of the particle effects (dust, tyre smoke, nitro flame), and under ui/ the race interface's
// panels, buttons, speedometer dial and needle, icons and medals. Run after changing a recipe:
//
//   build/default/tools/make_textures resources/textures
//
// Every track texture tiles seamlessly (the noise is periodic over the image); everything comes
// from a fixed seed, so a run reproduces the committed files. Interface pictures are drawn from
// distance functions, antialiased over one pixel, with straight (not premultiplied) alpha.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint64_t Hash(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

/// Value noise on a lattice that wraps every `period` cells, so it tiles.
class TileNoise {
public:
    TileNoise(uint64_t seed, int period) : seed_(seed), period_(period) {}
    double Lattice(int x, int y) const {
        x = ((x % period_) + period_) % period_;
        y = ((y % period_) + period_) % period_;
        return static_cast<double>(Hash(seed_ ^ (static_cast<uint64_t>(x) << 32) ^ y) >> 11) /
               static_cast<double>(1ull << 53);
    }
    /// Smoothly interpolated noise in 0..1 at cell coordinates.
    double At(double x, double y) const {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const double a = Lattice(x0, y0), b = Lattice(x0 + 1, y0);
        const double c = Lattice(x0, y0 + 1), d = Lattice(x0 + 1, y0 + 1);
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
    }

private:
    uint64_t seed_;
    int period_;
};

/// Fractal noise over `octaves`, tiling over a `size`-pixel image; 0..1.
double Fractal(uint64_t seed, double u, double v, int baseCells, int octaves) {
    double sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        const int cells = baseCells << o;
        TileNoise n(seed + o, cells);
        sum += amp * n.At(u * cells, v * cells);
        weight += amp;
        amp *= 0.5;
    }
    return sum / weight;
}

using Shader = std::function<Rgb(double u, double v)>;

bool Write(const std::filesystem::path& file, int width, int height, const Shader& shade) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = shade((x + 0.5) / width, (y + 0.5) / height);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5);
        }
    const bool ok = stbi_write_png(file.string().c_str(), width, height, 3, pixels.data(),
                                   width * 3) != 0;
    std::printf("%s: %dx%d%s\n", file.string().c_str(), width, height, ok ? "" : " FAILED");
    return ok;
}

/// A particle sprite: white, its alpha the sprite's shape (0 at the edge, so nothing shows of
/// the square it is drawn on).
using Sprite = std::function<double(double u, double v)>;

bool WriteSprite(const std::filesystem::path& file, int size, const Sprite& alpha) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double a = alpha((x + 0.5) / size, (y + 0.5) / size);
            pixels[(static_cast<size_t>(y) * size + x) * 4 + 3] =
                static_cast<uint8_t>(std::clamp(a, 0.0, 1.0) * 255 + 0.5);
        }
    const bool ok = stbi_write_png(file.string().c_str(), size, size, 4, pixels.data(),
                                   size * 4) != 0;
    std::printf("%s: %dx%d sprite%s\n", file.string().c_str(), size, size, ok ? "" : " FAILED");
    return ok;
}

/// 0 at the middle of the sprite, 1 at its edge (and beyond, in the corners).
double Radius(double u, double v) {
    return std::hypot(u - 0.5, v - 0.5) * 2;
}

/// A soft puff whose rim is broken up by billows of noise: smoke and dust clouds.
double Puff(uint64_t seed, double u, double v, double density) {
    const double billows = Fractal(seed, u, v, 4, 3);
    const double r = Radius(u, v) / (0.75 + 0.35 * billows);
    const double falloff = std::clamp(1 - r, 0.0, 1.0);
    return density * falloff * falloff * (3 - 2 * falloff) * (0.7 + 0.3 * billows);
}

double Smoke(double u, double v) {
    return Puff(301, u, v, 0.9);
}

/// Grainier and thinner than smoke: a spray of fine dirt.
double Dust(double u, double v) {
    const double grains = Fractal(312, u, v, 32, 2);
    return Puff(311, u, v, 1.0) * (0.55 + 0.45 * grains);
}

/// A bright core fading smoothly to nothing: drawn additively, it glows.
double Flame(double u, double v) {
    const double falloff = std::clamp(1 - Radius(u, v), 0.0, 1.0);
    return std::pow(falloff, 1.6);
}

Rgb Grass(double u, double v) {
    const double patches = Fractal(101, u, v, 4, 4);
    const double blades = Fractal(102, u, v, 64, 2);
    Rgb c = Mix({0.20, 0.36, 0.12}, {0.33, 0.50, 0.17}, patches);
    c = Mix(c, {0.42, 0.58, 0.22}, std::max(0.0, blades - 0.55) * 1.6);
    const double dry = std::max(0.0, Fractal(103, u, v, 8, 3) - 0.62) * 2.2;
    return Mix(c, {0.52, 0.50, 0.26}, dry);
}

Rgb Dirt(double u, double v) {
    const double base = Fractal(201, u, v, 4, 5);
    const double grit = Fractal(202, u, v, 96, 1);
    Rgb c = Mix({0.36, 0.26, 0.17}, {0.52, 0.40, 0.27}, base);
    return Mix(c, {0.25, 0.18, 0.12}, std::max(0.0, 0.4 - grit) * 1.5);
}

Rgb Gravel(double u, double v) {
    const double stones = Fractal(301, u, v, 48, 2);
    const double shade = Fractal(302, u, v, 6, 3);
    Rgb c = Mix({0.48, 0.46, 0.42}, {0.70, 0.68, 0.63}, stones);
    return Mix(c, {0.38, 0.36, 0.33}, (1 - shade) * 0.35);
}

Rgb Asphalt(double u, double v) {
    const double tone = Fractal(401, u, v, 4, 4);
    const double grain = Fractal(402, u, v, 128, 1);
    const double g = 0.20 + 0.06 * tone + 0.08 * (grain - 0.5);
    Rgb c{g, g, g * 1.03};
    if (grain > 0.93) c = Mix(c, {0.55, 0.55, 0.55}, 0.6);  // bright aggregate
    return c;
}

/// The road surface across its width (u: 0 left edge .. 1 right edge; v runs along the road):
/// asphalt with white edge lines and a dashed centre line.
Rgb Road(double u, double v) {
    Rgb c = Asphalt(u, v);
    const bool edge = (u > 0.03 && u < 0.06) || (u > 0.94 && u < 0.97);
    const bool centre = std::abs(u - 0.5) < 0.012 && std::fmod(v * 4, 1.0) < 0.5;
    if (edge || centre) c = Mix(c, {0.92, 0.92, 0.90}, 0.9 - 0.2 * Fractal(403, u, v, 32, 1));
    return c;
}

Rgb Kerb(double, double v) {
    const bool red = std::fmod(v * 2, 1.0) < 0.5;
    return red ? Rgb{0.78, 0.10, 0.08} : Rgb{0.93, 0.93, 0.91};
}

Rgb Barrier(double u, double v) {
    // Tyre-wall blue and white blocks with a darker seam.
    const bool blue = std::fmod(u * 2, 1.0) < 0.5;
    Rgb c = blue ? Rgb{0.10, 0.25, 0.62} : Rgb{0.90, 0.90, 0.90};
    if (v < 0.06 || v > 0.94) c = Mix(c, {0.1, 0.1, 0.1}, 0.6);
    return Mix(c, {0.0, 0.0, 0.0}, 0.15 * Fractal(501, u, v, 16, 2));
}


// ---- interface pictures -------------------------------------------------------------------

struct Rgba {
    double r, g, b, a;
};

/// `shade` takes pixel coordinates (x right, y up, origin at the lower-left corner) and the size.
using Painter = std::function<Rgba(double x, double y, double w, double h)>;

bool WriteRgba(const std::filesystem::path& file, int width, int height, const Painter& paint) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            // PNG rows run top to bottom.
            const Rgba c = paint(x + 0.5, height - row - 0.5, width, height);
            uint8_t* p = &pixels[(static_cast<size_t>(row) * width + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5);
            p[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0, 1.0) * 255 + 0.5);
        }
    const bool ok = stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(),
                                   width * 4) != 0;
    std::printf("%s: %dx%d%s\n", file.string().c_str(), width, height, ok ? "" : " FAILED");
    return ok;
}

/// Coverage of a shape whose signed distance (pixels, negative inside) is `d`.
double Cover(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

/// Signed distance to a rectangle of half size (hx, hy) with corner radius r, centred at 0.
double RoundRect(double x, double y, double hx, double hy, double r) {
    const double qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

/// Paints `top` over `base` with coverage `k`.
Rgba Over(Rgba base, Rgba top, double k) {
    const double a = top.a * k;
    const double outA = a + base.a * (1 - a);
    if (outA <= 0) return {0, 0, 0, 0};
    auto ch = [&](double t, double b) { return (t * a + b * base.a * (1 - a)) / outA; };
    return {ch(top.r, base.r), ch(top.g, base.g), ch(top.b, base.b), outA};
}

/// A panel: a dark glass with a lighter rim; the stretchable middle is plain.
Rgba Panel(double x, double y, double w, double h) {
    const double d = RoundRect(x - w / 2, y - h / 2, w / 2 - 1, h / 2 - 1, 18);
    const double t = y / h;
    Rgba c{0.05 + 0.04 * t, 0.07 + 0.05 * t, 0.11 + 0.06 * t, 0.86};
    c = Over({0, 0, 0, 0}, c, Cover(d));
    const double rim = std::abs(d + 2) - 1.2;
    return Over(c, {0.55, 0.65, 0.80, 0.55}, Cover(rim) * Cover(d));
}

/// A button face: a bright rim round a blue body with a sheen on its upper half, so the
/// highlight tint of the focused button shows.
Rgba ButtonFace(double x, double y, double w, double h) {
    const double d = RoundRect(x - w / 2, y - h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 2);
    const double t = y / h;
    Rgba c{0.08 + 0.10 * t, 0.30 + 0.16 * t, 0.62 + 0.18 * t, 1};
    c = Over({0, 0, 0, 0}, c, Cover(d));
    const double rim = std::abs(d + 2.5) - 1.5;
    return Over(c, {0.92, 0.95, 1.0, 0.9}, Cover(rim) * Cover(d));
}

constexpr double kPi = 3.14159265358979323846;

/// The speedometer: a dark disc with ticks along the needle's 240-degree sweep, from 20 degrees
/// below the left horizontal clockwise over the top to 40 degrees below the right, the last
/// stretch in amber.
Rgba Dial(double x, double y, double w, double) {
    const double cx = x - w / 2, cy = y - w / 2, r = std::hypot(cx, cy), R = w / 2 - 2;
    Rgba c = Over({0, 0, 0, 0}, {0.04, 0.05, 0.08, 0.88}, Cover(r - R));
    c = Over(c, {0.55, 0.65, 0.80, 0.8}, Cover(std::abs(r - R + 2) - 1.5));
    // The angle measured clockwise from the needle's rest position (0 .. 240 on the sweep).
    double a = std::atan2(cy, cx) * 180 / kPi;  // counter-clockwise from +x
    double sweep = 200 - a;
    sweep = std::fmod(sweep + 720, 360.0);
    if (sweep > 240) return c;
    const bool major = std::fmod(sweep + 1.5, 20.0) < 3.0;
    const bool minor = std::fmod(sweep + 0.75, 10.0) < 1.5;
    const double inner = major ? R - 26 : R - 16;
    if ((major || minor) && r > inner && r < R - 6) {
        const Rgba tick = sweep > 190 ? Rgba{1.0, 0.62, 0.10, 1} : Rgba{0.92, 0.94, 0.97, 1};
        c = Over(c, tick, 1);
    }
    // A thin arc joining the ticks.
    if (std::abs(r - (R - 6)) < 1.6) c = Over(c, sweep > 190 ? Rgba{1.0, 0.62, 0.10, 1} : Rgba{0.7, 0.75, 0.85, 1}, 1);
    return c;
}

/// The needle, pointing left from its pivot at the right end.
Rgba Needle(double x, double y, double w, double h) {
    const double t = x / w;  // 0 at the tip, 1 at the pivot
    const double half = 1.0 + (h / 2 - 2) * t;
    const double d = std::abs(y - h / 2) - half;
    return Over({0, 0, 0, 0}, {1.0, 0.35, 0.10, 1}, Cover(d) * Cover(-(x - 1)));
}

/// A check mark (a banked drift).
Rgba Tick(double x, double y, double w, double) {
    auto segment = [](double px, double py, double ax, double ay, double bx, double by) {
        const double vx = bx - ax, vy = by - ay;
        const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        return std::hypot(px - ax - vx * t, py - ay - vy * t);
    };
    const double s = w / 64;
    const double d = std::min(segment(x, y, 14 * s, 34 * s, 26 * s, 20 * s),
                              segment(x, y, 26 * s, 20 * s, 52 * s, 48 * s)) - 5 * s;
    return Over({0, 0, 0, 0}, {1, 1, 1, 1}, Cover(d));
}

/// A cross (a failed drift).
Rgba Cross(double x, double y, double w, double) {
    const double s = w / 64, cx = x - w / 2, cy = y - w / 2;
    const double d1 = std::abs(cx - cy) / std::sqrt(2.0), d2 = std::abs(cx + cy) / std::sqrt(2.0);
    const double along = std::max(std::abs(cx), std::abs(cy)) - 20 * s;
    const double d = std::max(std::min(d1, d2) - 5 * s, along);
    return Over({0, 0, 0, 0}, {1, 1, 1, 1}, Cover(d));
}

/// The wrong-way sign: an amber warning triangle with a black bar and dot.
Rgba Warning(double x, double y, double w, double h) {
    const double cx = x - w / 2, top = h - 6, base = 6;
    const double halfWidth = (top - y) / (top - base) * (w / 2 - 6);
    const double d = std::max({std::abs(cx) - halfWidth, base - y, y - top});
    Rgba c = Over({0, 0, 0, 0}, {1.0, 0.76, 0.04, 1}, Cover(d));
    const double bar = std::max(std::abs(cx) - w * 0.045, std::abs(y - h * 0.5) - h * 0.2);
    const double dot = std::hypot(cx, y - h * 0.2) - w * 0.055;
    return Over(c, {0.05, 0.05, 0.05, 1}, Cover(std::min(bar, dot)) * Cover(d));
}

/// A medal: a metal disc with a rim and `stars` stars, so the three read apart by shape too.
Painter Medal(Rgba metal, int stars) {
    return [metal, stars](double x, double y, double w, double) {
        const double cx = x - w / 2, cy = y - w / 2, r = std::hypot(cx, cy), R = w / 2 - 3;
        Rgba dark{metal.r * 0.6, metal.g * 0.6, metal.b * 0.6, 1};
        Rgba c = Over({0, 0, 0, 0}, dark, Cover(r - R));
        const double shine = 0.75 + 0.25 * (y / w);
        c = Over(c, {metal.r * shine, metal.g * shine, metal.b * shine, 1}, Cover(r - (R - 8)));
        for (int k = 0; k < stars; ++k) {
            const double sx = (k - (stars - 1) / 2.0) * w * 0.26, px = cx - sx, py = cy;
            const double ang = std::atan2(py, px) + kPi / 2;
            const double spike = 0.5 + 0.5 * std::cos(5 * ang);
            const double radius = w * (0.05 + 0.07 * spike);
            c = Over(c, {1, 1, 1, 0.95}, Cover(std::hypot(px, py) - radius));
        }
        return c;
    };
}

/// A map pointer: an arrow head pointing up the image, white (the material tints it).
Rgba MapArrow(double x, double y, double w, double h) {
    const double cx = std::abs(x - w / 2);
    const double tip = h - 4, tail = 8;
    const double edge = (cx / (w / 2 - 4)) * (tip - tail) * 0.9;
    const double notch = tail + (w / 2 - 4 - cx) * 0.35;
    const double d = std::max({cx - (w / 2 - 4), y - (tip - edge), notch - y});
    Rgba c = Over({0, 0, 0, 0}, {0.1, 0.1, 0.1, 1}, Cover(d - 3));
    return Over(c, {1, 1, 1, 1}, Cover(d));
}

/// A soft round blob (the fade and loading backdrops are flat colours; this is the minimap's
/// frame): a square ring.
Rgba Frame(double x, double y, double w, double h) {
    const double d = RoundRect(x - w / 2, y - h / 2, w / 2 - 1, h / 2 - 1, 10);
    const double ring = std::abs(d + 4) - 3;
    return Over({0, 0, 0, 0}, {0.85, 0.9, 1.0, 0.9}, Cover(ring));
}

/// A padlock: an amber body with a keyhole under a grey shackle (a locked vehicle or track).
Rgba Lock(double x, double y, double w, double h) {
    const double cx = x - w / 2;
    const double body = RoundRect(cx, y - h * 0.34, w * 0.40, h * 0.30, 6);
    const double ring = std::abs(std::hypot(cx, y - h * 0.66) - w * 0.24) - w * 0.07;
    const double shackle = std::max(ring, h * 0.6 - y);
    Rgba c = Over({0, 0, 0, 0}, {0.78, 0.8, 0.85, 1}, Cover(shackle));
    c = Over(c, {1.0, 0.76, 0.10, 1}, Cover(body));
    const double hole = std::min(std::hypot(cx, y - h * 0.38) - w * 0.08,
                                 std::max(std::abs(cx) - w * 0.035, std::abs(y - h * 0.28) - h * 0.1));
    return Over(c, {0.1, 0.08, 0.04, 1}, Cover(hole) * Cover(body));
}

/// A coin: a gold disc with a rim and an embossed bar (the currency).
Rgba Coin(double x, double y, double w, double) {
    const double cx = x - w / 2, cy = y - w / 2, r = std::hypot(cx, cy), R = w / 2 - 2;
    Rgba c = Over({0, 0, 0, 0}, {0.72, 0.5, 0.08, 1}, Cover(r - R));
    const double shine = 0.8 + 0.2 * (y / w);
    c = Over(c, {1.0 * shine, 0.80 * shine, 0.22 * shine, 1}, Cover(r - (R - w * 0.1)));
    const double bar = std::max(std::abs(cx) - w * 0.08, std::abs(cy) - w * 0.24);
    return Over(c, {0.72, 0.5, 0.08, 1}, Cover(bar));
}

/// The start-up screen's backdrop: a dusk sky over a dark road running into the distance, with
/// the centre line and amber edge lines.
Rgba Splash(double x, double y, double w, double h) {
    const double u = x / w, v = y / h;  // v = 0 at the bottom row
    const double horizon = 0.42;
    if (v > horizon) {
        const double t = (v - horizon) / (1 - horizon);
        return {0.55 - 0.45 * t, 0.25 - 0.12 * t, 0.18 + 0.1 * t, 1};
    }
    const double depth = (horizon - v) / horizon;  // 0 at the horizon, 1 at the bottom
    const double half = 0.03 + 0.45 * depth;
    const double off = std::abs(u - 0.5);
    Rgba c{0.05, 0.05 + 0.03 * depth, 0.06, 1};
    if (off < half) c = {0.09, 0.09, 0.1, 1};
    if (std::abs(off - half) < 0.004 + 0.01 * depth) c = {1.0, 0.62, 0.1, 1};
    const double dash = std::fmod(1.0 / (depth + 0.05) * 2.0, 1.0);
    if (off < 0.002 + 0.006 * depth && dash < 0.5) c = {0.9, 0.9, 0.9, 1};
    return c;
}

/// The needle's hub: an orange disc with a dark centre.
Rgba Hub(double x, double y, double w, double) {
    const double r = std::hypot(x - w / 2, y - w / 2);
    Rgba c = Over({0, 0, 0, 0}, {1.0, 0.35, 0.10, 1}, Cover(r - (w / 2 - 2)));
    return Over(c, {0.08, 0.08, 0.1, 1}, Cover(r - w / 5));
}

bool WriteInterface(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    bool ok = WriteRgba(dir / "panel.png", 256, 128, Panel);
    ok = WriteRgba(dir / "button.png", 256, 72, ButtonFace) && ok;
    ok = WriteRgba(dir / "dial.png", 256, 256, Dial) && ok;
    ok = WriteRgba(dir / "needle.png", 128, 16, Needle) && ok;
    ok = WriteRgba(dir / "hub.png", 48, 48, Hub) && ok;
    ok = WriteRgba(dir / "tick.png", 64, 64, Tick) && ok;
    ok = WriteRgba(dir / "cross.png", 64, 64, Cross) && ok;
    ok = WriteRgba(dir / "warning.png", 128, 112, Warning) && ok;
    ok = WriteRgba(dir / "medal_gold.png", 128, 128, Medal({1.0, 0.80, 0.22, 1}, 3)) && ok;
    ok = WriteRgba(dir / "medal_silver.png", 128, 128, Medal({0.80, 0.83, 0.88, 1}, 2)) && ok;
    ok = WriteRgba(dir / "medal_bronze.png", 128, 128, Medal({0.78, 0.48, 0.25, 1}, 1)) && ok;
    ok = WriteRgba(dir / "map_arrow.png", 64, 64, MapArrow) && ok;
    ok = WriteRgba(dir / "map_frame.png", 128, 128, Frame) && ok;
    ok = WriteRgba(dir / "lock.png", 64, 64, Lock) && ok;
    ok = WriteRgba(dir / "coin.png", 64, 64, Coin) && ok;
    ok = WriteRgba(dir / "splash.png", 480, 270, Splash) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = Write(dir / "grass.png", 256, 256, Grass);
    ok = Write(dir / "dirt.png", 256, 256, Dirt) && ok;
    ok = Write(dir / "gravel.png", 256, 256, Gravel) && ok;
    ok = Write(dir / "asphalt.png", 256, 256, Asphalt) && ok;
    ok = Write(dir / "road.png", 256, 256, Road) && ok;
    ok = Write(dir / "kerb.png", 32, 64, Kerb) && ok;
    ok = Write(dir / "barrier.png", 128, 32, Barrier) && ok;
    ok = WriteInterface(dir / "ui") && ok;
    ok = WriteSprite(dir / "smoke.png", 64, Smoke) && ok;
    ok = WriteSprite(dir / "dust.png", 64, Dust) && ok;
    ok = WriteSprite(dir / "flame.png", 64, Flame) && ok;
    return ok ? 0 : 1;
}
