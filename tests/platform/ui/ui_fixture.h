#pragma once
// A small interface world for the UI tests: an engine with a canvas on a logical screen, and
// helpers that build widgets in code.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace redline::test {

class UiTest : public EngineTest {
protected:
    UiTest() {
        ui().SetScreenSize({1920, 1080});
        canvasObject = CreateGameObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    UiSystem& ui() { return engine->Service<UiSystem>(); }

    /// An object with a rect under `parent` (the canvas when null): anchored at one point
    /// `anchor`, at `position` from it, `size` large.
    RectTransform* Rect(const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                        GameObject* parent = nullptr) {
        GameObject* o = CreateGameObject(name, &(parent ? parent : canvasObject)->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }

    /// Presses and releases the mouse at `at` (screen pixels).
    void Click(Vector2 at, int pointer = kMousePointerId) {
        ui().PointerDown(pointer, at);
        ui().PointerUp(pointer, at);
    }

    /// The screen centre of a rect.
    static Vector2 CentreOf(const RectTransform& rt) { return rt.ScreenBounds().Center(); }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace redline::test
