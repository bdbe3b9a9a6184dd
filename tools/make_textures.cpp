// Generates the textures committed under resources/textures/: tiling grass, dirt, gravel and
// asphalt, the road's lane markings, kerb stripes and a barrier pattern, and the soft round
// sprites of the particle effects (dust, tyre smoke, nitro flame). Run after changing a recipe:
//
//   build/default/tools/make_textures resources/textures
//
// Every texture tiles seamlessly (the noise is periodic over the image) and comes from a fixed
// seed, so a run reproduces the committed files.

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
    ok = WriteSprite(dir / "smoke.png", 64, Smoke) && ok;
    ok = WriteSprite(dir / "dust.png", 64, Dust) && ok;
    ok = WriteSprite(dir / "flame.png", 64, Flame) && ok;
    return ok ? 0 : 1;
}
