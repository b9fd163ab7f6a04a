#include "engine/ui/UiImage.h"

#include "engine/render/Texture.h"
#define FORMSHIFT_UI_HAS_TEXTURE 1

namespace engine {

void UiImage::describe(ClassBuilder<UiImage>& c) {
#ifdef FORMSHIFT_UI_HAS_TEXTURE
    c.field("texture", &UiImage::texture);
#endif
    c.field("fillAmount", &UiImage::fillAmount);
}

} // namespace engine
