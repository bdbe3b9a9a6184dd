#pragma once
// Generated pictures for ad cards and promotions: a poster in one colour (a gradient sky, a sun,
// a road running to the horizon), varied by a seed. No image files are needed.

#include <memory>

#include "platform/math/color.h"
#include "platform/render/texture.h"

namespace redline::adnet {

std::shared_ptr<Texture2D> MakeAdPicture(Color colour, int seed, int width = 480, int height = 270);

}  // namespace redline::adnet
