#include "platform/render/gl/gl_device.h"

namespace redline {

std::unique_ptr<GlDevice> GlDevice::Create(const WindowSettings&, std::string& error) {
    error = "the OpenGL device is not available yet";
    return nullptr;
}

GlDevice::~GlDevice() = default;
void GlDevice::BeginFrame() {}
void GlDevice::DrawPass(const CameraPass&) {}
void GlDevice::DrawOverlay(const OverlayCanvas&) {}
bool GlDevice::ReadScreen(Image&) { return false; }
bool GlDevice::ReadTexture(RenderTexture&, Image&) { return false; }
void GlDevice::Present() {}

}  // namespace redline
