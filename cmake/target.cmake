# The cross build: every GBA image of the project.
include(${CMAKE_CURRENT_LIST_DIR}/gba.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/gba_assets.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/language.cmake)
tumbler_language(Release)
set(CMAKE_C_FLAGS_RELEASE "-O2")
set(CMAKE_CXX_FLAGS_RELEASE "-O2")

set(GBA_OUTPUT_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the shipped image is written")

# The CPU, compile and link options and the link layout come with the library's targets.
set(ZOZEDO_WERROR ${TUMBLER_WERROR})
include(${CMAKE_CURRENT_LIST_DIR}/platform.cmake)
# The project's own images, tests and benchmarks are held to the library's warnings.
link_libraries(zozedo::warnings)

add_subdirectory(library)
add_subdirectory(debug)
add_subdirectory(extensions)
add_subdirectory(app)
add_subdirectory(examples)
add_subdirectory(tests/target)
add_subdirectory(tests/e2e/images)
add_subdirectory(bench)
