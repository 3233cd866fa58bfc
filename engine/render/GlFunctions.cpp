/*
 * Fills the table in list order, asking the callback for each name with gl put in front; the first
 * null stops it, leaving later pointers untouched.
 */
#include "engine/render/GlFunctions.h"

#include <string>

namespace Engine::Gl {

const char* Functions::Load(void* (*getProcAddress)(void* context, const char* name),
                            void* context) {
#define ENGINE_GL_LOAD(type, name)                                      \
    name = reinterpret_cast<type>(getProcAddress(context, "gl" #name)); \
    if (name == nullptr) {                                              \
        return "gl" #name;                                              \
    }
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    return nullptr;
}

}  // namespace Engine::Gl
