#pragma once

namespace glyphor {

// Hands the memory the program has freed back to the system. The C
// library keeps freed memory for later use; after a job that used much of
// it for a while (a long print run), the program gives it back.
void ReturnFreeMemoryToSystem();

} // namespace glyphor
