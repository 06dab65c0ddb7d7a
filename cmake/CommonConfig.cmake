# Settings shared by every target of the project.
add_library(glyphor_common INTERFACE)
target_compile_features(glyphor_common INTERFACE cxx_std_20)
target_compile_options(glyphor_common INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Wold-style-cast -pedantic)
target_compile_definitions(glyphor_common INTERFACE QT_NO_KEYWORDS)

# CI builds with this on: a warning anywhere, the tests' code too, stops the
# build.
option(GLYPHOR_WERROR "Treat compiler warnings as errors" OFF)
if(GLYPHOR_WERROR)
    target_compile_options(glyphor_common INTERFACE -Werror)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer on everything the project
# builds (CI builds the tests a second time with them). Undefined behaviour
# stops the program, so a test cannot pass over it.
option(GLYPHOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(GLYPHOR_SANITIZE)
    set(glyphor_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    target_compile_options(glyphor_common INTERFACE ${glyphor_sanitizer_flags})
    target_link_options(glyphor_common INTERFACE ${glyphor_sanitizer_flags})
endif()

# ThreadSanitizer on everything the project builds, for the font system's
# two threads (the window's and the font list's). It cannot be combined with
# AddressSanitizer: a build folder of its own. Qt's and fontconfig's own
# locks are invisible to it (they are not built with it); tests/tsan.supp
# names the races it then reports inside them.
option(GLYPHOR_TSAN "Build with ThreadSanitizer" OFF)
if(GLYPHOR_TSAN)
    if(GLYPHOR_SANITIZE)
        message(FATAL_ERROR "GLYPHOR_TSAN and GLYPHOR_SANITIZE exclude each other: one build folder each.")
    endif()
    set(glyphor_tsan_flags -fsanitize=thread -fno-omit-frame-pointer)
    target_compile_options(glyphor_common INTERFACE ${glyphor_tsan_flags})
    target_link_options(glyphor_common INTERFACE ${glyphor_tsan_flags})
endif()
