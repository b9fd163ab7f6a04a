#include "forms/Register.h"

#include "engine/core/ClassBuilder.h"

void registerFormsComponents() {
    using engine::registerComponent;
}
