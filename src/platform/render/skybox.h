#pragma once
// Skybox: on a camera's object, the sky that camera draws when it clears to the sky, in place of
// the scene's (RenderSettings::Skybox()).

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/field.h"
#include "platform/render/material.h"

namespace redline {

class Skybox : public Behaviour {
    REDLINE_COMPONENT(Skybox)

    /// A sky material (shader "Skybox/Procedural"); null draws the scene's sky.
    std::shared_ptr<Material> material;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("material", material);
    }
};

}  // namespace redline
