/*
 * Defines the built-in shaders and looks them up by name. Each one is a function-local static made
 * on first use, so references and pointers to it stay valid and can be compared by address. `Find`
 * searches only what `All` lists, so a new shader must be added there too.
 */
#include "engine/render/Shader.h"

namespace Engine {

namespace {

ShaderProperty ColorProp(const char* name, Color c) {
    return {name, ShaderPropertyType::Color, c, 0.f};
}
ShaderProperty TextureProp(const char* name) {
    return {name, ShaderPropertyType::Texture, Color{1.f}, 0.f};
}

}  // namespace

// The pointer leads into this shader's own list and lives as long as the shader does.
const ShaderProperty* Shader::FindProperty(const std::string& name) const {
    for (const ShaderProperty& p : m_properties) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

const Shader& Shader::Lit() {
    static const Shader s("Lit",
                          {ColorProp("_Color", Colors::white),
                           ColorProp("_EmissionColor", Colors::black), TextureProp("_MainTex")},
                          true, BlendMode::Opaque, CullMode::Back, 2000);
    return s;
}

const Shader& Shader::Unlit() {
    static const Shader s("Unlit", {ColorProp("_Color", Colors::white), TextureProp("_MainTex")},
                          false, BlendMode::Opaque, CullMode::Back, 2000);
    return s;
}

const Shader& Shader::Text() {
    // _MainTex holds glyph coverage in its red channel.
    static const Shader s("Text", {ColorProp("_Color", Colors::white), TextureProp("_MainTex")},
                          false, BlendMode::Alpha, CullMode::Off, 3000);
    return s;
}

const Shader& Shader::BlobShadow() {
    // Blends, yet its queue of 2450 lies below `kTransparentQueue`: by default shadows draw after
    // the opaque shaders at 2000 and before the blended ones at 3000.
    static const Shader s("BlobShadow", {ColorProp("_Color", Color(0.f, 0.f, 0.f, 0.45f))}, false,
                          BlendMode::Alpha, CullMode::Off, 2450);
    return s;
}

const Shader& Shader::UIGray() {
    static const Shader s("UIGray", {ColorProp("_Color", Colors::white), TextureProp("_MainTex")},
                          false, BlendMode::Alpha, CullMode::Off, 3000);
    return s;
}

const std::vector<const Shader*>& Shader::All() {
    // Calling the functions here makes sure each shader exists before its address is stored.
    static const std::vector<const Shader*> all{&Lit(), &Unlit(), &Text(), &BlobShadow(),
                                                &UIGray()};
    return all;
}

// Names must match exactly: "Lit" is found, "lit" gives null.
const Shader* Shader::Find(const std::string& name) {
    for (const Shader* s : All()) {
        if (s->name() == name) {
            return s;
        }
    }
    return nullptr;
}

}  // namespace Engine
