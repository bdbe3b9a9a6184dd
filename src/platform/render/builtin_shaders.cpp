// The shaders every game can name. Sources are fragment stages over the standard mesh vertex
// stage (see shader.h for what they see), except the sky's, which draws a full-screen triangle.

#include "platform/render/render_settings.h"
#include "platform/render/shader.h"

namespace redline {
namespace {

ShaderProperty ColorProp(const char* name, Vector4 value = {1, 1, 1, 1}) {
    return {name, ShaderPropertyType::Color, value, "White"};
}
ShaderProperty FloatProp(const char* name, float value) {
    return {name, ShaderPropertyType::Float, {value, 0, 0, 0}, "White"};
}
ShaderProperty TextureProp(const char* name, const char* fallback = "White") {
    return {name, ShaderPropertyType::Texture, {1, 1, 1, 1}, fallback};
}

constexpr const char* kLitOpaque = R"(
void main() {
    vec4 albedo = texture(_MainTex, TexUV(_MainTex_ST)) * _Color;
    fragColor = vec4(albedo.rgb * SurfaceLight(v_worldPos, v_normal), 1.0);
}
)";

constexpr const char* kLitTransparent = R"(
void main() {
    vec4 albedo = texture(_MainTex, TexUV(_MainTex_ST)) * _Color;
    fragColor = vec4(albedo.rgb * SurfaceLight(v_worldPos, v_normal), albedo.a);
}
)";

constexpr const char* kUnlitColor = R"(
void main() { fragColor = vec4(_Color.rgb, 1.0); }
)";

constexpr const char* kUnlitTexture = R"(
void main() {
    vec4 c = texture(_MainTex, TexUV(_MainTex_ST)) * _Color;
    fragColor = vec4(c.rgb, 1.0);
}
)";

constexpr const char* kUnlitTransparent = R"(
void main() { fragColor = texture(_MainTex, TexUV(_MainTex_ST)) * _Color; }
)";

// Vertex colour (alpha included) times colour and texture: skid marks, particles, text.
constexpr const char* kVertexColored = R"(
void main() { fragColor = texture(_MainTex, TexUV(_MainTex_ST)) * _Color * v_color; }
)";

// Text atlases hold coverage in alpha; colour comes from the vertices and the material.
constexpr const char* kText = R"(
void main() {
    float coverage = texture(_MainTex, v_uv).a;
    fragColor = vec4(v_color.rgb * _Color.rgb, v_color.a * _Color.a * coverage);
}
)";

// A mirror image drawn by a reflection camera, blended over the lit surface. The reflection
// texture was rendered from the mirrored view, so it is sampled where this pixel lies on screen.
// _ReflectionStrength is the blend where the view grazes the surface; looking straight down it
// falls to _FresnelBias of that (Schlick's curve with exponent _FresnelPower), which is what makes
// a floor read as polished rather than as a sheet of mirror. _ReflectionBlur (in texels) softens
// the image a little, as a floor's fine scratches do.
constexpr const char* kReflective = R"(
vec3 Mirrored(vec2 uv) {
    if (_ReflectionBlur <= 0.0) return texture(_ReflectionTex, uv).rgb;
    vec2 t = _ReflectionBlur / vec2(textureSize(_ReflectionTex, 0));
    return 0.4 * texture(_ReflectionTex, uv).rgb
         + 0.15 * (texture(_ReflectionTex, uv + vec2(t.x, t.y)).rgb
                 + texture(_ReflectionTex, uv + vec2(-t.x, t.y)).rgb
                 + texture(_ReflectionTex, uv + vec2(t.x, -t.y)).rgb
                 + texture(_ReflectionTex, uv + vec2(-t.x, -t.y)).rgb);
}
void main() {
    vec4 albedo = texture(_MainTex, TexUV(_MainTex_ST)) * _Color;
    vec3 lit = albedo.rgb * SurfaceLight(v_worldPos, v_normal);
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float facing = clamp(dot(n, normalize(u_cameraPosition - v_worldPos)), 0.0, 1.0);
    float fresnel = _FresnelBias + (1.0 - _FresnelBias) * pow(1.0 - facing, _FresnelPower);
    fragColor = vec4(mix(lit, Mirrored(ScreenUV()), _ReflectionStrength * fresnel), 1.0);
}
)";

// Four layers blended by the control texture's r, g, b and a.
constexpr const char* kSplat = R"(
void main() {
    vec4 w = texture(_Control, v_uv);
    float total = max(w.r + w.g + w.b + w.a, 1e-4);
    vec3 c = texture(_Splat0, TexUV(_Splat0_ST)).rgb * w.r + texture(_Splat1, TexUV(_Splat1_ST)).rgb * w.g
           + texture(_Splat2, TexUV(_Splat2_ST)).rgb * w.b + texture(_Splat3, TexUV(_Splat3_ST)).rgb * w.a;
    fragColor = vec4(c / total * _Color.rgb * SurfaceLight(v_worldPos, v_normal), 1.0);
}
)";

constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// u_skyProjection holds the projection's x and y scale and offset; the view ray of a pixel is
// taken from them (not from the full inverse) so oblique near planes leave the sky alone.
constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform vec4 u_skyProjection;
uniform int u_skyOrthographic;
uniform mat3 u_viewToWorld;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
void main() {
    vec3 ray = u_skyOrthographic != 0 ? vec3(0.0, 0.0, 1.0)
        : vec3((v_ndc.x - u_skyProjection.z) / u_skyProjection.x,
               (v_ndc.y - u_skyProjection.w) / u_skyProjection.y, 1.0);
    vec3 d = normalize(u_viewToWorld * ray);
    vec3 sky = d.y >= 0.0 ? mix(_HorizonColor.rgb, _SkyTint.rgb, pow(d.y, 0.5))
                          : mix(_HorizonColor.rgb, _GroundColor.rgb, min(-d.y * 6.0, 1.0));
    float s = max(dot(d, u_sunDirection), 0.0);
    float disc = smoothstep(cos(_SunSize * 1.3), cos(_SunSize), s);
    sky += u_sunColor * (disc + pow(s, 48.0) * 0.25) * _SunIntensity;
    fragColor = vec4(sky, 1.0);
}
)";

ShaderDesc Surface(const char* name, const char* source, bool lit) {
    ShaderDesc d;
    d.name = name;
    d.lit = lit;
    d.properties = {ColorProp("_Color"), TextureProp("_MainTex")};
    d.fragmentSource = source;
    return d;
}

ShaderDesc Blended(const char* name, const char* source, bool lit, BlendMode blend) {
    ShaderDesc d = Surface(name, source, lit);
    d.queue = RenderQueue::Transparent;
    d.blend = blend;
    d.zWrite = false;
    d.castsShadows = false;
    return d;
}

}  // namespace

void RegisterBuiltinShaders() {
    Shader::Register(Surface("Standard", kLitOpaque, true));
    Shader::Register(Surface("Diffuse", kLitOpaque, true));
    Shader::Register(Surface("Unlit/Texture", kUnlitTexture, false));
    ShaderDesc color = Surface("Unlit/Color", kUnlitColor, false);
    color.properties = {ColorProp("_Color")};
    Shader::Register(color);

    Shader::Register(Blended("Transparent/Diffuse", kLitTransparent, true, BlendMode::AlphaBlend));
    Shader::Register(Blended("Unlit/Transparent", kUnlitTransparent, false, BlendMode::AlphaBlend));
    ShaderDesc marks =
        Blended("Transparent/VertexColor", kVertexColored, false, BlendMode::AlphaBlend);
    marks.cull = CullMode::Off;
    Shader::Register(marks);
    for (auto [name, blend] : {std::pair{"Particles/Alpha Blended", BlendMode::AlphaBlend},
                               std::pair{"Particles/Additive", BlendMode::Additive}}) {
        ShaderDesc p = Blended(name, kVertexColored, false, blend);
        p.cull = CullMode::Off;
        Shader::Register(p);
    }
    ShaderDesc text = Blended("GUI/Text", kText, false, BlendMode::AlphaBlend);
    text.cull = CullMode::Off;
    Shader::Register(text);

    ShaderDesc reflective = Surface("Reflective/Surface", kReflective, true);
    reflective.properties.push_back(TextureProp("_ReflectionTex", "Black"));
    reflective.properties.push_back(FloatProp("_ReflectionStrength", 0.5f));
    // Bias 1: the same blend from every angle.
    reflective.properties.push_back(FloatProp("_FresnelBias", 1.0f));
    reflective.properties.push_back(FloatProp("_FresnelPower", 5.0f));
    reflective.properties.push_back(FloatProp("_ReflectionBlur", 0.0f));
    Shader::Register(reflective);

    ShaderDesc splat = Surface("Terrain/Splat4", kSplat, true);
    splat.properties = {ColorProp("_Color"),    TextureProp("_Control", "Black"),
                        TextureProp("_Splat0"), TextureProp("_Splat1"),
                        TextureProp("_Splat2"), TextureProp("_Splat3")};
    Shader::Register(splat);

    ShaderDesc sky;
    sky.name = "Skybox/Procedural";
    sky.queue = RenderQueue::Background;
    sky.zWrite = false;
    sky.cull = CullMode::Off;
    sky.castsShadows = false;
    sky.properties = {ColorProp("_SkyTint", {0.30f, 0.52f, 0.86f, 1}),
                      ColorProp("_HorizonColor", {0.78f, 0.86f, 0.94f, 1}),
                      ColorProp("_GroundColor", {0.36f, 0.34f, 0.32f, 1}),
                      FloatProp("_SunSize", 0.035f), FloatProp("_SunIntensity", 1.0f)};
    sky.vertexSource = kSkyVertex;
    sky.fragmentSource = kSkyFragment;
    Shader::Register(sky);
}

std::shared_ptr<Material> DefaultSkyMaterial() {
    auto m = std::make_shared<Material>(Shader::Find("Skybox/Procedural"));
    m->name = "Default-Skybox";
    return m;
}

}  // namespace redline
