# The browser build's libraries. SDL2, Bullet, FreeType and SQLite were built for wasm32 from
# Debian's source packages by scripts/web-libs into a cache outside the clone; the header-only
# libraries are the Debian packages installed for the desktop build. Emscripten's toolchain
# confines every find_* call to its own sysroot, so the targets are declared here from the
# layouts we know instead of being searched for.

execute_process(
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/web-libs" --print-prefix
  OUTPUT_VARIABLE TOBRIVANTO_WASM_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE web_libs_error
  RESULT_VARIABLE web_libs_result)
if(NOT web_libs_result EQUAL 0)
  message(FATAL_ERROR "${web_libs_error}\nRun scripts/setup --web, then scripts/web-libs.")
endif()
message(STATUS "wasm libraries: ${TOBRIVANTO_WASM_LIBS}")

# Only the header folders the code names, never /usr/include itself: the system's C headers
# must not shadow Emscripten's.
set(web_headers "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(entry glm nlohmann spdlog fmt CLI stb tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/setup")
  endif()
  if(NOT EXISTS "${web_headers}/${entry}")
    file(CREATE_LINK "/usr/include/${entry}" "${web_headers}/${entry}" SYMBOLIC)
  endif()
endforeach()

function(web_header_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()

web_header_target(glm::glm "${web_headers}")
web_header_target(nlohmann_json::nlohmann_json "${web_headers}")
web_header_target(CLI11::CLI11 "${web_headers}")
web_header_target(fmt::fmt "${web_headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
web_header_target(spdlog::spdlog "${web_headers}")
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
web_header_target(stb::stb "${web_headers}/stb")

# Debian compiles stb's and tinygltf's implementations into shared libraries; here they are
# compiled once into the build from the same headers.
add_library(web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web/StbImplementation.c")
target_link_libraries(web_stb PRIVATE stb::stb)
set(STB_LIBRARY web_stb CACHE STRING "stb's implementations" FORCE)
add_library(web_tinygltf STATIC "${CMAKE_SOURCE_DIR}/cmake/web/TinyGltfImplementation.cpp")
target_include_directories(web_tinygltf SYSTEM PUBLIC "${web_headers}" "${web_headers}/stb")
target_compile_features(web_tinygltf PRIVATE cxx_std_20)
add_library(TinyGLTF::TinyGLTF ALIAS web_tinygltf)
set(TinyGLTF_FOUND TRUE)

set(wasm "${TOBRIVANTO_WASM_LIBS}")
add_library(SDL2::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${wasm}/include" "${wasm}/include/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${wasm}/lib/libSDL2.a")

add_library(Freetype::Freetype INTERFACE IMPORTED GLOBAL)
target_include_directories(Freetype::Freetype SYSTEM INTERFACE "${wasm}/include/freetype2")
target_link_libraries(Freetype::Freetype INTERFACE "${wasm}/lib/libfreetype.a")

add_library(SQLite::SQLite3 INTERFACE IMPORTED GLOBAL)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${wasm}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${wasm}/lib/libsqlite3.a")

add_library(Bullet::Bullet INTERFACE IMPORTED GLOBAL)
target_include_directories(Bullet::Bullet SYSTEM INTERFACE "${wasm}/include/bullet")
target_link_libraries(Bullet::Bullet INTERFACE
  "${wasm}/lib/libBulletDynamics.a" "${wasm}/lib/libBulletCollision.a"
  "${wasm}/lib/libLinearMath.a")

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
