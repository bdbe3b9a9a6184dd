/*
 * Redirects this object's camera into a square render texture shared with the map image, then
 * clears one layer's bit from the culling mask of the other cameras found at start.
 */
#include "race_ui/minimap_view.h"

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_image.h"

namespace redline {

void MinimapView::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("mapImage", mapImage);
    v("resolution", resolution);
    v("pointerLayer", pointerLayer);
}

void MinimapView::OnStart() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        Log::Error("MinimapView on " + GetGameObject().Path() + " needs a Camera");
        return;
    }
    auto texture = std::make_shared<RenderTexture>(resolution, resolution);
    camera->targetTexture = texture;
    if (UiImage* image = mapImage.Get()) image->sprite = texture;
    const int layer = LayerTable::NameToLayer(pointerLayer);
    // A negative index ends the setup here, since shifting by it would be undefined; the texture
    // is already assigned by then.
    if (layer < 0) return;
    for (Camera* other : Engine::Current().FindAll<Camera>())
        if (other != camera) other->cullingMask &= ~(1 << layer);
}

}  // namespace redline
