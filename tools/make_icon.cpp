// Generates the desktop icon committed as packaging/redline.png: a rev counter on a dark tile,
// its last stretch in red and the needle in the red. Run after changing the drawing:
//
//   build/default/tools/make_icon packaging/redline.png

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r, g, b, a;
};

/// Coverage of a shape with a soft 1-pixel edge, from its signed distance (negative inside).
double Cover(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

void Blend(Rgba& dst, Rgba src, double cover) {
    const double a = src.a * cover;
    dst.r = dst.r * (1 - a) + src.r * a;
    dst.g = dst.g * (1 - a) + src.g * a;
    dst.b = dst.b * (1 - a) + src.b * a;
    dst.a = dst.a + a * (1 - dst.a);
}

double RoundedSquare(double x, double y, double half, double radius) {
    const double qx = std::abs(x) - half + radius, qy = std::abs(y) - half + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
           radius;
}

/// Distance to a ring segment of the dial between angles `from` and `to` (radians, clockwise
/// from the bottom-left end of the scale).
double Arc(double x, double y, double radius, double width, double from, double to) {
    double angle = std::atan2(y, x);
    // The scale runs from 225° (bottom left) clockwise over the top to -45° (bottom right).
    const double along = std::fmod(225.0 * kPi / 180 - angle + 4 * kPi, 2 * kPi);
    if (along < from || along > to) return 1e9;
    return std::abs(std::hypot(x, y) - radius) - width / 2;
}

double Segment(double x, double y, double ax, double ay, double bx, double by, double width) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * t, py - dy * t) - width / 2;
}

Rgba Pixel(double x, double tileY) {
    Rgba c{0, 0, 0, 0};
    const double sweep = 270.0 * kPi / 180;
    Blend(c, {0.10, 0.11, 0.15, 1}, Cover(RoundedSquare(x, tileY, 120, 36)));
    // The dial sits a little low on the tile: its open side is at the bottom.
    const double y = tileY + 12;
    Blend(c, {0.85, 0.87, 0.90, 1}, Cover(Arc(x, y, 84, 14, 0, sweep * 0.72)));
    Blend(c, {0.90, 0.12, 0.10, 1}, Cover(Arc(x, y, 84, 14, sweep * 0.74, sweep)));
    for (int i = 0; i <= 9; ++i) {
        const double a = 225.0 * kPi / 180 - sweep * i / 9;
        const double cx = std::cos(a), cy = std::sin(a);
        Blend(c, {0.85, 0.87, 0.90, 1}, Cover(Segment(x, y, cx * 56, cy * 56, cx * 66, cy * 66, 5)));
    }
    const double needle = 225.0 * kPi / 180 - sweep * 0.86;
    Blend(c, {0.98, 0.30, 0.18, 1},
          Cover(Segment(x, y, 0, 0, std::cos(needle) * 78, std::sin(needle) * 78, 9)));
    Blend(c, {0.95, 0.95, 0.97, 1}, Cover(std::hypot(x, y) - 13));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
        return 2;
    }
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            // Centre of the pixel, y up.
            const Rgba c = Pixel(col + 0.5 - kSize / 2.0, kSize / 2.0 - row - 0.5);
            uint8_t* p = &pixels[(row * kSize + col) * 4];
            // Straight (not premultiplied) alpha, as PNG wants it.
            const double a = std::max(c.a, 1e-9);
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r / a, 0.0, 1.0) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g / a, 0.0, 1.0) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b / a, 0.0, 1.0) * 255));
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0, 1.0) * 255));
        }
    }
    if (!stbi_write_png(argv[1], kSize, kSize, 4, pixels.data(), kSize * 4)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
