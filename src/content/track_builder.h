#pragma once
// TrackBuilder: turns a track scene's route into the track itself when the scene comes to life:
// a terrain (grass and dirt layers, solid through a height field) flattened under the road, the
// road ribbon with its own surface, kerbs on the bends, barriers along both sides, and scenery
// (trees, rocks, a grandstand and a gantry over the start). Everything it makes goes under a
// "Generated" child of its object, rebuilt from scratch by Build(). Where no frames are drawn
// (RenderSystem::FramesDrawn(), false in a headless run) it makes only the solid track.

#include <cstdint>
#include <memory>

#include "content/track_geometry.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace redline {

class Material;
class PhysicMaterial;
class Texture2D;
class WaypointCircuit;

class TrackBuilder : public Behaviour {
    REDLINE_COMPONENT(TrackBuilder)

    /// The route the road follows; the road's centre line is sampled from its spline.
    Ref<WaypointCircuit> route;
    /// Distance between the centre line's samples, metres.
    float sampleSpacing = 2.0f;
    TrackParameters parameters;

    std::shared_ptr<Material> roadMaterial;
    std::shared_ptr<Material> kerbMaterial;
    std::shared_ptr<Material> barrierMaterial;
    std::shared_ptr<Texture2D> grassTexture;
    std::shared_ptr<Texture2D> dirtTexture;
    /// The surfaces racers feel: the road's (skid marks allowed), the kerbs' and the barriers'.
    std::shared_ptr<PhysicMaterial> roadSurface;
    std::shared_ptr<PhysicMaterial> kerbSurface;
    std::shared_ptr<PhysicMaterial> barrierSurface;

    int treeCount = 160;
    int rockCount = 60;
    bool grandstand = true;
    bool startGantry = true;
    /// Water over the ground below `seaLevel` (world height, metres).
    bool sea = false;
    float seaLevel = 0.0f;
    /// The layer of the road, kerbs, barriers and terrain: racers that ignore each other still
    /// collide with it.
    std::string trackLayer = "Track";

    /// (Re)builds the track from the route; false (with a log line) when there is no usable route.
    bool Build();
    /// How far the barriers stand from the route's centre line (metres): the race counts a racer
    /// farther out than this as off the track.
    float BarrierDistance() const { return parameters.roadWidth * 0.5f + parameters.barrierOffset; }
    /// The centre line as last built (empty before the first Build()).
    const std::vector<Vector3>& CentreLine() const { return centreLine_; }

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    void BuildRoad(GameObject& parent, const TrackPath& path, int layer);
    void BuildBarriers(GameObject& parent, const TrackPath& path, int layer);
    /// The solid boxes of one side's barrier, whose drawn pieces run through `ends` (the
    /// barrier's centre line, in order); `side` is -1 left of the direction of travel, +1 right.
    void BuildBarrierSolids(GameObject& barriers, const std::vector<Vector3>& ends, int side,
                            int layer);
    void BuildTerrain(GameObject& parent, const TrackPath& path, int layer);
    void BuildScenery(GameObject& parent, const TrackPath& path);

    std::vector<Vector3> centreLine_;
    /// Whether the track being built will be drawn (see Build()).
    bool drawn_ = true;
    Ref<GameObject> generated_;
};

}  // namespace redline
