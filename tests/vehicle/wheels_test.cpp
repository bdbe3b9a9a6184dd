// Wheel surfaces and effects: what a wheel rolls on (physic materials by name, terrain layers by
// texture), the particles, skid sound and skid marks it makes, and scenes that lack the surface
// table, the skid-mark mesh or a terrain.

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "vehicle/skidmark.h"
#include "vehicle/surface_manager.h"
#include "vehicle/wheels.h"
#include "vehicle_fixture.h"

namespace redline::test {
namespace {

// Loads small JSON scenes holding a ground or terrain, a surface table and a bike, ticks the
// engine, then reads back what the wheels chose and produced. Row helpers write table entries,
// Surfaces wraps them into one component, and Scene joins that with the ground and bike for
// LoadSceneText. Wheel state is read only after at least one Tick following the load. From then on
// the tests steer a wheel through shouldEmit and the body's velocity or position, and follow its
// marks through lastSkid and the scene's shared Skidmark ring.
const std::string kAsphalt = R"("sharedMaterial": {"asset": "physics/Asphalt.physicmaterial"})";
const std::string kGrass = R"("sharedMaterial": {"asset": "physics/Grass.physicmaterial"})";

/// A row of the material table.
std::string MaterialRow(const std::string& material, const std::string& type,
                        const std::string& particle, bool skidmarks, bool penalty = false) {
    // The material name fills both surfaceName and the asset path, so it must be the base name of
    // a file under physics/, just as the particle must name a template under Effects/. Names go in
    // unescaped.
    return R"({"surfaceName": ")" + material + R"(", "surfaceType": ")" + type +
           R"(", "physicMaterial": {"asset": "physics/)" + material + R"(.physicmaterial"},
              "skidParticle": {"template": "Effects/)" + particle + R"("},
              "skidSound": {"asset": "audio/skid_loop.wav"}, "allowSkidmark": )" +
           (skidmarks ? "true" : "false") + R"(, "isPenaltySurface": )" + (penalty ? "true" : "false") + "}";
}
/// A row of the terrain table.
std::string TerrainRow(const std::string& texture, const std::string& type,
                       const std::string& particle, bool skidmarks, bool penalty) {
    // Terrain rows are keyed by a texture under textures/ instead of a physic material, and they
    // carry no skidSound.
    return R"({"surfaceName": ")" + texture + R"(", "surfaceType": ")" + type +
           R"(", "texture": {"asset": "textures/)" + texture + R"(.png"},
              "skidParticle": {"template": "Effects/)" + particle + R"("},
              "allowSkidmark": )" + (skidmarks ? "true" : "false") +
           R"(, "isPenaltySurface": )" + (penalty ? "true" : "false") + "}";
}
std::string Surfaces(const std::vector<std::string>& materialRows,
                     const std::vector<std::string>& terrainRows = {}) {
    // The comma goes in front of a row unless nothing has been written yet, so an empty list gives
    // [] and the JSON stays valid.
    auto join = [](const std::vector<std::string>& rows) {
        std::string out;
        for (const auto& r : rows) out += (out.empty() ? "" : ",") + r;
        return out;
    };
    return R"({"name": "Surfaces", "components": [{"type": "SurfaceManager", "fields": {
              "physicMaterialSurface": [)" + join(materialRows) + R"(],
              "terrainSurfaceTypes": [)" + join(terrainRows) + "]}}]}";
}
// Scenes without this node have no ring to write to. Tests look it up by the name Skidmarks.
const std::string kSkidmarks =
    R"({"name": "Skidmarks", "components": [{"type": "Skidmark", "fields":
        {"skidmarksMaterial": {"asset": "materials/Skidmarks.mat"}}}]})";
class WheelsTest : public VehicleTest {
protected:
    /// A bike whose controller stays out of the way: the tests write `shouldEmit` themselves.
    static std::string BareBike(Vector3 position = {0, 0.05f, 0}) {
        return Vehicle("PlayerVehicles/Falcon", "Bike", position, R"({"enabled": false})");
    }

    Wheels& Wheel(const std::string& which = "RearWheelCollider") {
        // Neither lookup is checked, so a scene with a node named Bike must be loaded first. Tests
        // that load several scenes fetch the wheel again after each load.
        return *engine->FindByName("Bike/Wheels/" + which)->GetComponent<Wheels>();
    }
    static std::vector<std::string> ChildNames(const Wheels& w) {
        // Names come back in child order, so comparisons also check the order in which the copies
        // were attached.
        std::vector<std::string> names;
        for (const auto& c : w.GetGameObject().Children()) names.push_back(c->Name());
        return names;
    }
    Rigidbody& Body() { return *engine->FindByName("Bike")->GetComponent<Rigidbody>(); }
    /// Frames at 60 per second in which the test decides whether the wheels make effects.
    void EmitFrames(int frames, bool emit) {
        // The flag is written again before each frame because a wheel can raise it itself, as it
        // does on off-road ground. The front wheel is held off so that on-road marks come from the
        // rear wheel alone, which keeps ring indices consecutive.
        for (int i = 0; i < frames; ++i) {
            Wheel().shouldEmit = emit;
            Wheel("FrontWheelCollider").shouldEmit = false;
            Tick();
        }
    }
};

TEST_F(WheelsTest, TheVehicleSetsUpTheSuspensionEvenWithoutASurfaceTable) {
    // The controller stays enabled here, unlike in BareBike, and the scene has no Surfaces node.
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Vehicle("PlayerVehicles/Falcon")})));
    Tick();
    for (const char* which : {"FrontWheelCollider", "RearWheelCollider"}) {
        Wheels& w = Wheel(which);
        const WheelCollider& c = *w.wheelCollider;
        EXPECT_EQ(c.suspensionSpring.spring, 60000);
        EXPECT_EQ(c.suspensionSpring.damper, 4500);
        EXPECT_EQ(c.suspensionSpring.targetPosition, 0.5f);  // the template's, kept
        EXPECT_EQ(c.mass, 50);
        EXPECT_EQ(c.wheelDampingRate, 1);
        // No surface table: the wheel stays idle.
        EXPECT_FALSE(w.surfaceManager);
        EXPECT_TRUE(ChildNames(w).empty());
        EXPECT_FALSE(w.GetGameObject().GetComponent<AudioSource>()->IsPlaying());
    }
}

TEST_F(WheelsTest, EveryWheelOwnsOneCopyOfEachParticleTemplate) {
    ASSERT_TRUE(LoadSceneText(Scene(
        {Ground(400, 400, 400, kAsphalt),
         Surfaces({MaterialRow("Asphalt", "OnRoad", "TyreSmoke", true),
                   MaterialRow("Grass", "OffRoad", "Dust", false)},
                  {TerrainRow("grass", "OffRoad", "TyreSmoke", false, false)}),
         BareBike()})));
    Tick();
    for (const char* which : {"FrontWheelCollider", "RearWheelCollider"}) {
        Wheels& w = Wheel(which);
        // Three rows name only two templates: the terrain row's TyreSmoke adds no third child. The
        // order is that of first appearance, material rows before terrain rows.
        EXPECT_EQ(ChildNames(w), (std::vector<std::string>{"TyreSmoke(Clone)", "Dust(Clone)"}));
        EXPECT_EQ(w.wheelParticleChildren, ChildNames(w));
        for (const auto& child : w.GetGameObject().Children()) {
            // The copies must not emit by themselves; particles are to appear only when the wheel
            // asks for them.
            EXPECT_FALSE(child->GetComponent<ParticleSystem>()->emission.enabled);
            EXPECT_EQ(child->GetTransform().Position(), w.GetTransform().Position());
        }
        // The loop runs from the start, so silence is a matter of volume, not of stopping the
        // source.
        EXPECT_TRUE(w.skidAudioSource->IsPlaying());
        EXPECT_TRUE(w.skidAudioSource->loop);
        EXPECT_EQ(w.skidAudioSource->spatialBlend, 1);
    }
}

TEST_F(WheelsTest, MaterialRowsMatchTheColliderMaterialByNameWithoutInstance) {
    ASSERT_TRUE(LoadSceneText(Scene(
        {Ground(400, 400, 400, kAsphalt),
         Surfaces({MaterialRow("Grass", "OffRoad", "Dust", false),
                   MaterialRow("Asphalt", "OnRoad", "TyreSmoke", true, true)}),
         BareBike()})));
    // The bike starts 5 cm up; these frames let it settle so that the wheel has a contact to read.
    Tick(10);
    Wheels& w = Wheel();
    ASSERT_NE(w.currentPhysicMaterial, nullptr);
    // The row says just Asphalt, so the match has to ignore the suffix. Grass stands first in the
    // table, so taking the first row would fail as well.
    EXPECT_EQ(w.currentPhysicMaterial->name, "Asphalt (Instance)");
    EXPECT_TRUE(w.useSkidmarks);
    EXPECT_TRUE(w.wheelOnPenaltySurface);
    ASSERT_TRUE(w.particleToEmit);
    EXPECT_EQ(w.particleToEmit->GetGameObject().Name(), "TyreSmoke(Clone)");
    EXPECT_EQ(w.skidAudioSource->clip, LoadAsset<AudioClip>("audio/skid_loop.wav"));
    // An on-road surface makes nothing while the wheel does not skid.
    EXPECT_EQ(w.particleToEmit->ParticleCount(), 0);
    EXPECT_EQ(w.lastSkid, -1);

    // The ground's material renamed under the wheel: the rows follow at the next frame.
    w.wheelHit.collider->Material()->name = "Grass (Instance)";
    Tick();
    // The collider still holds the same material object, so only its name can have switched the
    // row.
    EXPECT_FALSE(w.useSkidmarks);
    EXPECT_FALSE(w.wheelOnPenaltySurface);
    ASSERT_TRUE(w.particleToEmit);
    EXPECT_EQ(w.particleToEmit->GetGameObject().Name(), "Dust(Clone)");
}

TEST_F(WheelsTest, OffRoadSurfacesEmitWhileTheBikeRollsFasterThan5MetresPerSecond) {
    // One speed on each side of the 5 m/s threshold, each in a fresh scene.
    for (float speed : {4.0f, 6.0f}) {
        ASSERT_TRUE(LoadSceneText(Scene({Ground(400, 400, 400, kGrass), kSkidmarks,
                                         Surfaces({MaterialRow("Grass", "OffRoad", "Dust", false)}),
                                         BareBike()})));
        Tick(30);
        Wheels& w = Wheel();
        for (int i = 0; i < 90; ++i) {  // held at speed while the heavy wheel spins up
            Body().SetVelocity({0, 0, speed});
            Tick();
        }
        // Particles from the run-up are dropped and the flag lowered, so both checks below reflect
        // the single frame that follows.
        w.particleToEmit->Clear();
        w.shouldEmit = false;
        Tick();
        EXPECT_EQ(w.shouldEmit, speed > 5) << speed;
        EXPECT_EQ(w.particleToEmit->ParticleCount() > 0, speed > 5) << speed;
        if (speed > 5) {
            EXPECT_NEAR(w.skidAudioSource->volume, 0.5f, 0.05f);  // hardly any slip
        }
        // Grass takes no marks.
        EXPECT_EQ(w.lastSkid, -1);
        // At most 121 frames with two wheels could add 242 sections, far below the ring's 1024, so
        // 0 means none were written rather than a full wrap.
        EXPECT_EQ(engine->FindByName("Skidmarks")->GetComponent<Skidmark>()->markIndex, 0);
    }
}

TEST_F(WheelsTest, SkidSoundFollowsTheSlipAndFadesWhenTheSkidEnds) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(400, 400, 400, kAsphalt),
                                     Surfaces({MaterialRow("Asphalt", "OnRoad", "TyreSmoke", true)}),
                                     BareBike()})));
    Tick(30);
    Wheels& w = Wheel();
    EmitFrames(1, true);
    // Kept as the base for the fade, since the exact volume depends on the small remaining slip.
    const float standing = w.skidAudioSource->volume;
    EXPECT_NEAR(standing, 0.5f, 0.05f);  // standing still: hardly any slip
    EXPECT_EQ(w.particleToEmit->ParticleCount(), 1);
    EmitFrames(12, false);
    // The volume falls by 1 per second: 12 frames take 0.2, from about 0.5 to 0.3.
    EXPECT_NEAR(w.skidAudioSource->volume, standing - 12 / 60.0f, 1e-4f);
    // Another 60 frames would take 1.0 from the remaining 0.3, so an exact 0 shows that the fade
    // stops there.
    EmitFrames(60, false);
    EXPECT_EQ(w.skidAudioSource->volume, 0);
}

TEST_F(WheelsTest, SkidMarksFollowTheWheelAndBreakWhenTheSkidPauses) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(400, 400, 400, kAsphalt), kSkidmarks,
                                     Surfaces({MaterialRow("Asphalt", "OnRoad", "TyreSmoke", true)}),
                                     BareBike()})));
    Tick(30);
    Skidmark& marks = *engine->FindByName("Skidmarks")->GetComponent<Skidmark>();
    Body().SetVelocity({0, 0, 12});
    EmitFrames(30, true);  // 0.5 s at 12 m/s: about 6 m of marks
    // markIndex is the next slot to be written, so this is both the number of sections so far and
    // the slot where the second strip will start.
    const int strip = marks.markIndex;
    // Sections need at least 1 m between them and the bike covers about 0.2 m a frame, so 6 m
    // gives roughly six; 5 leaves room for rounding to whole frames and for slowing down.
    EXPECT_GE(strip, 5);
    EXPECT_EQ(marks.skidmarks[0].LastIndex, -1);
    for (int i = 1; i < strip; ++i) EXPECT_EQ(marks.skidmarks[i].LastIndex, i - 1);
    // The marks lie on the road, a step ahead of the contact, just above it.
    EXPECT_NEAR(marks.skidmarks[strip - 1].Pos.y, 0.02f, 0.01f);
    EXPECT_NEAR(marks.skidmarks[strip - 1].Pos.x, Wheel().GetTransform().Position().x, 0.05f);

    // One frame without skidding is enough to forget the last section.
    EmitFrames(1, false);
    EXPECT_EQ(Wheel().lastSkid, -1);
    // Up to 2.4 m of travel, enough for the new strip's first section and a second one 1 m further
    // on.
    EmitFrames(12, true);
    EXPECT_EQ(marks.skidmarks[strip].LastIndex, -1);  // a second strip
    EXPECT_EQ(marks.skidmarks[strip + 1].LastIndex, strip);
}

TEST_F(WheelsTest, WithoutASkidmarkMeshParticlesAndSoundStillWork) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(400, 400, 400, kAsphalt),
                                     Surfaces({MaterialRow("Asphalt", "OnRoad", "TyreSmoke", true)}),
                                     BareBike()})));
    Tick(30);
    Body().SetVelocity({0, 0, 12});
    EmitFrames(30, true);
    EXPECT_FALSE(Wheel().skidmarks);
    EXPECT_EQ(Wheel().lastSkid, -1);
    // The exact count also relies on no particle dying within the half second, and on the settling
    // frames having emitted none.
    EXPECT_EQ(Wheel().particleToEmit->ParticleCount(), 30);  // one a frame
    EXPECT_GT(Wheel().skidAudioSource->volume, 0.4f);
}

class TerrainWheelsTest : public WheelsTest {
protected:
    /// A flat 200 m terrain centred on the origin: grass on the left half (x < 0), dirt on the
    /// right; its alpha map is 2 x 2 texels.
    void AddTerrain(std::vector<float> weights = {1, 0, 0, 1, 1, 0, 0, 1}) {
        auto data = std::make_shared<TerrainData>();
        data->SetSize({200, 10, 200});
        // All heights are zero, so the surface lies at the object's own y = 0 whatever the 10 m
        // height range.
        ASSERT_TRUE(data->SetHeights(2, {0, 0, 0, 0}));
        data->terrainLayers = {{"Grass", "textures/grass.png", {10, 10}},
                               {"Dirt", "textures/dirt.png", {10, 10}}};
        // Eight weights are 2 x 2 texels times two layers, with the layers of one texel side by
        // side and x running fastest: {1, 0} is grass on the left, {0, 1} dirt on the right, then
        // the same for the second row.
        ASSERT_TRUE(data->SetAlphamaps(2, std::move(weights)));
        GameObject* terrain = CreateGameObject("Terrain");
        // Kept inactive until position, data and both components are in place, so that they come
        // alive together.
        terrain->SetActive(false);
        // A terrain extends from its corner towards +x and +z, so half its size is subtracted to
        // centre it.
        terrain->GetTransform().SetPosition({-100, 0, -100});
        terrain->AddComponent<Terrain>()->terrainData = data;
        terrain->AddComponent<TerrainCollider>();
        terrain->SetActive(true);
    }
};

TEST_F(TerrainWheelsTest, TheDominantTerrainLayerPicksTheRowAndOverridesAMaterialMatch) {
    ASSERT_TRUE(LoadSceneText(Scene(
        {Surfaces({MaterialRow("Asphalt", "OnRoad", "TyreSmoke", true)},
                  {TerrainRow("grass", "OffRoad", "Dust", false, false),
                   TerrainRow("dirt", "OnRoad", "TyreSmoke", true, true)}),
         BareBike({-5, 0.05f, 0})})));
    // Added after the load and before the first Tick, so the terrain is already there when the
    // wheels first run.
    AddTerrain();
    Tick(20);
    Wheels& w = Wheel();
    EXPECT_TRUE(w.terrain);
    EXPECT_EQ(w.terrainLayers.size(), 2u);
    EXPECT_EQ(w.currentTexture, LoadAsset<Texture>("textures/grass.png"));
    EXPECT_EQ(w.particleToEmit->GetGameObject().Name(), "Dust(Clone)");
    EXPECT_FALSE(w.useSkidmarks);
    EXPECT_FALSE(w.wheelOnPenaltySurface);

    // Moves the bike across the seam at x = 0, from 95 m to 105 m along the terrain's width. The
    // two rows differ in particle and both flags, so each check below must change.
    Body().SetPosition({5, 0.0f, 0});
    Tick(5);
    EXPECT_EQ(w.currentTexture, LoadAsset<Texture>("textures/dirt.png"));
    EXPECT_EQ(w.particleToEmit->GetGameObject().Name(), "TyreSmoke(Clone)");
    EXPECT_TRUE(w.useSkidmarks);
    EXPECT_TRUE(w.wheelOnPenaltySurface);
}

TEST_F(TerrainWheelsTest, TheLargestWeightWinsTiesKeepTheLowerLayer) {
    // In the second case the left texel {0.4, 0.6} gives layer 1 and the right {0.7, 0.3} gives
    // layer 0. Equal weights, and even all zeros, must still give layer 0 rather than no layer.
    const struct {
        std::vector<float> weights;  // 2 x 2 texels, grass then dirt
        int left, right;             // the layer under x = -50 and x = +50
    } cases[] = {
        {{1, 0, 0, 1, 1, 0, 0, 1}, 0, 1},
        {{0.4f, 0.6f, 0.7f, 0.3f, 0.4f, 0.6f, 0.7f, 0.3f}, 1, 0},
        {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 0, 0},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        // The table has no rows but is present, because a wheel without one stays idle.
        ASSERT_TRUE(LoadSceneText(Scene({Surfaces({}), BareBike({-5, 0.05f, 0})})));
        AddTerrain(c.weights);
        Tick();
        Wheels& w = Wheel();
        // The query takes a world position, independent of where the bike stands. Points 50 m
        // either side of the centre fall mid-texel, away from the seam, and both texel rows are
        // alike, so z does not affect the result.
        EXPECT_EQ(w.GetTerrainTexture({-50, 0, -50}), c.left);
        EXPECT_EQ(w.GetTerrainTexture({50, 0, 50}), c.right);
        EXPECT_EQ(w.GetTextureMix({50, 0, 50}).size(), 2u);
    }
}

}  // namespace
}  // namespace redline::test
