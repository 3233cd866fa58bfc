# Build helpers shared by every module. Flags live on targets, never in global variables.

include(GoogleTest)

add_library(tobrivanto_options INTERFACE)
target_compile_features(tobrivanto_options INTERFACE cxx_std_20)
target_compile_options(tobrivanto_options INTERFACE -Wall -Wextra)
# GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O2 and above.
target_compile_options(tobrivanto_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(TOBRIVANTO_WERROR)
  target_compile_options(tobrivanto_options INTERFACE -Werror)
endif()
if(TOBRIVANTO_SANITIZE)
  target_compile_options(tobrivanto_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tobrivanto_options INTERFACE -fsanitize=address,undefined)
  # Sanitizer options and the driver leak suppressions, in every executable.
  add_library(sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  target_compile_definitions(sanitizer_defaults PRIVATE
    TOBRIVANTO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_sources(tobrivanto_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:sanitizer_defaults>>)
endif()
if(TOBRIVANTO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TOBRIVANTO_FUZZ needs clang (the fuzz preset sets it)")
  endif()
  # Coverage for libFuzzer in every library; only the fuzz targets link its main.
  target_compile_options(tobrivanto_options INTERFACE -fsanitize=fuzzer-no-link)
  # clang 14 cannot assemble coroutines built with both the coverage and the function-type
  # check ("Cannot represent a difference across sections"); the rest of UBSan stays.
  target_compile_options(tobrivanto_options INTERFACE -fno-sanitize=function)
endif()
if(EMSCRIPTEN)
  # The engine reports content errors as exceptions; the browser build keeps them (the
  # JavaScript-based form, which every phone browser runs).
  target_compile_options(tobrivanto_options INTERFACE -fexceptions)
  target_link_options(tobrivanto_options INTERFACE -fexceptions)
  # Its clang 14 compiles coroutines through <experimental/coroutine> (engine/core/Coroutine.h)
  # and says so at every coroutine.
  target_compile_options(tobrivanto_options INTERFACE -Wno-deprecated-experimental-coroutine)
endif()
target_include_directories(tobrivanto_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(tobrivanto_options INTERFACE
  TOBRIVANTO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  TOBRIVANTO_BINARY_DIR="${CMAKE_BINARY_DIR}")

# tobrivanto_library(<name> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
function(tobrivanto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC tobrivanto_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# tobrivanto_executable(<name> SOURCES <files...> [DEPS <targets...>])
function(tobrivanto_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tobrivanto_options ${ARG_DEPS})
endfunction()

# tobrivanto_test(<name> SOURCES <files...> [DEPS <targets...>] [LABELS <labels...>])
# One GoogleTest executable per module; every test case becomes a CTest test. The runner
# (tests/support/TestMain.cpp) sets the environment the tests share.
function(tobrivanto_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tobrivanto_options test_support ${ARG_DEPS})
  set(props TIMEOUT 600)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ${props})
endfunction()

# tobrivanto_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(tobrivanto_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tobrivanto_options ${ARG_DEPS} benchmark::benchmark)
endfunction()
