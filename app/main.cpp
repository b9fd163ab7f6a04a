/*
 * Parses the command line, then prints version or help text, or returns what runApp gives as the
 * exit code.
 */
#include <cstdio>

#include "app/App.h"

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!parseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "formshift: %s\n(formshift --help lists the flags)\n", error.c_str());
        return 2;
    }
    // Tested before help, so version wins when both are set.
    if (options.version) {
        std::printf("%s\n", versionText().c_str());
        return 0;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    return runApp(options);
}
