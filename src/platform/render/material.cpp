/*
 * Builds materials from JSON and looks up the values a shader draws with. LoadFile reads the
 * bytes, Parse walks the top-level keys and ReadKey applies each to a material that is dropped at
 * the first error, so a caller gets a finished material or null with a message. The setters send
 * "_Color" and "_MainTex" to the public fields and keep other names in maps. Colours and vectors
 * share one map, so a value set as one can be read as the other. Floats and vectors that were not
 * set come from the shader in use.
 */
#include "platform/render/material.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/data/json_file.h"

namespace redline {
namespace {

// Ids start at 1 and are not handed out twice. The counter is a plain integer, so materials have
// to be created on one thread at a time.
uint64_t NextSortId() {
    static uint64_t next = 1;
    return next++;
}

// `out` needs room for `max` floats. Entries past the end of the array keep what the caller put
// there, which is how optional components get their defaults; after a failure `out` may be partly
// written.
bool ReadFloats(const nlohmann::json& v, float* out, size_t min, size_t max) {
    if (!v.is_array() || v.size() < min || v.size() > max) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        auto n = JsonFloat(v[i]);
        if (!n) return false;
        out[i] = *n;
    }
    return true;
}

bool ReadColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) {
        auto c = Color::FromHex(v.get<std::string>());
        if (c) out = *c;
        return c.has_value();
    }
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red while [1, 0, 0, 0.5] replaces all four.
    float n[4] = {0, 0, 0, 1};
    if (!ReadFloats(v, n, 3, 4)) return false;
    out = {n[0], n[1], n[2], n[3]};
    return true;
}

std::shared_ptr<Texture> ReadTexture(const nlohmann::json& v, std::string& error) {
    if (!v.is_string()) {
        error = "expected a texture path";
        return nullptr;
    }
    return LoadAsset<Texture>(v.get<std::string>(), &error);
}

// `text` is taken by value so that a message built from `error` itself, such as name + ": " +
// error, is complete before `error` is overwritten.
bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

/// Reads one top-level key of a material file into `m`; false with `error` when it is wrong.
bool ReadKey(const std::string& key, const nlohmann::json& v, Material& m, std::string& error) {
    if (key == "shader") {
        if (!v.is_string()) return Fail(error, "expected a shader name");
        m.shader = Shader::Find(v.get<std::string>());
        if (!m.shader) return Fail(error, "no shader named \"" + v.get<std::string>() + "\"");
    } else if (key == "name") {
        if (!v.is_string()) return Fail(error, "expected a text");
        m.name = v.get<std::string>();
    } else if (key == "color") {
        if (!ReadColor(v, m.color)) return Fail(error, "expected [r, g, b, a] or \"#rrggbb\"");
    } else if (key == "mainTexture") {
        m.mainTexture = ReadTexture(v, error);
        if (!m.mainTexture) return false;
    } else if (key == "mainTextureScale" || key == "mainTextureOffset") {
        float n[2] = {0, 0};
        if (!ReadFloats(v, n, 2, 2)) return Fail(error, "expected [x, y]");
        (key == "mainTextureScale" ? m.mainTextureScale : m.mainTextureOffset) = {n[0], n[1]};
    } else if (key == "renderQueue") {
        // A negative number is accepted and leaves the shader's queue in force, see RenderQueue().
        auto queue = JsonInt(v);
        if (!queue) return Fail(error, "expected a whole number");
        m.renderQueue = *queue;
    } else if (key == "textures" || key == "floats" || key == "colors" || key == "vectors") {
        if (!v.is_object()) return Fail(error, "expected an object of named values");
        // Values go through the setters, so "_Color" under "colors" or "vectors" lands in `color`,
        // and "_MainTex" under "textures" in `mainTexture`.
        for (const auto& [name, value] : v.items()) {
            if (key == "textures") {
                auto t = ReadTexture(value, error);
                if (!t) return Fail(error, name + ": " + error);
                m.SetTexture(name, std::move(t));
            } else if (key == "floats") {
                auto n = JsonFloat(value);
                if (!n) return Fail(error, name + ": expected a number");
                m.SetFloat(name, *n);
            } else if (key == "colors") {
                Color c;
                if (!ReadColor(value, c)) return Fail(error, name + ": expected a colour");
                m.SetColor(name, c);
            } else {
                float n[4] = {0, 0, 0, 0};
                // All four components are required here; unlike a colour, a vector has no default
                // for the last one.
                if (!ReadFloats(value, n, 4, 4))
                    return Fail(error, name + ": expected [x, y, z, w]");
                m.SetVector(name, {n[0], n[1], n[2], n[3]});
            }
        }
    } else {
        error = "unknown key";
        return false;
    }
    return true;
}

}  // namespace

// The check reads the member, not `s`, which has already been moved from.
Material::Material(std::shared_ptr<Shader> s) : shader(std::move(s)), sortId_(NextSortId()) {
    if (!shader) shader = Shader::Find("Standard");
}

// The maps are copied but the shader and textures stay shared. The members are listed by hand
// because `sortId_` must be new, so a member added to the class has to be added here too.
Material::Material(const Material& other)
    : Asset(other),
      name(other.name),
      shader(other.shader),
      color(other.color),
      mainTexture(other.mainTexture),
      mainTextureScale(other.mainTextureScale),
      mainTextureOffset(other.mainTextureOffset),
      renderQueue(other.renderQueue),
      textures_(other.textures_),
      vectors_(other.vectors_),
      floats_(other.floats_),
      sortId_(NextSortId()) {}

std::shared_ptr<Material> Material::LoadFile(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto m = Parse(text.str(), error);
    if (!m) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    // The default name stands for "not named": road.mat without a "name" key becomes "road".
    if (m->name == "New Material") m->name = file.stem().string();
    return m;
}

std::shared_ptr<Material> Material::Parse(std::string_view json, std::string& error) {
    nlohmann::json data;
    if (!ParseJson(json, data, error)) return nullptr;
    if (!data.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    // Starts out on "Standard", which a file without a "shader" key keeps.
    auto m = std::make_shared<Material>();
    // nlohmann::json walks the keys in sorted order, not file order: "color" comes before
    // "colors", so a "_Color" inside "colors" wins.
    for (const auto& [key, value] : data.items()) {
        if (!ReadKey(key, value, *m, error)) {
            error = "\"" + key + "\": " + error;
            return nullptr;
        }
    }
    return m;
}

std::shared_ptr<Material> Material::FindBuiltin(std::string_view name) {
    if (name == "Default-Material") return Default();
    return nullptr;
}

// Made on the first call and shared from then on, so a change through the returned pointer shows
// for every holder.
std::shared_ptr<Material> Material::Default() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Standard"));
        m->name = "Default-Material";
        return m;
    }();
    return material;
}

// Zero counts as a queue of its own; only negative values ask the shader.
int Material::RenderQueue() const {
    return renderQueue >= 0 ? renderQueue : ShaderInUse().Queue();
}

bool Material::HasProperty(std::string_view n) const {
    return ShaderInUse().HasProperty(n);
}

// The fallback is held in a static so the returned reference outlives the call. It is dereferenced
// without a check, so "Standard" must be findable. `shader` itself stays null.
const Shader& Material::ShaderInUse() const {
    if (shader) return *shader;
    static const std::shared_ptr<Shader> standard = Shader::Find("Standard");
    return *standard;
}

void Material::SetColor(std::string_view n, Color value) {
    if (n == "_Color") {
        color = value;
        return;
    }
    // Stored as r, g, b, a in x, y, z, w, the order GetColor() reads back.
    vectors_[std::string(n)] = {value.r, value.g, value.b, value.a};
}

Color Material::GetColor(std::string_view n) const {
    if (n == "_Color") return color;
    Vector4 v = GetVector(n);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetFloat(std::string_view n, float value) {
    floats_[std::string(n)] = value;
}

// Looks only among the floats, not the vectors. An unset float takes the x of the shader's
// default, or 0 when the shader has no such property.
float Material::GetFloat(std::string_view n) const {
    if (auto it = floats_.find(n); it != floats_.end()) return it->second;
    const ShaderProperty* p = ShaderInUse().FindProperty(n);
    return p ? p->defaultValue.x : 0.0f;
}

void Material::SetVector(std::string_view n, Vector4 value) {
    if (n == "_Color") {
        color = {value.x, value.y, value.z, value.w};
        return;
    }
    vectors_[std::string(n)] = value;
}

Vector4 Material::GetVector(std::string_view n) const {
    if (n == "_Color") return {color.r, color.g, color.b, color.a};
    if (auto it = vectors_.find(n); it != vectors_.end()) return it->second;
    const ShaderProperty* p = ShaderInUse().FindProperty(n);
    return p ? p->defaultValue : Vector4{1, 1, 1, 1};
}

void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> texture) {
    if (n == "_MainTex") {
        mainTexture = std::move(texture);
        return;
    }
    // A null texture is kept as an entry, so code walking Textures() must expect null values.
    textures_[std::string(n)] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    if (n == "_MainTex") return mainTexture;
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}

}  // namespace redline
