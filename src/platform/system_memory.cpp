/*
 * Trims glibc's malloc heap and does nothing with other C libraries.
 */
#include "platform/system_memory.h"

#include <malloc.h>

namespace glyphor {

void ReturnFreeMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace glyphor
