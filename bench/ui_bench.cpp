// The interface's cost per frame: a race HUD's worth of labels rewritten every frame, fill bars
// and buttons, laid out and drawn into the overlay (no window); and one pointer hit test.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace redline {
namespace {

struct Hud {
    std::vector<Text*> labels;
    std::vector<UiImage*> bars;
};

// Hands back only the labels and bars, which the frame loop rewrites; the buttons just add to
// layout and drawing. The pointers are for use while the caller's Engine lives.
Hud BuildHud(int labels) {
    GameObject* root = CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    Hud hud;
    for (int i = 0; i < labels; ++i) {
        GameObject* o = CreateGameObject("Label" + std::to_string(i), &root->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        // Four labels to a row, 400 apart, with rows 50 apart. Label 5 has column 1 and row 1,
        // giving x = -200 and y = -350.
        rt->anchoredPosition = {static_cast<float>((i % 4) * 400 - 600), static_cast<float>((i / 4) * 50 - 400)};
        rt->sizeDelta = {380, 44};
        auto* t = o->AddComponent<Text>();
        t->fontSize = 30;
        hud.labels.push_back(t);
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* o = CreateGameObject("Bar" + std::to_string(i), &root->GetTransform());
        o->AddComponent<RectTransform>()->sizeDelta = {300, 20};
        auto* img = o->AddComponent<UiImage>();
        img->type = UiImage::Type::Filled;
        // Odd bars fill radially and even ones horizontally, so both fill methods are part of the
        // cost, five bars each.
        img->fillMethod = i % 2 ? UiImage::FillMethod::Radial360 : UiImage::FillMethod::Horizontal;
        hud.bars.push_back(img);
        GameObject* b = CreateGameObject("Button" + std::to_string(i), &root->GetTransform());
        b->AddComponent<RectTransform>()->anchoredPosition = {static_cast<float>(i * 120 - 600), 450};
        b->AddComponent<UiImage>();
        b->AddComponent<Button>();
    }
    return hud;
}

void HudFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    Hud hud = BuildHud(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The text differs from the previous frame's, so no label can reuse its old string. In
        // frame 1 label 0 reads "Current 00:11:1"; the middle number stays within 10 to 59.
        for (size_t i = 0; i < hud.labels.size(); ++i)
            hud.labels[i]->text = "Current 00:" + std::to_string(10 + (frame + static_cast<int>(i)) % 50) +
                                  ":" + std::to_string(frame % 100);
        // Runs from 0 to 0.99 and starts again every 100 frames.
        for (UiImage* bar : hud.bars) bar->fillAmount = static_cast<float>(frame % 100) / 100.0f;
        engine.Tick(1 / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
// The argument is the number of labels, read through state.range(0).
BENCHMARK(HudFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

void PointerHitTest(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    BuildHud(40);
    // One frame outside the timed loop lets the new HUD be laid out before it is hit-tested.
    engine.Tick(1 / 60.0f);
    UiSystem& ui = engine.Service<UiSystem>();
    // DoNotOptimize keeps the compiler from dropping a call whose result is not used.
    for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast({700, 1000}));
}
BENCHMARK(PointerHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();
