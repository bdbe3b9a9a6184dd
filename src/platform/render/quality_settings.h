#pragma once
// Graphics quality levels: a named list from fast to fancy, each setting what the renderer spends
// (resolution, anti-aliasing, shadows, particles, per-pixel lights). The current level belongs to
// the running engine; the menu changes it at run time.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/enum_names.h"

namespace redline {

REDLINE_ENUM(ShadowQuality, Off, Hard, Soft)

/// What one quality level costs.
struct QualityLevel {
    std::string name;
    /// 3D scene resolution relative to the window (0.5 draws a quarter of the pixels).
    float renderScale = 1.0f;
    /// Multisample anti-aliasing samples per pixel: 1 (off), 2, 4 or 8.
    int antiAliasing = 1;
    ShadowQuality shadows = ShadowQuality::Off;
    /// Shadow map edge in texels.
    int shadowResolution = 1024;
    /// Shadows are drawn out to this many metres from the camera.
    float shadowDistance = 50.0f;
    /// Fraction (0..1] of each particle system's maxParticles that may be alive at once.
    float particleBudget = 1.0f;
    /// Lights evaluated per pixel (the rest per vertex); 0 lights everything per vertex and
    /// turns shadows off.
    int pixelLightCount = 2;
};

class QualitySettings {
public:
    /// The levels, fastest first.
    static const std::vector<QualityLevel>& Levels();
    static std::vector<std::string> Names();
    /// The level a fresh engine starts with.
    static int DefaultLevel();

    static int GetQualityLevel();
    /// Switches to level `index` (clamped to the list). Cheap settings apply at once; with
    /// `applyExpensiveChanges` false, the ones that rebuild render targets (render scale,
    /// anti-aliasing, shadow map size) wait until the targets are next rebuilt (a resize, or a
    /// later call with the flag set).
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

    /// The settings in force (the level's, with the overrides below).
    static const QualityLevel& Current();
    /// The per-pixel light count in force; changing it lasts until the next SetQualityLevel.
    static int PixelLightCount();
    static void SetPixelLightCount(int count);
    static float RenderScale() { return Current().renderScale; }
    static int AntiAliasing() { return Current().antiAliasing; }
    static ShadowQuality Shadows() { return Current().shadows; }
    static float ParticleBudget() { return Current().particleBudget; }
};

/// The running engine's quality state, behind QualitySettings.
class QualityState : public EngineService {
public:
    explicit QualityState(Engine&);
    int level;
    QualityLevel active;
    /// Expensive settings waiting for the next target rebuild.
    bool pendingExpensive = false;
    QualityLevel pending;
    /// Bumped whenever something that sizes render targets changes.
    int targetsVersion = 0;

    /// Applies held-back expensive settings; called by the renderer when it rebuilds targets.
    void ApplyPending();
};

}  // namespace redline
