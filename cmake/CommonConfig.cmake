# Settings shared by every target of the project.
add_library(glyphor_common INTERFACE)
target_compile_features(glyphor_common INTERFACE cxx_std_20)
target_compile_options(glyphor_common INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Wold-style-cast -pedantic)
target_compile_definitions(glyphor_common INTERFACE QT_NO_KEYWORDS)
