#pragma once
// ParticleSystem: camera-facing billboards that are born at the object (in a cone around its up
// axis), fly with a start speed, fall with gravity, change colour and size over their life and
// die after their lifetime. It emits continuously while playing and emission is enabled, and in
// bursts through Emit(n). Particles are simulated every frame in game time whether or not a
// window exists, so their number can be read in tests; a run whose frames nobody draws (a
// headless game, see RenderSystem::FramesDrawn) makes none.

#include <cstdint>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace redline {

class ParticleSystem : public Renderer {
    REDLINE_COMPONENT(ParticleSystem)

    /// Effects neither cast nor receive shadows unless told to.
    ParticleSystem() {
        shadowCastingMode = ShadowCastingMode::Off;
        receiveShadows = false;
    }

    REDLINE_NESTED_ENUM(SimulationSpace, Local, World)

    struct EmissionModule {
        /// Continuous emission; bursts from Emit() work either way.
        bool enabled = true;
        /// Particles per second while playing.
        float rateOverTime = 10.0f;
        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("rateOverTime", rateOverTime);
        }
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        /// The particle's colour is its start colour times a blend from `start` (birth) to `end`
        /// (death).
        Color start = Color::White();
        Color end{1, 1, 1, 0};
        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("start", start);
            v("end", end);
        }
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        /// Size multipliers at birth and at death, blended linearly.
        float start = 1.0f;
        float end = 0.0f;
        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("start", start);
            v("end", end);
        }
    };

    struct Particle {
        Vector3 position;  ///< world or local, by simulationSpace
        Vector3 velocity;  ///< metres per second
        float age = 0;     ///< seconds
        float lifetime = 1;
        float size = 1;
        Color color;
    };

    /// Start playing when the object comes to life.
    bool playOnAwake = true;
    /// Seconds a particle lives.
    float startLifetime = 5.0f;
    /// Metres per second along the emission direction.
    float startSpeed = 5.0f;
    /// Billboard edge in metres.
    float startSize = 1.0f;
    Color startColor = Color::White();
    /// Multiplies gravity (-9.81 m/s^2 on Y); 0 floats.
    float gravityModifier = 0.0f;
    /// Most particles alive at once (before the quality level's particle budget).
    int32_t maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::World;
    /// Half-angle of the emission cone around the object's up axis, degrees (0 straight up,
    /// 90 a half-sphere).
    float shapeAngle = 25.0f;
    /// Radius of the disc particles start on, metres.
    float shapeRadius = 0.0f;
    EmissionModule emission;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;

    /// Starts continuous emission.
    void Play();
    /// Stops continuous emission; living particles play out.
    void Stop();
    /// Removes every particle.
    void Clear();
    bool IsPlaying() const { return playing_; }
    /// Emits `count` particles at once, playing or not, within the particle cap.
    void Emit(int count);
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    /// maxParticles scaled by the quality level's particle budget (at least 1).
    int ParticleCap() const;

    /// Advances `dt` seconds: ages, moves and removes particles, then emits. Run by the render
    /// system every frame for enabled systems on active objects.
    void Simulate(float dt);

    Bounds WorldBounds() const override;
    void CollectDraws(const DrawContext& context, std::vector<DrawItem>& out) override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    void Spawn(const Matrix4x4& toWorld);
    float NextRandom();
    void BuildBillboards(const DrawContext& context);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitCarry_ = 0;
    uint64_t rng_ = 0;
    Mesh billboards_;
};

}  // namespace redline
