#pragma once
// Text: a label. The game writes `text` and `color` (alpha included); the layout wraps and
// aligns it in the object's rectangle. Sizes are in canvas units, so a label scales with the
// canvas and is drawn at the screen's pixel size, sharp at any resolution.

#include <memory>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace redline {

class Font;

class Text : public Graphic {
    REDLINE_COMPONENT(Text)

    Text() { raycastTarget = false; }

    std::string text;
    /// The typeface; the default font (DejaVu Sans) when not set.
    std::shared_ptr<Font> font;
    /// Height of one em, canvas units.
    int32_t fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    /// A drop shadow drawn under the text, so a label reads over a bright sky as well as over
    /// the road; none while its alpha is 0. Its alpha is multiplied by the text's.
    Color shadowColor{0, 0, 0, 0};
    /// From the text to its shadow, canvas units (y up).
    Vector2 shadowDistance{2, -2};

    /// The typeface the label is measured and drawn with.
    const FontFace& Face() const;
    TextSettings Settings() const;
    /// The layout of the current text in the object's current rectangle (kept until either
    /// changes).
    const UiTextLayout& Layout() const;
    /// Width and height the text needs without wrapping, canvas units.
    Vector2 PreferredSize() const;

    void Draw(OverlayCanvas& canvas, const GraphicDrawContext& context) const override;
    void Fields(FieldVisitor& v) override;

private:
    const UiTextLayout& LayoutIn(const UiRect& rect) const;

    struct Cache {
        std::string text;
        TextSettings settings;
        UiRect rect;
        const FontFace* face = nullptr;
        UiTextLayout layout;
        bool valid = false;
    };
    mutable Cache cache_;
};

}  // namespace redline
