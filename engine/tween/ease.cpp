/*
 * Maps a tween's progress from 0 to 1 onto an eased fraction. Evaluate handles the ends itself and
 * passes only progress between them to EvaluateCurve, which picks the matching tweeny curve and
 * runs it through Run. Nothing is stored between calls, so the same input gives the same result.
 */
#include "engine/tween/ease.h"

#include <cstdint>  // tweeny's header needs it with g++ 12
#include <tweeny/easing.h>

namespace engine {

namespace {

template <class Curve>
float Run(const Curve& curve, float t) {
    // Running from 0 to 1 makes the result a plain fraction that can scale any range.
    return curve.run(t, 0.0f, 1.0f);
}

float EvaluateCurve(Ease ease, float t) {
    using E = tweeny::easing;
    switch (ease) {
        // An unset ease behaves like OutQuad: t = 0.5 gives 0.75.
        case Ease::Unset: return Run(E::quadraticOut, t);
        case Ease::Linear: return t;
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InQuint: return Run(E::quinticIn, t);
        case Ease::OutQuint: return Run(E::quinticOut, t);
        case Ease::InOutQuint: return Run(E::quinticInOut, t);
        case Ease::InExpo: return Run(E::exponentialIn, t);
        case Ease::OutExpo: return Run(E::exponentialOut, t);
        case Ease::InOutExpo: return Run(E::exponentialInOut, t);
        case Ease::InCirc: return Run(E::circularIn, t);
        case Ease::OutCirc: return Run(E::circularOut, t);
        case Ease::InOutCirc: return Run(E::circularInOut, t);
        // The back and elastic curves go outside 0 to 1 on the way, so users of the result must
        // not assume it stays in that range.
        case Ease::InBack: return Run(E::backIn, t);
        case Ease::OutBack: return Run(E::backOut, t);
        case Ease::InOutBack: return Run(E::backInOut, t);
        case Ease::InElastic: return Run(E::elasticIn, t);
        case Ease::OutElastic: return Run(E::elasticOut, t);
        case Ease::InOutElastic: return Run(E::elasticInOut, t);
        case Ease::InBounce: return Run(E::bounceIn, t);
        case Ease::OutBounce: return Run(E::bounceOut, t);
        case Ease::InOutBounce: return Run(E::bounceInOut, t);
    }
    // Reached only by a value that matches no case, such as an integer cast to Ease; it then runs
    // linearly.
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The exponential curves miss their ends by 2^-10; pin both so a tween never jumps at its
    // first or last frame.
    if (t <= 0) return 0;
    // Progress past the end also gives exactly 1, so a late frame cannot overshoot.
    if (t >= 1) return 1;
    return EvaluateCurve(ease, t);
}

}  // namespace engine
