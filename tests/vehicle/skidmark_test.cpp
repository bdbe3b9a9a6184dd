// The skid-mark ring: spacing, intensity, strips that start with a segment of no length, the ring
// wrapping over its oldest slots, interleaved wheels, clearing and the upload.

#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/skidmark.h"
#include "vehicle_fixture.h"

namespace redline::test {
namespace {

class SkidmarkTest : public VehicleTest {
protected:
    Skidmark& Marks() {
        if (!marks_) {
            EXPECT_TRUE(LoadSceneText(
                Scene({R"({"name": "Skidmarks", "components": [{"type": "Skidmark", "fields":
                          {"skidmarksMaterial": {"asset": "materials/Skidmarks.mat"}}}]})"})));
            Tick();
            marks_ = engine->FindByName("Skidmarks")->GetComponent<Skidmark>();
        }
        return *marks_;
    }
    /// True when section `i`'s quad is all zero (never drawn).
    bool QuadEmpty(int i) {
        for (int k = 0; k < 6; ++k)
            if (Marks().triangles[6 * i + k] != 0) return false;
        return true;
    }

    /// Starts again from a fresh scene.
    void ResetMarks() { marks_ = nullptr; }

private:
    Skidmark* marks_ = nullptr;
};

const Vector3 kUp{0, 1, 0};

TEST_F(SkidmarkTest, SetUpGivesAZeroedRingAndAnUnshadowedMesh) {
    Skidmark& s = Marks();
    ASSERT_EQ(s.skidmarks.size(), 1024u);
    EXPECT_EQ(s.vertices.size(), 4096u);
    EXPECT_EQ(s.colors.size(), 4096u);
    EXPECT_EQ(s.triangles.size(), 6144u);
    EXPECT_EQ(s.colors[0].a, 0);
    EXPECT_EQ(s.skidmarks[5].LastIndex, 0);
    ASSERT_TRUE(s.mf && s.mr);
    EXPECT_EQ(s.mf->mesh, s.marksMesh);
    EXPECT_TRUE(s.marksMesh->IsDynamic());
    EXPECT_EQ(s.mr->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(s.mr->receiveShadows);
    ASSERT_EQ(s.mr->materials.size(), 1u);
    EXPECT_EQ(s.mr->materials[0], s.skidmarksMaterial);
}

TEST_F(SkidmarkTest, AStripStartsWithASegmentOfNoLengthAndDrawsFromItsThirdSection) {
    Skidmark& s = Marks();
    const int first = s.AddSkidMark({0, 0, 0}, kUp, 0.5f, -1);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(s.updated);  // the first section draws nothing
    EXPECT_TRUE(QuadEmpty(0));
    EXPECT_EQ(s.skidmarks[0].Intensity, 127);
    EXPECT_NEAR(s.skidmarks[0].Pos.y, 0.02f, 1e-6f);

    const int second = s.AddSkidMark({0, 0, 2}, kUp, 0.5f, first);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(s.updated);
    // The first section took its edges from the second: the first quad has no length.
    EXPECT_EQ(s.vertices[4], s.vertices[6]);
    EXPECT_EQ(s.vertices[5], s.vertices[7]);
    // The strip runs along +z with the normal up: its edges are 0.35 m apart across x.
    EXPECT_NEAR(Vector3::Distance(s.skidmarks[1].Posl, s.skidmarks[1].Posr), 0.35f, 1e-5f);
    EXPECT_NEAR(std::fabs(s.skidmarks[1].Tangent.x), 1.0f, 1e-5f);
    EXPECT_EQ(s.skidmarks[1].Tangent.w, 1.0f);

    const int third = s.AddSkidMark({0, 0, 4}, kUp, 0.5f, second);
    EXPECT_EQ(third, 2);
    const int v = 8;
    EXPECT_NEAR(Vector3::Distance(s.vertices[v], s.vertices[v + 2]), 2.0f, 1e-5f);
    const int expected[6] = {v, v + 2, v + 1, v + 2, v + 3, v + 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s.triangles[12 + k], expected[k]);
    EXPECT_EQ(s.colors[v].a, 127);
    EXPECT_EQ(s.uvs[v + 3], Vector2(1, 1));

    // The upload happens after the frame's updates, once.
    Tick();
    EXPECT_FALSE(s.updated);
    EXPECT_EQ(s.marksMesh->VertexCount(), 4096);
    EXPECT_EQ(s.marksMesh->GetBounds().extents, Vector3(5000, 5000, 5000));
}

TEST_F(SkidmarkTest, SpacingAndIntensityDecideWhetherASectionIsAdded) {
    struct Case {
        const char* what;
        Vector3 pos;
        float intensity;
        int result;        // the index returned (-1: none)
        int markIndexAfter;
        uint8_t stored;    // Intensity of the section written
    } cases[] = {
        {"0.9 m from the last: declined, the earlier index back", {0, 0, 0.9f}, 0.5f, 0, 1, 0},
        {"1 m from the last: added", {0, 0, 1.0f}, 0.5f, 1, 2, 127},
        {"intensity above 1 is 1", {0, 0, 3}, 1.7f, 1, 2, 255},
        {"negative intensity adds nothing", {0, 0, 3}, -0.1f, -1, 1, 0},
    };
    for (const Case& c : cases) {
        ResetMarks();
        Skidmark& s = Marks();
        s.AddSkidMark({0, 0, 0}, kUp, 0.5f, -1);
        const int got = s.AddSkidMark(c.pos, kUp, c.intensity, 0);
        EXPECT_EQ(got, c.result) << c.what;
        EXPECT_EQ(s.markIndex, c.markIndexAfter) << c.what;
        if (got > 0) {
            EXPECT_EQ(s.skidmarks[got].Intensity, c.stored) << c.what;
        }
    }
}

TEST_F(SkidmarkTest, TheRingWrapsAndReusesTheOldestSlot) {
    Skidmark& s = Marks();
    int last = -1;
    for (int i = 0; i < 1024; ++i) last = s.AddSkidMark({0, 0, 2.0f * i}, kUp, 0.5f, last);
    EXPECT_EQ(last, 1023);
    EXPECT_EQ(s.markIndex, 0);
    const Vector3 oldSlot0 = s.vertices[0];
    // The 1025th section goes into slot 0 and replaces its quad with one joined to slot 1023.
    const int wrapped = s.AddSkidMark({0, 0, 2048}, kUp, 0.5f, last);
    EXPECT_EQ(wrapped, 0);
    EXPECT_EQ(s.skidmarks[0].LastIndex, 1023);
    EXPECT_EQ(s.vertices[0], s.skidmarks[1023].Posl);
    EXPECT_NE(s.vertices[0], oldSlot0);
    EXPECT_NEAR(s.vertices[2].z, 2048.0f, 1e-3f);
}

TEST_F(SkidmarkTest, TwoWheelsInterleaveWithoutMixingTheirStrips) {
    Skidmark& s = Marks();
    int left = -1, right = -1;
    for (int i = 0; i < 4; ++i) {
        left = s.AddSkidMark({-1, 0, 2.0f * i}, kUp, 0.5f, left);
        right = s.AddSkidMark({1, 0, 2.0f * i}, kUp, 0.5f, right);
    }
    for (int slot = 0; slot < 8; ++slot) {
        const Skidmark::MarkSection& m = s.skidmarks[slot];
        EXPECT_EQ(m.LastIndex, slot < 2 ? -1 : slot - 2) << slot;
        // Every quad stays on its own wheel's side.
        for (int k = 0; k < 4 && slot >= 2; ++k)
            EXPECT_EQ(s.vertices[4 * slot + k].x < 0, slot % 2 == 0) << slot;
    }
}

TEST_F(SkidmarkTest, ClearingEmptiesTheMeshButKeepsTheRing) {
    Skidmark& s = Marks();
    int last = -1;
    for (int i = 0; i < 3; ++i) last = s.AddSkidMark({0, 0, 2.0f * i}, kUp, 0.5f, last);
    Tick();
    s.ClearSkidmarks();
    EXPECT_EQ(s.marksMesh->VertexCount(), 0);
    EXPECT_EQ(s.markIndex, 3);
    EXPECT_FALSE(s.updated);
    EXPECT_TRUE(QuadEmpty(2));
    // The strip goes on: the next quad is joined to the last section and uploaded alone.
    EXPECT_EQ(s.AddSkidMark({0, 0, 6}, kUp, 0.5f, last), 3);
    Tick();
    EXPECT_EQ(s.marksMesh->VertexCount(), 4096);
    EXPECT_TRUE(QuadEmpty(2));
    EXPECT_FALSE(QuadEmpty(3));
}

}  // namespace
}  // namespace redline::test
