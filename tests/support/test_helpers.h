#pragma once

#include "platform/runtime_error.h"

#include <functional>

namespace glyphor::test {

// The run-time error number that action raised; 0 when it raised none.
inline int errorNumberOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RuntimeError &error) {
        return error.number();
    }
    return 0;
}

} // namespace glyphor::test
