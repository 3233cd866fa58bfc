#pragma once

#include <string>

namespace Engine::Gl {

/// Shader bodies in the GL ES 3.0 subset (precision qualifiers included); the back end puts
/// "#version 330 core" or "#version 300 es" in front at run time.
struct ShaderSource {
    const char* vertex;
    const char* fragment;
};

/// What a program is compiled for besides its shader: the fog of the pass and whether the
/// material has a main texture (without one the white texture is assumed, not sampled).
struct ShaderVariant {
    int fogMode = 0;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
    bool textured = true;
    int index() const { return fogMode * 2 + (textured ? 1 : 0); }
    static constexpr int kCount = 8;
};

/// The lines that set a variant's FOG_MODE and TEXTURED, to follow the "#version" line.
std::string VariantDefines(ShaderVariant variant);

/// The source of a built-in shader by name ("Lit", "Unlit", "Text", "BlobShadow"), or of the
/// back end's own "Sky"; null members when unknown.
ShaderSource FindShaderSource(const std::string& name);

}  // namespace Engine::Gl
