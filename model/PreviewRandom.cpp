/*
 * Draws from a linear congruential generator with outputs from 1 to 2147483646, so zero never
 * comes up.
 */
#include "model/PreviewRandom.h"

#include <ctime>

namespace rx::model {

void TimeSeededRandom::SeedWithTime() {
    generator_.seed(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
}

unsigned TimeSeededRandom::Next() {
    return static_cast<unsigned>(generator_());
}

}  // namespace rx::model
