#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class ShaderPropertyType { Color, Float, Texture };

/// A named input of a shader, with the value a new material starts with.
struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Color;
    Color defaultColor{1.f};
    float defaultFloat = 0.f;
};

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Off };

/// The render queue from which materials draw after the opaque ones, sorted back to front.
inline constexpr int kTransparentQueue = 2500;

/// One of the engine's shaders, as content names it ("Lit", "Unlit", "Text", "BlobShadow",
/// "UIGray"):
/// its properties and the draw state its materials start with. The source lives in the GL
/// back end, which compiles the shader by name. Built-ins live for the whole process.
class Shader {
public:
    const std::string& name() const { return m_name; }
    const std::vector<ShaderProperty>& properties() const { return m_properties; }
    const ShaderProperty* FindProperty(const std::string& name) const;
    /// Lit by the directional light and the ambient colour.
    bool lit() const { return m_lit; }
    BlendMode defaultBlend() const { return m_blend; }
    CullMode defaultCull() const { return m_cull; }
    int defaultRenderQueue() const { return m_queue; }

    /// A built-in shader by name, or null.
    static const Shader* Find(const std::string& name);
    static const Shader& Lit();
    static const Shader& Unlit();
    static const Shader& Text();
    static const Shader& BlobShadow();
    /// Draws its texture in shades of grey (a disabled UI control's look).
    static const Shader& UIGray();
    static const std::vector<const Shader*>& All();

    Shader(std::string name, std::vector<ShaderProperty> properties, bool lit, BlendMode blend,
           CullMode cull, int queue)
        : m_name(std::move(name)),
          m_properties(std::move(properties)),
          m_lit(lit),
          m_blend(blend),
          m_cull(cull),
          m_queue(queue) {}

private:
    std::string m_name;
    std::vector<ShaderProperty> m_properties;
    bool m_lit;
    BlendMode m_blend;
    CullMode m_cull;
    int m_queue;
};

}  // namespace Engine
