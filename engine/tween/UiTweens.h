#pragma once
// Opacity fades of UI widgets, built on DOTo (Tweens.h): the target is the widget, so a fade
// ends silently with it.
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;

// The group's alpha.
Tween DOFade(CanvasGroup* target, float to, float duration);
// The alpha of the widget's colour (an Image or a Text).
Tween DOFade(Graphic* target, float to, float duration);

}  // namespace engine
