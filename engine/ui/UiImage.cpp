/*
 * Registers the image's fillAmount with the class builder, and its texture while the macro below
 * is defined.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/ClassBuilder.h"
#include "engine/render/Texture.h"
#define FORMSHIFT_UI_HAS_TEXTURE 1

namespace engine {

void UiImage::describe(ClassBuilder<UiImage>& c) {
#ifdef FORMSHIFT_UI_HAS_TEXTURE
    c.field(FIELD(texture));
#endif
    c.field(FIELD(fillAmount));
}

} // namespace engine
