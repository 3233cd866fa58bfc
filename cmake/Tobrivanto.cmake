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
# One GoogleTest executable per module; every test case becomes a CTest test.
function(tobrivanto_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tobrivanto_options test_support ${ARG_DEPS})
  set(env
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "SDL_AUDIODRIVER=dummy")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${env}" LABELS "${ARG_LABELS}" TIMEOUT 600)
endfunction()

# tobrivanto_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(tobrivanto_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tobrivanto_options ${ARG_DEPS} benchmark::benchmark)
endfunction()
