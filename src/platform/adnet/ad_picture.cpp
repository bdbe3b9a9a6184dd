/*
 * Paints a small poster pixel by pixel: sky and sun above a fixed horizon, a road below it.
 * Coordinates are scaled to 0..1, so the layout is independent of the texture size, and the same
 * arguments give the same picture.
 */
#include "platform/adnet/ad_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace redline::adnet {
namespace {

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

}  // namespace

std::shared_ptr<Texture2D> MakeAdPicture(Color colour, int seed, int width, int height) {
    auto texture = std::make_shared<Texture2D>(width, height, false);
    const Color dark = Mix(colour, Color::Black(), 0.75f);
    const Color light = Mix(colour, Color::White(), 0.55f);
    const float horizon = 0.42f;
    // The remainder runs from 0 to 10 for seeds from 0 up, which keeps the sun between 0.25 and
    // 0.75. Seed 1 gives 37 % 11 = 4, so 0.45.
    const float sunX = 0.25f + 0.5f * static_cast<float>((seed * 37) % 11) / 10.0f;
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(height - 1);
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width - 1);
            Color c;
            if (v > horizon) {
                c = Mix(colour, dark, (v - horizon) / (1 - horizon));
                // Scaling by the aspect ratio keeps the sun round; its radius is about 0.13 of the
                // height.
                const float dx = (u - sunX) * static_cast<float>(width) / height;
                const float dy = v - (horizon + 0.22f);
                if (dx * dx + dy * dy < 0.018f) c = light;
            } else {
                // The road narrows to a point on the horizon; stripes run down its middle.
                const float half = 0.45f * (horizon - v) / horizon;
                const float d = std::abs(u - 0.5f);
                c = Mix(dark, Color::Black(), 0.3f);
                if (d < half) c = Color(0.18f, 0.18f, 0.2f);
                // Depth grows from about 2.1 at the bottom to 20 at the horizon, so stripes get
                // shorter with distance. The 0.05 avoids dividing by zero there, and an odd seed
                // swaps stripes and gaps.
                const float depth = 1.0f / (horizon - v + 0.05f);
                if (d < half * 0.05f && std::fmod(depth + seed, 2.0f) < 1.0f) c = light;
            }
            pixels[static_cast<size_t>(y) * width + x] = c.ToColor32();
        }
    }
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

}  // namespace redline::adnet
