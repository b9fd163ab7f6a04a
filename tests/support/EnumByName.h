#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/EnumNames.h"

/// The value of enum E that data calls `name` (its EnumNames); a name E does not have fails
/// the test and gives the first value.
template <class E>
E enumByName(std::string_view name) {
    constexpr auto names = enumNames(E{});
    for (size_t i = 0; i < names.names.size(); ++i)
        if (name == names.names[i]) return E(i);
    ADD_FAILURE() << "no " << names.label << " is called \"" << name << "\"";
    return E{};
}
