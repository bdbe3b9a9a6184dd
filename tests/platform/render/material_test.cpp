// Materials and shaders by name: the built-in shaders, see-through materials that keep their
// alpha, a renderer's own material instances, material files, and how draws are sorted.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

// Follows shaders and materials from a plain lookup by name to a drawn frame. The plain tests
// build materials directly or through Material::Parse and read the values back, while the fixture
// tests hang materials on box renderers, and the last of them runs a frame and reads its
// statistics. Shader::Find is the common root: materials, material files and the asset loader must
// all end up with the shader it returns. Parse reports failure through its error string and the
// shader functions through the log, so a LogCapture has to exist before the call it is meant to
// hear.
TEST(ShaderTest, BuiltInShadersByName) {
    struct Case {
        const char* name;
        bool transparent;
        bool lit;
    };
    for (const Case& c :
         {Case{"Standard", false, true}, Case{"Diffuse", false, true},
          Case{"Unlit/Color", false, false}, Case{"Unlit/Texture", false, false},
          Case{"Transparent/Diffuse", true, true}, Case{"Transparent/VertexColor", true, false},
          Case{"Particles/Alpha Blended", true, false}, Case{"Particles/Additive", true, false},
          Case{"GUI/Text", true, false}}) {
        const auto shader = Shader::Find(c.name);
        // Stops the test here on a miss, because the checks below go through the pointer.
        ASSERT_NE(shader, nullptr) << c.name;
        EXPECT_EQ(shader->IsTransparent(), c.transparent) << c.name;
        EXPECT_EQ(shader->Desc().lit, c.lit) << c.name;
        // The comparison is >= and not equality, so a see-through shader may sit in a later queue,
        // while an opaque one has to stay below Transparent.
        EXPECT_EQ(shader->Queue() >= RenderQueue::Transparent, c.transparent) << c.name;
    }
    EXPECT_TRUE(Shader::Find("Reflective/Surface")->HasProperty("_ReflectionTex"));
    EXPECT_FALSE(Shader::Find("Standard")->HasProperty("_ReflectionTex"));

    // Scene files name shaders as assets.
    {
        // The engine lives for this block only; the lookups before and after it work without one.
        Engine engine;
        EXPECT_EQ(LoadAsset<Shader>("Transparent/Diffuse"), Shader::Find("Transparent/Diffuse"));
    }
    LogCapture log;
    EXPECT_EQ(Shader::Find("Legacy/Bumped Specular"), nullptr);
    EXPECT_TRUE(log.Contains("No shader named \"Legacy/Bumped Specular\""));
    ShaderDesc broken;
    // Only the name is filled in, so the source named in the message below is still empty when
    // Register looks at it.
    broken.name = "Broken";
    EXPECT_FALSE(Shader::Register(broken));
    EXPECT_TRUE(log.ContainsPart("Shader \"Broken\" refused: fragmentSource is empty"));
}

TEST(MaterialTest, SeeThroughMaterialKeepsColourAndAlpha) {
    Material m;
    m.name = "Body";
    m.color = {0.8f, 0.1f, 0.2f, 1};
    EXPECT_FALSE(m.IsTransparent());
    m.shader = Shader::Find("Transparent/Diffuse");
    // The whole colour is copied out, changed and assigned back, so red has to survive the change
    // of alpha.
    Color c = m.color;
    c.a = 0.3f;
    m.color = c;
    EXPECT_TRUE(m.IsTransparent());
    EXPECT_EQ(m.RenderQueue(), RenderQueue::Transparent);
    // The color field and the "_Color" property are one value: what was written to the field is
    // read back by name.
    EXPECT_FLOAT_EQ(m.GetColor("_Color").a, 0.3f);
    EXPECT_FLOAT_EQ(m.GetColor("_Color").r, 0.8f);

    auto reflection = std::make_shared<RenderTexture>(256, 256, 16);
    m.SetTexture("_ReflectionTex", reflection);
    EXPECT_EQ(m.GetTexture("_ReflectionTex"), reflection);
    m.SetFloat("_Shininess", 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 0.25f);
    // A copy has the same values and its own identity.
    const Material copy(m);
    EXPECT_FLOAT_EQ(copy.color.a, 0.3f);
    EXPECT_NE(copy.SortId(), m.SortId());
}

TEST(MaterialTest, MaterialFilesAndTheirErrors) {
    Engine engine;  // textures load through the engine's asset cache
    std::string error;
    // One key of each kind: a shader name, a colour list, a texture name and a map of named
    // floats.
    auto m = Material::Parse(R"({"shader": "Transparent/VertexColor", "color": [1, 1, 1, 0.5],
                                 "mainTexture": "White", "floats": {"_Fade": 2}})",
                             error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->shader->Name(), "Transparent/VertexColor");
    EXPECT_FLOAT_EQ(m->color.a, 0.5f);
    EXPECT_EQ(m->mainTexture, Texture2D::White());
    EXPECT_FLOAT_EQ(m->GetFloat("_Fade"), 2);

    struct Bad {
        const char* json;
        const char* message;
    };
    // Each row breaks one thing. The second gives two numbers where a colour needs more, and the
    // third misspells the key, which must be refused and not skipped.
    for (const Bad& b : {Bad{R"({"shader": "Nope"})", "\"shader\": no shader named \"Nope\""},
                         Bad{R"({"color": [1, 2]})", "\"color\": expected [r, g, b, a]"},
                         Bad{R"({"colour": [1, 1, 1]})", "\"colour\": unknown key"},
                         Bad{R"({"mainTexture": "textures/none.png"})", "no such resource"}}) {
        LogCapture quiet;
        // Emptied for each row, so that a message left from the row before cannot satisfy the
        // search below.
        error.clear();
        EXPECT_EQ(Material::Parse(b.json, error), nullptr) << b.json;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

class RendererMaterialTest : public EngineTest {};

TEST_F(RendererMaterialTest, OwnInstancesLeaveTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    shared->name = "Paint";
    GameObject* a = CreatePrimitive(PrimitiveType::Box, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Box, "B");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    // The first call makes the renderer's private copy and marks its name; later calls must hand
    // back that copy, or changes made through an earlier pointer would be lost.
    auto own = ra->GetMaterial();
    EXPECT_EQ(own->name, "Paint (Instance)");
    EXPECT_EQ(ra->GetMaterial(), own) << "asked again, the same instance";
    // Both the shader and a single colour channel are changed, since an instance that still shared
    // either with its source would show up in the checks on the shared material.
    own->shader = Shader::Find("Transparent/Diffuse");
    own->color.a = 0.3f;
    EXPECT_EQ(shared->shader->Name(), "Standard");
    EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
    EXPECT_EQ(rb->SharedMaterial(), shared);

    // Several slots: each becomes its own instance.
    rb->materials = {shared, shared};
    // Both slots point to one material, yet the instances must differ, so that repainting one slot
    // leaves the other as it was.
    const auto all = rb->GetMaterials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[0], all[1]);
    EXPECT_EQ(all[1]->name, "Paint (Instance)");
}

TEST_F(RendererMaterialTest, OpaqueDrawsBatchAndTransparentOnesSortFarToNear) {
    GameObject* cam = CreateGameObject("Cam");
    cam->GetTransform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    auto red = std::make_shared<Material>();
    auto glass = std::make_shared<Material>(Shader::Find("Transparent/Diffuse"));
    for (int i = 0; i < 6; ++i) {
        GameObject* o = CreatePrimitive(PrimitiveType::Box, "Box" + std::to_string(i));
        // The boxes stand at x -1, 0 and 1 and at z 0 to 5, in front of the camera at z -10, so
        // all six are visible and the counts below hold.
        o->GetTransform().SetPosition({static_cast<float>(i % 3) - 1.0f, 0, static_cast<float>(i)});
        o->GetComponent<MeshRenderer>()->SetSharedMaterial(i < 4 ? red : glass);
    }
    Tick();
    const RenderStats& stats = RenderSystem::Get().Stats();
    EXPECT_EQ(stats.visibleRenderers, 6);
    // The sky, one instanced draw for the four red boxes, one draw per see-through box.
    EXPECT_EQ(stats.drawCalls, 1 + 1 + 2);
    // A box has six faces of two triangles. Instancing does not hide any: 4 x 12 from the single
    // red draw plus 2 x 12 from the glass ones gives 72.
    EXPECT_EQ(stats.triangles, 6 * 12);

    std::vector<DrawItem> items(3);
    const Material& m = *glass;
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].material = &m;
        // The items hold plain pointers into the material, which the shared pointer keeps alive
        // until the test ends.
        items[i].shader = &m.ShaderInUse();
        items[i].queue = m.RenderQueue();
        // Material, shader and queue are equal in all three items, so distance alone decides. They
        // start as 0, 1, 2, the reverse of the order wanted.
        items[i].distance = static_cast<float>(i);
    }
    SortBackToFront(items);
    EXPECT_FLOAT_EQ(items.front().distance, 2);
    EXPECT_FLOAT_EQ(items.back().distance, 0);
}

}  // namespace
}  // namespace redline::test
