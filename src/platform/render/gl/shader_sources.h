#pragma once
// Complete GLSL sources for a shader: the shared headers, the property uniforms and its stages.

#include <string>

#include "platform/render/shader.h"

namespace redline::gl {

/// Vertex attribute locations of every mesh program.
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kTangent = 2,
    kColor = 3,
    kUV = 4,
    /// The model matrix takes four locations, 5 to 8, one per column.
    kModel = 5,
};
constexpr int kMaxLights = 4;
/// Texture unit of the shadow map; material textures use the units below it.
constexpr int kShadowUnit = 15;

std::string VertexSource(const ShaderDesc& desc);
std::string FragmentSource(const ShaderDesc& desc);

/// Internal programs: depth-only shadow casting, and the 2D overlay.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace redline::gl
