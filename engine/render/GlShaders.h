#pragma once

#include <string>

namespace Engine::Gl {

/// Shader bodies in the GL ES 3.0 subset (precision qualifiers included); the back end puts
/// "#version 330 core" or "#version 300 es" in front at run time.
struct ShaderSource {
    const char* vertex;
    const char* fragment;
};

/// The source of a built-in shader by name ("Lit", "Unlit", "Text", "BlobShadow"), or of the
/// back end's own "Sky"; null members when unknown.
ShaderSource FindShaderSource(const std::string& name);

}  // namespace Engine::Gl
