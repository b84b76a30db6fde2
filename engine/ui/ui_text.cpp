// Registration of the text and image components.
#include "engine/ui/ui_text.h"

#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"

namespace kelto {

// The quoted names stand apart from the C++ members, as fillAmount and fillAmount_ show below, so
// a member can be renamed while its quoted name stays.
KELTO_COMPONENT(UIText, Component) {
  t.field("text", &UIText::text, "what it shows; <color=...> tags colour words while richText is on");
  t.field("color", &UIText::color, "the colour of the letters");
  t.field("fontSize", &UIText::fontSize, "the letters' size in canvas units");
  // The number is the place in TextAlign, row times 3 plus column: lower centre is 2 * 3 + 1 = 7.
  // Reordering the enum would change what stored numbers mean.
  t.field("alignment", &UIText::alignment, "0 to 8: upper, middle, lower rows of left, centre, right (4 is the middle)");
  t.field("wrap", &UIText::wrap, "breaks lines at the rectangle's width");
  t.field("richText", &UIText::richText, "reads tags in the text instead of showing them");
  t.field("bold", &UIText::bold, "the bold face instead of the regular one");
  t.field("lineSpacing", &UIText::lineSpacing, "line height as a multiple of the font's");
  // Off by default, so a label lying over a button does not catch the press meant for the button.
  t.field("raycastTarget", &UIText::raycastTarget, "the pointer stops at the text instead of passing through to what lies under it");
  t.op("setText", &UIText::setText);
}

KELTO_COMPONENT(UIImage, Component) {
  t.field("sprite", &UIImage::sprite, "the picture; without one, a plain rectangle of the colour");
  t.field("color", &UIImage::color, "multiplies the picture; its alpha fades it");
  // UISlider hands over an amount and picks no method, so its fill image has to be set to 1 to
  // grow from the left.
  t.field("fillMethod", &UIImage::fillMethod, "how fillAmount cuts the picture: 0 not at all, 1 from the left, 2 from the bottom, 3 round the centre");
  // Bound to the stored member, while the operation below goes through setFillAmount.
  t.field("fillAmount", &UIImage::fillAmount_, "the shown part of the picture, 0 to 1, under a fill method");
  t.field("raycastTarget", &UIImage::raycastTarget, "the pointer stops at the image (a panel's background keeps clicks off what is behind it)");
  t.field("preserveAspect", &UIImage::preserveAspect, "keeps the picture's proportions inside the rectangle");
  t.op("setFillAmount", &UIImage::setFillAmount);
}

}  // namespace kelto
