/*
 * Fades a canvas group or a single graphic by giving DOTo a getter and a setter for its alpha; a
 * graphic's other colour channels are left alone.
 */
#include "engine/tween/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

Tween DOFade(CanvasGroup* target, float to, float duration) {
    return DOTo(
        target, [](const CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; }, to,
        duration);
}

Tween DOFade(Graphic* target, float to, float duration) {
    return DOTo(
        target, [](const Graphic& g) { return g.color.a; }, [](Graphic& g, float a) { g.color.a = a; }, to,
        duration);
}

}  // namespace engine
