/*
 * Hands the glow's colour and size to the class builder.
 */
#include "engine/render/GlowSprite.h"

#include "engine/core/ClassBuilder.h"

namespace engine {

void GlowSprite::describe(ClassBuilder<GlowSprite>& c) { c.fields(FIELD(color), FIELD(size)); }

} // namespace engine
