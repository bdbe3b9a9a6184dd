#include "race_ui/text_alpha.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace redline {

void TextAlpha::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("fadeSpeed", fadeSpeed);
    v("text", text);
}

void TextAlpha::OnStart() { text = GetComponent<Text>(); }

void TextAlpha::OnFrame() {
    Text* label = text.Get();
    if (!label || !label->Enabled() || label->text.empty()) return;
    // A triangle wave: 0 at t = 0, 1 after 1 / fadeSpeed seconds, 0 again after twice that.
    const double phase = std::fmod(Time::Realtime() * fadeSpeed, 2.0);
    label->color.a = static_cast<float>(phase <= 1 ? phase : 2 - phase);
}

}  // namespace redline
