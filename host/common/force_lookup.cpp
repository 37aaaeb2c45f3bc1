/*
 * Tries every slider position from -13500 to 13500 and returns the one whose force is nearest the
 * wanted newtons; on a tie the lowest position is kept.
 */
#include "firmware/measure/force.h"
#include "host/common/scenario.h"

namespace gzhost {

int32_t SliderPositionForForce(float newtons) {
    int32_t best = 5;
    float bestDistance = -1.0f;
    for (int32_t p = -13500; p <= 13500; ++p) {
        const float f = SliderPositionNewtons(p);
        const float d = f > newtons ? f - newtons : newtons - f;
        if (bestDistance < 0.0f || d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace gzhost
