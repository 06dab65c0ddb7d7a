#pragma once

#include "platform/runtime_error.h"

#include <new>
#include <optional>

namespace glyphor {

// Runs work and hands back the run-time error that ended it, if any: the
// shape of a handler's error trap.
template<typename Work>
std::optional<RuntimeError> Trapped(Work &&work)
{
    try {
        work();
        return std::nullopt;
    } catch (const RuntimeError &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return RuntimeError(Err::OutOfMemory);
    }
}

// Runs a step whose failure does not matter.
template<typename Work>
void IgnoringErrors(Work &&work)
{
    (void)Trapped(work);
}

} // namespace glyphor
