// Registration of the text and image components.
#include "engine/ui/ui_text.h"

#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"

namespace kelto {

KELTO_COMPONENT(UIText, Component) {
  t.field("text", &UIText::text);
  t.field("color", &UIText::color);
  t.field("fontSize", &UIText::fontSize);
  t.field("alignment", &UIText::alignment);
  t.field("wrap", &UIText::wrap);
  t.field("richText", &UIText::richText);
  t.field("bold", &UIText::bold);
  t.field("lineSpacing", &UIText::lineSpacing);
  t.field("raycastTarget", &UIText::raycastTarget);
  t.op("setText", &UIText::setText);
}

KELTO_COMPONENT(UIImage, Component) {
  t.field("sprite", &UIImage::sprite);
  t.field("color", &UIImage::color);
  t.field("fillMethod", &UIImage::fillMethod);
  t.field("fillAmount", &UIImage::fillAmount_);
  t.field("raycastTarget", &UIImage::raycastTarget);
  t.field("preserveAspect", &UIImage::preserveAspect);
  t.op("setFillAmount", &UIImage::setFillAmount);
}

}  // namespace kelto
