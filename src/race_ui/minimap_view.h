#pragma once
// MinimapView: the top-down camera of the minimap. Before its first frame it gives its camera a
// render texture, shows that texture in `mapImage` (a corner of the race panel), and takes the
// layer of the racer pointers (`pointerLayer`) out of every other camera, so the pointers are
// seen on the map only.

#include <string>

#include "platform/core/behaviour.h"

namespace redline {

class Camera;
class UiImage;

class MinimapView : public Behaviour {
    REDLINE_COMPONENT(MinimapView)

    Ref<UiImage> mapImage;
    /// Width and height of the map's texture, pixels.
    int32_t resolution = 320;
    std::string pointerLayer = "Minimap";

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
};

}  // namespace redline
