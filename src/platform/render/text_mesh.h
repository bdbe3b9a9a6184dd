#pragma once
// TextMesh: text drawn as a flat mesh in the world (name tags, dashboard read-outs). The text lies
// in the object's XY plane, reading along +X, seen from the -Z side; it is rebuilt when the text
// or its layout changes.

#include <memory>
#include <string>

#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/render/font.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace redline {

REDLINE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
             LowerLeft, LowerCenter, LowerRight)
REDLINE_ENUM(TextAlignment, Left, Center, Right)

class TextMesh : public Renderer {
    REDLINE_COMPONENT(TextMesh)

    /// Effects neither cast nor receive shadows unless told to.
    TextMesh() {
        shadowCastingMode = ShadowCastingMode::Off;
        receiveShadows = false;
    }

    std::string text;
    /// Null draws with the default font.
    std::shared_ptr<Font> font;
    /// The font's em is characterSize x fontSize / 10 local units; fontSize 0 counts as 10.
    int32_t fontSize = 0;
    float characterSize = 1.0f;
    /// Multiplies the distance between lines.
    float lineSpacing = 1.0f;
    /// Which point of the text block sits at the object's origin.
    TextAnchor anchor = TextAnchor::UpperLeft;
    /// How lines line up with each other.
    TextAlignment alignment = TextAlignment::Left;
    /// Multiplies the material's colour (vertex colour).
    Color color = Color::White();

    /// The mesh of the current text, rebuilt first if anything changed.
    const Mesh& GetMesh();
    /// Local-space size of the text block (width, height).
    Vector2 Size();

    Bounds WorldBounds() const override;
    void CollectDraws(const DrawContext& context, std::vector<DrawItem>& out) override;
    void Fields(FieldVisitor& v) override;

private:
    struct Built {
        std::string text;
        const Font* font = nullptr;
        int32_t fontSize = -1;
        float characterSize = 0, lineSpacing = 0;
        TextAnchor anchor{};
        TextAlignment alignment{};
        Color color;
        bool operator==(const Built&) const = default;
    };
    void Rebuild() const;
    const Font* FontInUse() const;
    const Material& MaterialInUse() const;

    mutable Mesh mesh_;
    mutable Built built_;
    mutable Vector2 size_;
    mutable std::shared_ptr<Material> fontMaterial_;
};

}  // namespace redline
