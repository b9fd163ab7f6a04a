/*
 * Walks the shared objects already mapped into the process and pins those whose path contains a
 * graphics-related fragment, so a later dlclose cannot unmap them.
 */
#include "tests/support/GraphicsLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace testsupport {

void keepGraphicsLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* n = info->dlpi_name;
            if (n && *n &&
                (std::strstr(n, "dri") || std::strstr(n, "gallium") || std::strstr(n, "GL") ||
                 std::strstr(n, "glapi") || std::strstr(n, "LLVM")))
                dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // a reference that is never dropped
            // Zero continues the walk; any other value would end it.
            return 0;
        },
        nullptr);
}

} // namespace testsupport
