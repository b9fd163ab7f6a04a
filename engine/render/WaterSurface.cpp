/*
 * Lists the water's settings for the class builder; the component itself only holds values and
 * draws nothing.
 */
#include "engine/render/WaterSurface.h"

#include "engine/core/ClassBuilder.h"
#include "engine/render/Texture.h"

namespace engine {

void WaterSurface::describe(ClassBuilder<WaterSurface>& c) {
    c.fields(FIELD(shallowColor), FIELD(deepColor), FIELD(normalMap), FIELD(waveScale), FIELD(waveSpeed), FIELD(reflectionTint));
}

} // namespace engine
