/*
 * Keeps one registry of shaders by name for the whole program. Lookups and registrations first
 * make sure the built-ins are in, so game shaders come after them. A description is checked before
 * it becomes a Shader, and nothing here removes or replaces an entry, so a name keeps its shader.
 */
#include "platform/render/shader.h"

#include <map>
#include <set>

#include "platform/base/log.h"

namespace redline {
namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    bool builtinsAdded = false;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

void EnsureBuiltins() {
    Registry& r = GetRegistry();
    if (r.builtinsAdded) return;
    // Set before the call, because Register() comes back through here: a built-in registered that
    // way would otherwise recurse without end.
    r.builtinsAdded = true;
    RegisterBuiltinShaders();
}

// Returns the first problem found, or an empty string when the description is usable.
std::string CheckDesc(const ShaderDesc& d) {
    if (d.name.empty()) return "name is empty";
    if (d.fragmentSource.empty()) return "fragmentSource is empty";
    std::set<std::string, std::less<>> seen;
    for (const ShaderProperty& p : d.properties) {
        // GLSL reserves the gl_ prefix and double underscores, and each property name becomes a
        // uniform.
        if (p.name.empty() || p.name.starts_with("gl_") || p.name.find("__") != std::string::npos)
            return "property name \"" + p.name + "\" cannot be a GLSL name";
        if (!seen.insert(p.name).second) return "property \"" + p.name + "\" is listed twice";
        if (p.type == ShaderPropertyType::Texture && p.defaultTexture != "White" &&
            p.defaultTexture != "Black" && p.defaultTexture != "Gray")
            return "property \"" + p.name + "\" has an unknown defaultTexture";
    }
    return {};
}

}  // namespace

std::shared_ptr<Shader> Shader::LoadFile(const std::filesystem::path& file, std::string& error) {
    error = "shaders are made in code, not loaded from " + file.string();
    return nullptr;
}

std::shared_ptr<Shader> Shader::FindBuiltin(std::string_view name) {
    EnsureBuiltins();
    Registry& r = GetRegistry();
    auto it = r.shaders.find(name);
    return it != r.shaders.end() ? it->second : nullptr;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (auto shader = FindBuiltin(name)) return shader;
    Log::Warning("No shader named \"" + std::string(name) + "\"");
    return nullptr;
}

bool Shader::Register(ShaderDesc desc) {
    EnsureBuiltins();
    Registry& r = GetRegistry();
    const std::string problem = CheckDesc(desc);
    if (!problem.empty()) {
        Log::Error("Shader \"" + desc.name + "\" refused: " + problem);
        return false;
    }
    if (r.shaders.contains(desc.name)) {
        Log::Error("Shader \"" + desc.name + "\" refused: the name is taken");
        return false;
    }
    // Copied first, since desc is moved into the shader before the name serves as the key.
    const std::string name = desc.name;
    auto shader = std::make_shared<Shader>(std::move(desc));
    // The size before insertion is the next free index: 0 for the first shader, then 1, 2 and so
    // on.
    shader->index_ = static_cast<int>(r.shaders.size());
    r.shaders.emplace(name, std::move(shader));
    return true;
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const ShaderProperty& p : desc_.properties)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace redline
