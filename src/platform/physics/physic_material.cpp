/*
 * Reads a surface material from a JSON file, starting from the defaults and overwriting what the
 * file gives. A failure returns null with `error` set, so no half-read material gets out.
 */
#include "platform/physics/physic_material.h"

#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"

namespace redline {

std::shared_ptr<PhysicMaterial> PhysicMaterial::LoadFile(const std::filesystem::path& file,
                                                         std::string& error) {
    nlohmann::json data;
    if (!ReadJsonFile(file, data, error)) return nullptr;
    if (!data.is_object()) {
        error = file.string() + ": a physic material is a JSON object";
        return nullptr;
    }
    auto material = std::make_shared<PhysicMaterial>(file.stem().string());
    // Returns true for a missing key too, leaving `out` at its default: without "friction" the
    // material keeps 0.6. Only a value that is not a number fails.
    const auto number = [&](const char* key, float& out) {
        auto it = data.find(key);
        if (it == data.end()) return true;
        auto n = JsonFloat(*it);
        if (!n) {
            error = file.string() + ": " + key + ": expected a number";
            return false;
        }
        out = *n;
        return true;
    };
    // A name that is not a string is passed over, and the file's stem stays.
    if (auto it = data.find("name"); it != data.end() && it->is_string())
        material->name = it->get<std::string>();
    if (!number("friction", material->friction) || !number("bounciness", material->bounciness))
        return nullptr;
    if (material->friction < 0 || material->bounciness < 0 || material->bounciness > 1) {
        error = file.string() + ": friction must be at least 0 and bounciness within 0..1";
        return nullptr;
    }
    return material;
}

}  // namespace redline
