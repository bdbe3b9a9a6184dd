/*
 * Builds a quad mesh from a string and draws it with either the renderer's own material slots or a
 * material made for the font. Every reader of the mesh or its size calls Rebuild() first, which
 * compares the current settings with those of the last build and returns early when they agree.
 * The cached mesh, size and font material are mutable, so const calls such as WorldBounds() can
 * refresh them.
 */
#include "platform/render/text_mesh.h"

#include "platform/core/transform.h"

namespace redline {

void TextMesh::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("characterSize", characterSize);
    v("lineSpacing", lineSpacing);
    v("anchor", anchor);
    v("alignment", alignment);
    v("color", color);
}

const Font* TextMesh::FontInUse() const {
    if (font) return font.get();
    // Fetched once and held for the life of the program, so the raw pointer returned stays valid.
    static const std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

const Mesh& TextMesh::GetMesh() {
    Rebuild();
    return mesh_;
}

Vector2 TextMesh::Size() {
    Rebuild();
    return size_;
}

void TextMesh::Rebuild() const {
    // Each input that shapes the mesh belongs in this snapshot; one left out could change without
    // the mesh following.
    const Built wanted{text,        FontInUse(), fontSize,  characterSize,
                       lineSpacing, anchor,      alignment, color};
    if (wanted == built_) return;
    built_ = wanted;
    // Cleared before the font check, so text without a font ends up with an empty mesh and zero
    // size.
    mesh_.Clear();
    size_ = {};
    if (!wanted.font) return;

    // With characterSize 0.5 and fontSize 20 the em is 0.5 * 20 / 10 = 1 unit; zero or negative
    // font sizes count as 10.
    const float em = characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f;
    const TextLayout layout = wanted.font->Layout(text, em, lineSpacing);
    const float width = layout.Width(), height = layout.Height();
    size_ = {width, height};
    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so
    // column 2 and row 1.
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float anchorX = -width * 0.5f * static_cast<float>(column);
    // Taking off the ascent puts the top of the block at the origin; each row then raises it by
    // half the height.
    const float anchorY = -layout.ascent + height * 0.5f * static_cast<float>(row);

    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;
    for (const GlyphQuad& g : layout.glyphs) {
        const float lineWidth = layout.lineWidths[static_cast<size_t>(g.line)];
        const float align = (width - lineWidth) * 0.5f * static_cast<float>(alignment);
        const float x0 = g.position.x + align + anchorX, x1 = x0 + g.position.width;
        const float y0 = g.position.y + anchorY, y1 = y0 + g.position.height;
        const auto base = static_cast<int32_t>(positions.size());
        // Clockwise as seen from -Z, so the text faces a camera looking along +Z.
        positions.insert(positions.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        uvs.insert(uvs.end(), {{g.uv.x, g.uv.y},
                               {g.uv.x, g.uv.YMax()},
                               {g.uv.XMax(), g.uv.YMax()},
                               {g.uv.XMax(), g.uv.y}});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_.name = "Text";
    mesh_.SetVertices(positions);
    mesh_.SetNormals(std::vector<Vector3>(positions.size(), Vector3::Back()));
    mesh_.SetUVs(uvs);
    mesh_.SetColors(std::vector<Color>(positions.size(), color));
    mesh_.SetTriangles(triangles);
}

const Material& TextMesh::MaterialInUse() const {
    if (auto m = SharedMaterial()) return *m;
    const Font* f = FontInUse();
    // Made again when the font's atlas is a different texture from the one the material samples,
    // as after a change of font.
    if (!fontMaterial_ || (f && fontMaterial_->mainTexture != f->Atlas())) {
        fontMaterial_ = std::make_shared<Material>(Shader::Find("GUI/Text"));
        fontMaterial_->name = "Font Material";
        if (f) fontMaterial_->mainTexture = f->Atlas();
    }
    return *fontMaterial_;
}

Bounds TextMesh::WorldBounds() const {
    Rebuild();
    return TransformBounds(mesh_.GetBounds(), GetTransform().LocalToWorldMatrix());
}

void TextMesh::CollectDraws(const DrawContext& context, std::vector<DrawItem>& out) {
    Rebuild();
    // Empty text, or text without visible glyphs, adds no draw.
    if (mesh_.IndexCount() == 0) return;
    const Matrix4x4 model = GetTransform().LocalToWorldMatrix();
    if (SharedMaterial()) {
        AddMeshDraws(mesh_, model, context, out);
        return;
    }
    // With no material in the first slot the item is filled in here, because AddMeshDraws() would
    // fall back to the default material instead of the font's.
    const Material& m = MaterialInUse();
    DrawItem item;
    item.mesh = &mesh_;
    item.material = &m;
    item.shader = &m.ShaderInUse();
    item.model = model;
    item.distance =
        Vector3::Distance(model.MultiplyPoint3x4(mesh_.GetBounds().center), context.cameraPosition);
    item.queue = m.RenderQueue();
    item.sortingOrder = sortingOrder;
    item.receiveShadows = false;
    out.push_back(item);
}

}  // namespace redline
