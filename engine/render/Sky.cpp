#include "engine/render/Sky.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassBuilder.h"

namespace engine {

void Sky::describe(ClassBuilder<Sky>& c) {
    c.fields(FIELD(topColor), FIELD(horizonColor), FIELD(groundColor), FIELD(discColor), FIELD(discSize), FIELD(moon),
             FIELD(discDirection), FIELD(cloudCover), FIELD(cloudColor), FIELD(cloudSpeed));
}

Vec3 Sky::discToward(Vec3 lightDir) const {
    if (glm::dot(discDirection, discDirection) > 1e-8f) return glm::normalize(discDirection);
    Vec3 toward = -lightDir;
    if (glm::dot(toward, toward) < 1e-8f) toward = Vec3(0, 1, 0);
    toward = glm::normalize(toward);
    // A moon stands across the sky from where the light comes from, as high.
    if (moon) toward = Vec3(-toward.x, std::abs(toward.y), -toward.z);
    return toward;
}

Color Sky::gradientAt(Vec3 dir) const {
    // The same curve as the shader: quick near the horizon, slow toward the top.
    const float y = dir.y;
    auto mix = [](const Color& a, const Color& b, float t) {
        return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
    };
    if (y >= 0) return mix(horizonColor, topColor, std::sqrt(std::min(y, 1.0f)));
    return mix(horizonColor, groundColor, std::min(-y * 4, 1.0f));
}

} // namespace engine
