# How everything is compiled, and where it goes. The build tree is laid out as the installed one is.

# A configure that names no build type gets an optimised one with debug information.
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT multi_config AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Debug, Release, RelWithDebInfo or MinSizeRel" FORCE)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
set(OMBREL_BUNDLE lib/ombrel/Corvel.bundle)

add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wimplicit-fallthrough -Wno-missing-field-initializers
                    -fno-semantic-interposition)
if(OMBREL_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 raises these inside its own std::string, std::vector and std::optional.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
                      -Wno-stringop-overread)
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  add_compile_options(-mpopcnt) # Id sets are counted word by word.
endif()

if(OMBREL_SANITIZERS)
  add_compile_options(-fsanitize=${OMBREL_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${OMBREL_SANITIZERS})
endif()

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# ombrel_link_defined(<shared library or module>)
#
# Links it so that a symbol that its own code uses and nothing defines fails the link, not its load. A
# sanitizer build links its runtime into each executable, which then provides the sanitizer calls of the
# shared objects that it loads; there a shared object is linked as usual, and its objects once more, against
# the shared form of the runtime, only to check them: build/<preset>/defined/ holds what that writes.
function(ombrel_link_defined target)
  if(NOT OMBREL_SANITIZERS)
    target_link_options(${target} PRIVATE LINKER:-z,defs)
    return()
  endif()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  add_library(${target}-defined MODULE $<TARGET_OBJECTS:${target}>)
  target_link_libraries(${target}-defined PRIVATE ${libraries})
  target_link_options(${target}-defined PRIVATE -shared-libsan LINKER:-z,defs)
  set_target_properties(${target}-defined PROPERTIES LINKER_LANGUAGE CXX
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/defined)
  set_property(GLOBAL APPEND PROPERTY OMBREL_LINK_CHECKS ${target}-defined)
endfunction()
