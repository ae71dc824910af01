/*
 * Tests two rectangles for overlap after making their sizes positive.
 */
#include "core/math_util.h"

// Keeps the covered area: x 5 with width -3 becomes x 2 with width 3.
void MathUtil::FlipNegative(engine::Rect& r) {
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
}

bool MathUtil::Intersect(engine::Rect& a, engine::Rect& b) {
    FlipNegative(a);
    FlipNegative(b);
    return a.x < b.xMax() && a.xMax() > b.x && a.y < b.yMax() && a.yMax() > b.y;
}
