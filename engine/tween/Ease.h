#pragma once
// Easing curves. EvaluateEase maps the progress of a tween (0..1) to the share of the change
// applied at that moment: 0 at the start and exactly 1 at the end; Back and Elastic overshoot
// in between. The equations are Robert Penner's with his usual constants: Back overshoot
// 1.70158 (times 1.525 for InOut), Elastic amplitude 1 and period 0.3 of the duration (0.45
// for InOut). OutQuad is the default ease of a tween; a sequence defaults to Linear.
namespace engine {

enum class Ease : unsigned char {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// `t` outside 0..1 is clamped.
float EvaluateEase(Ease ease, float t);
// "OutQuad" for Ease::OutQuad; used in logs and test names.
const char* EaseName(Ease ease);

}  // namespace engine
