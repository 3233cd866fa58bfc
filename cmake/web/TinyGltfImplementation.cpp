// The browser build compiles tinygltf's implementation here; the desktop build links Debian's
// libtinygltf, built from the same header. Images go through stb_image, compiled beside it.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
