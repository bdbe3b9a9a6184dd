/*
 * Keeps a pool of live particles and turns it into one mesh of camera-facing quads. Simulate()
 * ages and moves the pool first, then converts the emission rate into whole particles and passes
 * them to Emit(), which limits them to the free room and calls Spawn() for each. CollectDraws()
 * later reads the same pool, rebuilds the quads through BuildBillboards() when asked, and adds a
 * single draw item. Positions are stored in world or local space according to simulationSpace, so
 * spawning, bounds and drawing must agree on which matrix to apply.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"

namespace redline {
namespace {

constexpr float kGravity = -9.81f;

// Each call advances a shared counter, so systems created one after another get different
// sequences. The final | 1 keeps the seed non-zero: a xorshift state of 0 would stay 0 forever,
// and Emit() takes 0 to mean not yet seeded.
uint64_t NextSeed() {
    static uint64_t counter = 0;
    // SplitMix64 spreads consecutive counters into unrelated seeds.
    uint64_t z = (++counter) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) | 1u;
}

std::shared_ptr<Texture2D> SoftDot() {
    static const std::shared_ptr<Texture2D> dot = [] {
        constexpr int kSize = 64;
        auto t = std::make_shared<Texture2D>(kSize, kSize);
        t->name = "Default-Particle";
        t->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
                // Opacity falls from the centre to 0 at the inscribed circle; the clamp keeps the
                // corners, whose distance exceeds 1, fully transparent. Squaring softens the rim:
                // halfway out, 0.5 becomes 0.25.
                const float a = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                t->SetPixel(x, y, {1, 1, 1, a * a});
            }
        t->Apply();
        return t;
    }();
    return dot;
}

const Material& DefaultParticleMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Particles/Alpha Blended"));
        m->name = "Default-Particle";
        m->mainTexture = SoftDot();
        return m;
    }();
    return *material;
}

}  // namespace

void ParticleSystem::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("playOnAwake", playOnAwake);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("maxParticles", maxParticles);
    v("simulationSpace", simulationSpace);
    v("shapeAngle", shapeAngle);
    v("shapeRadius", shapeRadius);
    v("emission", emission);
    v("colorOverLifetime", colorOverLifetime);
    v("sizeOverLifetime", sizeOverLifetime);
}

void ParticleSystem::OnCreate() {
    rng_ = NextSeed();
    billboards_.name = "Particles";
    billboards_.MarkDynamic();
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
}

// Dropping the carried fraction means a later Play() starts counting from zero. Living particles
// are untouched and still advance in Simulate().
void ParticleSystem::Stop() {
    playing_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// A negative maxParticles counts as 0, and the result is never below 1. With maxParticles 1000 and
// a budget of 0.25 the cap is 250.
int ParticleSystem::ParticleCap() const {
    const float budget = QualitySettings::ParticleBudget();
    return std::max(1, static_cast<int>(std::lround(std::max(0, maxParticles) * budget)));
}

float ParticleSystem::NextRandom() {
    // xorshift64*: a private sequence, so effects never disturb the game's random numbers.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The shift by 40 leaves the top 24 bits, which a float holds exactly; dividing by 2^24 gives
    // a value from 0 up to but not including 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !RenderSystem::FramesDrawn()) return;
    // Covers a burst requested before OnCreate() has seeded the generator.
    if (rng_ == 0) rng_ = NextSeed();
    // Room can be negative when the cap drops below the living count. Nothing is emitted then, and
    // the surplus particles die at their own pace.
    const int room = ParticleCap() - ParticleCount();
    const int n = std::min(count, room);
    if (n <= 0) return;
    // In world space the object's transform is applied once, at birth, so particles stay behind
    // when the object moves. In local space they are stored untransformed and the matrix is
    // applied when bounds and quads are built.
    const Matrix4x4 toWorld = simulationSpace == SimulationSpace::World
                                  ? GetTransform().LocalToWorldMatrix()
                                  : Matrix4x4::Identity();
    for (int i = 0; i < n; ++i) Spawn(toWorld);
}

void ParticleSystem::Spawn(const Matrix4x4& toWorld) {
    // A direction in the cone around local up, and a start point on the disc below it.
    const float spin = NextRandom() * 2.0f * kPi;
    const float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 180.0f) * kDeg2Rad);
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's solid
    // angle instead of crowding them at the axis. At 90 degrees cosMax is 0, so cosA covers the
    // whole upper half-sphere.
    const float cosA = 1.0f - NextRandom() * (1.0f - cosMax);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const Vector3 dir{sinA * std::cos(spin), cosA, sinA * std::sin(spin)};
    // The square root makes the density even over the disc's area. The same spin serves the start
    // point and the direction, so particles lean outward from the disc's centre.
    const float r = shapeRadius * std::sqrt(NextRandom());
    const Vector3 start{r * std::cos(spin), 0.0f, r * std::sin(spin)};
    Particle p;
    p.position = toWorld.MultiplyPoint3x4(start);
    // Normalizing removes the scale that toWorld puts on the direction, so a scaled object still
    // emits at startSpeed.
    p.velocity = toWorld.MultiplyVector(dir).Normalized() * startSpeed;
    // The floor keeps the age / lifetime division in BuildBillboards() away from zero.
    p.lifetime = std::max(1e-3f, startLifetime);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const float fall = kGravity * gravityModifier * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which makes removal cheap but does not keep the
            // order. The index stays put so that the moved particle is also aged in this step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (playing_ && emission.enabled && emission.rateOverTime > 0) {
        // Never more than the cap at once, so a huge rate cannot overflow the count.
        emitCarry_ = std::min(emitCarry_ + emission.rateOverTime * dt,
                              static_cast<float>(ParticleCap()));
        // Only whole particles are emitted and the fraction waits for the next step: rate 10 with
        // dt 0.25 gives 2.5, so 2 are emitted and 0.5 is carried. What Emit() turns away at the
        // cap is not carried over, so no backlog builds up.
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

Bounds ParticleSystem::WorldBounds() const {
    const bool local = simulationSpace == SimulationSpace::Local;
    const Matrix4x4 toWorld = local ? GetTransform().LocalToWorldMatrix() : Matrix4x4::Identity();
    // With no particles the box has no size and sits at the object, which also keeps particles_[0]
    // below from being read on an empty pool.
    if (particles_.empty()) return {GetTransform().Position(), {}};
    Vector3 lo = toWorld.MultiplyPoint3x4(particles_[0].position), hi = lo;
    float largest = 0;
    for (const Particle& p : particles_) {
        const Vector3 w = toWorld.MultiplyPoint3x4(p.position);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
        largest = std::max(largest, p.size);
    }
    // The loop measured particle centres only, so the box grows by half of the largest birth size
    // on each side.
    const Vector3 pad = Vector3::One() * (largest * 0.5f);
    return Bounds::FromMinMax(lo - pad, hi + pad);
}

void ParticleSystem::BuildBillboards(const DrawContext& context) {
    const bool local = simulationSpace == SimulationSpace::Local;
    const Matrix4x4 toWorld = local ? GetTransform().LocalToWorldMatrix() : Matrix4x4::Identity();
    const size_t n = particles_.size();
    std::vector<Vector3> positions(n * 4);
    std::vector<Vector2> uvs(n * 4);
    std::vector<Color32> colors(n * 4);
    std::vector<int32_t> triangles(n * 6);
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        // Stays below 1, because Simulate() removes a particle once its age reaches its lifetime.
        const float t = p.age / p.lifetime;
        Color c = p.color;
        if (colorOverLifetime.enabled)
            c = c * Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, t);
        float size = p.size;
        if (sizeOverLifetime.enabled)
            size *= sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * t;
        const Vector3 centre = toWorld.MultiplyPoint3x4(p.position);
        const Vector3 r = context.cameraRight * (size * 0.5f), u = context.cameraUp * (size * 0.5f);
        const size_t v = i * 4;
        positions[v] = centre - r - u;
        positions[v + 1] = centre - r + u;
        positions[v + 2] = centre + r + u;
        positions[v + 3] = centre + r - u;
        uvs[v] = {0, 0};
        uvs[v + 1] = {0, 1};
        uvs[v + 2] = {1, 1};
        uvs[v + 3] = {1, 0};
        const Color32 c32 = c.ToColor32();
        for (int k = 0; k < 4; ++k) colors[v + k] = c32;
        const int32_t b = static_cast<int32_t>(v);
        // Both triangles run clockwise as the camera sees them, sharing the lower-left to
        // upper-right diagonal. The second particle has b = 4 and gives 4, 5, 6, 4, 6, 7.
        const int32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, triangles.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    // Clearing first keeps last frame's triangles from being checked against a smaller vertex
    // count and dropped with a warning. The vertices must then come before the triangles, whose
    // indices are checked against them.
    billboards_.Clear();
    billboards_.SetVertices(positions);
    billboards_.SetUVs(uvs);
    billboards_.SetColors(colors);
    billboards_.SetTriangles(triangles);
}

void ParticleSystem::CollectDraws(const DrawContext& context, std::vector<DrawItem>& out) {
    if (particles_.empty()) return;
    if (context.buildGeometry) BuildBillboards(context);
    const Material* m = SharedMaterial() ? SharedMaterial().get() : &DefaultParticleMaterial();
    DrawItem item;
    // The item points at this component's own mesh, which the next build overwrites, so it must
    // not outlive the component.
    item.mesh = &billboards_;
    item.material = m;
    item.shader = &m->ShaderInUse();
    // The quads are already in world space in both simulation modes; using the object's matrix
    // here would transform local particles twice.
    item.model = Matrix4x4::Identity();
    item.distance = Vector3::Distance(WorldBounds().center, context.cameraPosition);
    item.queue = m->RenderQueue();
    item.sortingOrder = sortingOrder;
    item.receiveShadows = false;
    // Counted from the pool, not the mesh, so the number is right even when the geometry was not
    // rebuilt.
    item.triangles = static_cast<int>(particles_.size() * 2);
    out.push_back(item);
}

}  // namespace redline
