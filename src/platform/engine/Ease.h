#pragma once
// Easing functions for tweens: each maps progress 0..1 to an eased 0..1 (back
// and elastic overshoot in between; every function gives 0 at 0 and 1 at 1).

namespace Engine
{

enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// t outside [0, 1] is clamped.
double Evaluate(Ease ease, double t);

} // namespace Engine
