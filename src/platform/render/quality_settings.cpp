/*
 * Holds the fixed table of quality levels and the per-engine state that says which one is active.
 * SetQualityLevel() copies a table entry into the active settings, but can hold back the fields
 * that affect render targets until ApplyPending() runs. Each time new target settings take effect,
 * targetsVersion goes up, so a reader can compare it to notice the change.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>

namespace redline {
namespace {

std::vector<QualityLevel> MakeLevels() {
    std::vector<QualityLevel> levels(4);
    // Values are matched to QualityLevel's members by position, so reordering that struct means
    // reordering these rows.
    levels[0] = {"Low", 0.5f, 1, ShadowQuality::Off, 512, 0.0f, 0.25f, 0};
    levels[1] = {"Medium", 0.75f, 1, ShadowQuality::Off, 1024, 0.0f, 0.5f, 1};
    levels[2] = {"High", 1.0f, 2, ShadowQuality::Hard, 1024, 40.0f, 0.75f, 2};
    levels[3] = {"Ultra", 1.0f, 4, ShadowQuality::Soft, 2048, 80.0f, 1.0f, 4};
    return levels;
}

QualityState& State() {
    return Engine::Current().Service<QualityState>();
}

bool SameTargets(const QualityLevel& a, const QualityLevel& b) {
    return a.renderScale == b.renderScale && a.antiAliasing == b.antiAliasing &&
           a.shadowResolution == b.shadowResolution;
}

}  // namespace

// The active settings are looked up through level, so level must be declared before active in the
// class.
QualityState::QualityState(Engine&)
    : level(QualitySettings::DefaultLevel()),
      active(QualitySettings::Levels()[static_cast<size_t>(level)]) {}

void QualityState::ApplyPending() {
    if (!pendingExpensive) return;
    pendingExpensive = false;
    // Copies only the three held-back fields, so a pixel light count set in the meanwhile
    // survives.
    active.renderScale = pending.renderScale;
    active.antiAliasing = pending.antiAliasing;
    active.shadowResolution = pending.shadowResolution;
    ++targetsVersion;
}

const std::vector<QualityLevel>& QualitySettings::Levels() {
    static const std::vector<QualityLevel> levels = MakeLevels();
    return levels;
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> names;
    for (const QualityLevel& l : Levels()) names.push_back(l.name);
    return names;
}

int QualitySettings::DefaultLevel() {
    // An index into the table from MakeLevels(), here "High"; it must stay valid because the
    // QualityState constructor uses it unchecked.
    return 2;
}

int QualitySettings::GetQualityLevel() {
    return State().level;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    QualityState& s = State();
    const int last = static_cast<int>(Levels().size()) - 1;
    // Out-of-range requests go to the nearest level: -1 gives 0 and 9 gives 3.
    s.level = std::clamp(index, 0, last);
    const QualityLevel& wanted = Levels()[static_cast<size_t>(s.level)];
    const QualityLevel before = s.active;
    s.active = wanted;
    // Compares with the targets still in effect, not the last requested level. Going from 2 to 0
    // with the change held back and then to 2 again matches here, and the waiting change is
    // cancelled.
    if (SameTargets(before, wanted)) {
        s.pendingExpensive = false;
        return;
    }
    if (applyExpensiveChanges) {
        s.pendingExpensive = false;
        ++s.targetsVersion;
        return;
    }
    // Keep the old targets until the renderer next rebuilds them.
    s.pending = wanted;
    s.pendingExpensive = true;
    s.active.renderScale = before.renderScale;
    s.active.antiAliasing = before.antiAliasing;
    s.active.shadowResolution = before.shadowResolution;
}

const QualityLevel& QualitySettings::Current() {
    return State().active;
}

int QualitySettings::PixelLightCount() {
    return State().active.pixelLightCount;
}

void QualitySettings::SetPixelLightCount(int count) {
    // Changes only the active copy, so the next SetQualityLevel() replaces it with the table's
    // value.
    State().active.pixelLightCount = std::max(0, count);
}

}  // namespace redline
