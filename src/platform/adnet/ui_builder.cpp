/*
 * Builds interface objects in code: a canvas, rectangles below it, and images, labels and buttons
 * on those. A rectangle either stretches with its parent (MakeNode) or keeps a fixed size at one
 * point (MakeBox). AddImage and AddLabel put a component on the node they are given, while
 * AddButton also creates a child for its label.
 */
#include "platform/adnet/ui_builder.h"

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace redline::adnet {

GameObject* MakeOverlayCanvas(const std::string& name, int sortingOrder, Transform* parent) {
    GameObject* root = CreateGameObject(name, parent);
    // Only a root canvas is marked to survive scene loads; one under a parent is left to the
    // parent's lifetime.
    if (!parent) DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return root;
}

GameObject* MakeNode(GameObject& parent, const std::string& name, Vector2 anchorMin,
                     Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    GameObject* node = CreateGameObject(name, &parent.GetTransform());
    auto* rect = node->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->pivot = {0.5f, 0.5f};
    // With anchors {0, 0} and {1, 1}, offsets {10, 10} and {-10, -10} leave a margin of 10 units
    // on each side.
    rect->SetOffsets(offsetMin, offsetMax);
    return node;
}

GameObject* MakeBox(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                    Vector2 position, Vector2 size) {
    GameObject* node = CreateGameObject(name, &parent.GetTransform());
    auto* rect = node->AddComponent<RectTransform>();
    // Both anchors are the same point, so the rectangle does not stretch with the parent and
    // sizeDelta is its actual size.
    rect->SetAnchors(anchor, anchor);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return node;
}

UiImage* AddImage(GameObject& node, Color colour, bool blocksPointer) {
    auto* image = node.AddComponent<UiImage>();
    image->color = colour;
    image->raycastTarget = blocksPointer;
    return image;
}

Text* AddLabel(GameObject& node, const std::string& text, int fontSize, TextAnchor alignment,
               Color colour) {
    auto* label = node.AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = colour;
    return label;
}

Button* AddButton(GameObject& node, const std::string& label, int fontSize, Color face,
                  Color labelColour) {
    AddImage(node, face, true);
    auto* button = node.AddComponent<Button>();
    // The label's child spans the whole face, which keeps the text centred at whatever size the
    // button has.
    GameObject* text = MakeNode(node, "Text", {0, 0}, {1, 1});
    AddLabel(*text, label, fontSize, TextAnchor::MiddleCenter, labelColour);
    return button;
}

}  // namespace redline::adnet
