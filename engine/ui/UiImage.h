#pragma once
#include <memory>

#include "engine/ui/UiGraphic.h"

namespace engine {

class Texture; // engine/render

/// A coloured, optionally textured rectangle. fillAmount shows that fraction of it from the
/// left (bars, timers).
class UiImage : public UiGraphic {
public:
    std::shared_ptr<Texture> texture;
    float fillAmount = 1;

    static void describe(ClassBuilder<UiImage>& c);
};

} // namespace engine
