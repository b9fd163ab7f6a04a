/*
 * Turns layer names into bit masks and reads and writes masks as JSON, with Layers supplying the
 * mapping between name and index. Unknown names are reported and set no bit. A full mask is
 * written as one word, others as a list that decoding accepts again.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

LayerMask LayerMask::names(std::initializer_list<std::string_view> layerNames) {
    LayerMask m;
    for (std::string_view n : layerNames) {
        const int i = Layers::index(n);
        if (i < 0) Log::write("LayerMask: no layer is named \"" + std::string(n) + "\"");
        else m.bits |= 1u << i;
    }
    return m;
}

LayerMask LayerMask::defaultCast() {
    const int ignore = Layers::index("IgnoreRaycast");
    // If no layer carries that name, there is nothing to leave out.
    return ignore < 0 ? all() : ~layer(ignore);
}

bool FieldTraits<LayerMask>::decode(const Json& j, LayerMask& v, DecodeContext& ctx) {
    if (j.is_number_integer()) {
        // A bare integer is the bit pattern itself: 3 means layers 0 and 1, and -1 means all 32.
        v = LayerMask(uint32_t(j.get<int64_t>() & 0xFFFFFFFF));
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Everything") v = LayerMask::all();
        else if (s == "Nothing") v = LayerMask::none();
        else if (const int i = Layers::index(s); i >= 0) v = LayerMask::layer(i);
        else {
            ctx.error("no layer is named \"" + s + "\"");
            return false;
        }
        return true;
    }
    if (!j.is_array()) {
        ctx.error("expected a list of layer names, found " + detail::describe(j));
        return false;
    }
    LayerMask m;
    bool ok = true;
    for (const Json& e : j) {
        // Inside a list an integer is a layer index, so [3] sets only bit 3.
        const int i = e.is_string() ? Layers::index(e.get<std::string>()) : e.is_number_integer() ? e.get<int>() : -1;
        if (i < 0 || i > 31) {
            ctx.error("no layer " + detail::describe(e));
            ok = false;
            continue;
        }
        m.bits |= 1u << i;
    }
    v = m; // the good names still count
    return ok;
}

Json FieldTraits<LayerMask>::encode(const LayerMask& v) {
    if (v == LayerMask::all()) return "Everything";
    Json a = Json::array();
    for (int i = 0; i < 32; ++i)
        if (v.contains(i)) {
            const std::string& n = Layers::name(i);
            // An unnamed layer goes out as its index, which decode takes back.
            if (n.empty()) a.push_back(i);
            else a.push_back(n);
        }
    return a;
}

} // namespace engine
