#pragma once
// PhysicMaterial: how a collider's surface grips and bounces. Shared as an asset
// ("physics/Asphalt.physicmaterial"); each collider makes its own instance on first use, named
// "<name> (Instance)", so changing one collider's material leaves the others alone.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/asset.h"

namespace redline {

class PhysicMaterial : public Asset {
public:
    static constexpr std::string_view kAssetType = "PhysicMaterial";
    static constexpr std::string_view kExtensions = ".physicmaterial .json";
    /// Reads {"name": "Asphalt", "friction": 0.8, "bounciness": 0}; the name defaults to the
    /// file's stem.
    static std::shared_ptr<PhysicMaterial> LoadFile(const std::filesystem::path& file,
                                                    std::string& error);

    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string name_, float friction_ = 0.6f, float bounciness_ = 0.0f)
        : name(std::move(name_)), friction(friction_), bounciness(bounciness_) {}

    std::string name = "Default";
    /// Coulomb friction coefficient, 0 (ice) and up; a contact uses the mean of both sides.
    float friction = 0.6f;
    /// Restitution, 0 (no bounce) .. 1 (keeps all its speed); a contact uses the mean of both.
    float bounciness = 0.0f;
};

}  // namespace redline
