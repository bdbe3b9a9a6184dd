/*
 * Assembles the GLSL text of mesh programs from shared string pieces and a ShaderDesc, and holds
 * the fixed sources of the shadow and overlay programs. Declarations go before the code that uses
 * them, because GLSL resolves names from top to bottom. An empty vertexSource selects the standard
 * vertex stage along with the lit fragment header and helpers; a custom one gets a fragment stage
 * with little more than its property uniforms. Names, types and array sizes repeated between the
 * strings have to agree, or the stages will not link.
 */
#include "platform/render/gl/shader_sources.h"

namespace redline::gl {
namespace {

// GLSL allows only comments and white space ahead of #version, so both builders start with this
// piece.
constexpr const char* kVersion = "#version 330 core\n";

// The fade is (1 - distance² / range²)²: with range 10 it is 0.5625 at distance 5 and 0 from
// distance 10 on. The lower bound on the length avoids a division by zero at the light's own
// position.
constexpr const char* kLightFunction = R"(
// Light arriving at a surface point from one light: pos.w 0 is a direction towards the light,
// 1 a point light's position; color.a holds a point light's range.
vec3 LightFrom(vec4 pos, vec4 color, vec3 worldPos, vec3 n) {
    vec3 l = pos.xyz;
    float fade = 1.0;
    if (pos.w != 0.0) {
        vec3 d = pos.xyz - worldPos;
        float dist = length(d);
        l = d / max(dist, 1e-4);
        float f = clamp(1.0 - (dist * dist) / (color.a * color.a), 0.0, 1.0);
        fade = f * f;
    }
    return color.rgb * max(dot(n, l), 0.0) * fade;
}
)";

// The locations repeat the Attribute enum and the array size 4 repeats kMaxLights, so a change to
// either has to be made in both places.
constexpr const char* kVertexHeader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_uv;
layout(location = 5) in mat4 a_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec3 u_cameraPosition;
uniform int u_vertexLightCount;
uniform vec4 u_vertexLightPosition[4];
uniform vec4 u_vertexLightColor[4];
)";

// The inverse transpose keeps normals perpendicular to the surface under uneven scaling. v_clipPos
// is passed on undivided, since ScreenUV has to divide by w per fragment to stay correct across a
// triangle.
constexpr const char* kStandardVertex = R"(
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_vertexLight;
out vec4 v_clipPos;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = transpose(inverse(mat3(a_model))) * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    vec3 n = normalize(v_normal);
    vec3 light = vec3(0.0);
    for (int i = 0; i < u_vertexLightCount; ++i)
        light += LightFrom(u_vertexLightPosition[i], u_vertexLightColor[i], world.xyz, n);
    v_vertexLight = light;
    v_clipPos = u_projection * u_view * world;
    gl_Position = v_clipPos;
}
)";

constexpr const char* kFragmentHeader = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_vertexLight;
in vec4 v_clipPos;
out vec4 fragColor;
uniform vec3 u_cameraPosition;
uniform vec3 u_ambient;
uniform int u_pixelLightCount;
uniform vec4 u_pixelLightPosition[4];
uniform vec4 u_pixelLightColor[4];
uniform int u_shadowOn;
uniform int u_shadowSoft;
uniform float u_shadowStrength;
uniform float u_shadowTexel;
uniform float u_shadowNormalOffset;
uniform mat4 u_shadowMatrix;
uniform sampler2DShadow u_shadowMap;
)";

// Only pixel light 0 is shadowed, so the shadow-casting light has to come first in the arrays.
// Points outside the map count as lit. Strength blends towards full light: a fully shadowed point
// at strength 0.6 keeps 0.4 of that light.
constexpr const char* kFragmentHelpers = R"(
float ShadowFactor(vec3 worldPos, vec3 n) {
    if (u_shadowOn == 0) return 1.0;
    // Pushing the point along its normal keeps a surface from shadowing itself.
    vec4 s = u_shadowMatrix * vec4(worldPos + n * u_shadowNormalOffset, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit;
    if (u_shadowSoft != 0) {
        vec2 t = vec2(u_shadowTexel);
        lit = 0.25 * (texture(u_shadowMap, vec3(p.xy + vec2(-0.75, -0.75) * t, p.z))
                    + texture(u_shadowMap, vec3(p.xy + vec2(0.75, -0.75) * t, p.z))
                    + texture(u_shadowMap, vec3(p.xy + vec2(-0.75, 0.75) * t, p.z))
                    + texture(u_shadowMap, vec3(p.xy + vec2(0.75, 0.75) * t, p.z)));
    } else {
        lit = texture(u_shadowMap, p);
    }
    return mix(1.0, lit, u_shadowStrength);
}
vec3 SurfaceLight(vec3 worldPos, vec3 normal) {
    vec3 n = normalize(normal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = u_ambient + v_vertexLight;
    for (int i = 0; i < u_pixelLightCount; ++i) {
        vec3 l = LightFrom(u_pixelLightPosition[i], u_pixelLightColor[i], worldPos, n);
        if (i == 0) l *= ShadowFactor(worldPos, n);
        light += l;
    }
    return light;
}
vec2 ScreenUV() { return v_clipPos.xy / v_clipPos.w * 0.5 + 0.5; }
vec2 TexUV(vec4 st) { return v_uv * st.xy + st.zw; }
)";

constexpr const char* kCustomFragmentHeader = R"(
out vec4 fragColor;
)";

// Both stages take their property uniforms from here, which keeps a uniform's type the same in
// each, as linking demands.
std::string Properties(const ShaderDesc& d) {
    std::string out;
    for (const ShaderProperty& p : d.properties) {
        switch (p.type) {
            case ShaderPropertyType::Color:
            case ShaderPropertyType::Vector:
                out += "uniform vec4 " + p.name + ";\n";
                break;
            case ShaderPropertyType::Float:
                out += "uniform float " + p.name + ";\n";
                break;
            // "_MainTex" gives a sampler "_MainTex" and a vec4 "_MainTex_ST"; TexUV takes such a
            // vector with the scale in xy and the offset in zw.
            case ShaderPropertyType::Texture:
                out += "uniform sampler2D " + p.name + ";\nuniform vec4 " + p.name + "_ST;\n";
                break;
        }
    }
    return out;
}

}  // namespace

std::string VertexSource(const ShaderDesc& d) {
    std::string s = kVersion;
    s += kVertexHeader;
    s += Properties(d);
    s += kLightFunction;
    s += d.vertexSource.empty() ? kStandardVertex : d.vertexSource;
    return s;
}

std::string FragmentSource(const ShaderDesc& d) {
    std::string s = kVersion;
    // The choice depends on the vertex stage, not the fragment stage, because the lit header reads
    // varyings that kStandardVertex writes.
    if (d.vertexSource.empty()) {
        s += kFragmentHeader;
        s += Properties(d);
        s += kLightFunction;
        s += kFragmentHelpers;
    } else {
        s += kCustomFragmentHeader;
        s += Properties(d);
    }
    s += d.fragmentSource;
    return s;
}

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 5) in mat4 a_model;
uniform mat4 u_lightViewProjection;
void main() { gl_Position = u_lightViewProjection * a_model * vec4(a_position, 1.0); }
)";

// Depth is written without any fragment output, so an empty main is enough.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Maps 0..u_screenSize to -1..1 on both axes without a flip: on a screen 800 wide, x = 200 becomes
// -0.5, and y = 0 is the bottom edge of clip space.
const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D u_texture;
void main() { fragColor = texture(u_texture, v_uv) * v_color; }
)";

}  // namespace redline::gl
