#pragma once
// Small helpers that build interface widgets in code: the ad overlay, the promotion panel and
// the consent prompt are made this way rather than from scene files.

#include <string>

#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/render/text_mesh.h"

namespace redline {
class Button;
class Text;
class UiImage;
}  // namespace redline

namespace redline::adnet {

/// A screen-wide canvas drawn above canvases of lower order: under `parent`, or (without one) a
/// root object that survives scene loads.
GameObject* MakeOverlayCanvas(const std::string& name, int sortingOrder,
                              Transform* parent = nullptr);

/// A child with a rect spanning [anchorMin, anchorMax] of the parent, inset by the offsets
/// (canvas units; `offsetMax` usually zero or negative).
GameObject* MakeNode(GameObject& parent, const std::string& name, Vector2 anchorMin,
                     Vector2 anchorMax, Vector2 offsetMin = {}, Vector2 offsetMax = {});
/// A child of fixed `size` whose pivot sits at `anchor` of the parent, moved by `position`.
GameObject* MakeBox(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                    Vector2 position, Vector2 size);

UiImage* AddImage(GameObject& node, Color colour, bool blocksPointer = false);
Text* AddLabel(GameObject& node, const std::string& text, int fontSize,
               TextAnchor alignment = TextAnchor::MiddleCenter, Color colour = Color::White());
/// A button with a flat face of `face` and a centred label.
Button* AddButton(GameObject& node, const std::string& label, int fontSize, Color face,
                  Color labelColour = Color::White());

}  // namespace redline::adnet
