#pragma once
#include <string_view>

namespace engine {

/// Bounds on JSON text that a reader checks before any parser or walker recurses into it:
/// nesting is what input controls, and deep enough nesting exhausts the stack of any
/// recursive step (a parser, a copy, a dump, a destructor).
class JsonLimits {
public:
    /// The deepest bracket nesting of `text` outside strings, in one linear pass, without
    /// parsing (text that is not JSON still gets a number).
    static int nestingDepth(std::string_view text);
};

} // namespace engine
