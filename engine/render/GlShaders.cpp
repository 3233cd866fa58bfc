#include "engine/render/GlShaders.h"

namespace Engine::Gl {

namespace {

const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
// Per instance: every draw is instanced, a lone object being one instance.
layout(location = 4) in mat4 a_Model;
layout(location = 8) in mat3 a_NormalMatrix;
layout(location = 11) in vec4 a_Tint;
layout(location = 12) in vec4 a_Emission;
// Per vertex again: emission baked into static batches.
layout(location = 13) in vec4 a_VertexEmission;
uniform mat4 u_ViewProjection;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Emission;
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = a_NormalMatrix * a_Normal;
    v_UV = a_UV;
    v_Color = a_Color * a_Tint;
    v_Emission = a_Emission.rgb + a_VertexEmission.rgb;
    gl_Position = u_ViewProjection * world;
}
)";

#define ENGINE_FRAGMENT_COMMON                                                               \
    "precision highp float;\n"                                                               \
    "in vec3 v_WorldPos;\n"                                                                  \
    "in vec3 v_Normal;\n"                                                                    \
    "in vec2 v_UV;\n"                                                                        \
    "in vec4 v_Color;\n"                                                                     \
    "uniform vec3 u_CameraPosition;\n"                                                       \
    "uniform vec4 u_FogColor;\n"                                                             \
    "uniform vec4 u_FogParams;\n" /* mode (0 none, 1 linear, 2 exp, 3 exp2), start, end,     \
                                     density */                                              \
    "out vec4 o_Color;\n"                                                                    \
    "float FogVisibility() {\n"                                                              \
    "    float d = distance(v_WorldPos, u_CameraPosition);\n"                                \
    "    if (u_FogParams.x < 0.5) { return 1.0; }\n"                                         \
    "    if (u_FogParams.x < 1.5) {\n"                                                       \
    "        return clamp((u_FogParams.z - d) / max(u_FogParams.z - u_FogParams.y, 1e-4),\n" \
    "                     0.0, 1.0);\n"                                                      \
    "    }\n"                                                                                \
    "    float k = u_FogParams.w * d;\n"                                                     \
    "    if (u_FogParams.x < 2.5) { return clamp(exp(-k), 0.0, 1.0); }\n"                    \
    "    return clamp(exp(-k * k), 0.0, 1.0);\n"                                             \
    "}\n"

const char* kLitFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
uniform vec3 u_TowardLight;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
in vec3 v_Emission;
void main() {
    vec4 base = texture(_MainTex, v_UV) * _Color * v_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) { n = -n; }
    float diffuse = max(dot(n, u_TowardLight), 0.0);
    vec3 c = base.rgb * (u_Ambient + u_LightColor * diffuse) + _EmissionColor.rgb + v_Emission;
    o_Color = vec4(mix(u_FogColor.rgb, c, FogVisibility()), base.a);
}
)";

const char* kUnlitFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 base = texture(_MainTex, v_UV) * _Color * v_Color;
    o_Color = vec4(mix(u_FogColor.rgb, base.rgb, FogVisibility()), base.a);
}
)";

const char* kTextFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 c = _Color * v_Color;
    float coverage = texture(_MainTex, v_UV).r;
    o_Color = vec4(mix(u_FogColor.rgb, c.rgb, FogVisibility()), c.a * coverage);
}
)";

const char* kBlobShadowFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
void main() {
    float r = length(v_UV - vec2(0.5)) * 2.0;
    float a = _Color.a * (1.0 - smoothstep(0.35, 1.0, r)) * FogVisibility();
    o_Color = vec4(_Color.rgb, a);
}
)";

const char* kUIGrayFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 base = texture(_MainTex, v_UV) * _Color * v_Color;
    float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(vec3(grey), base.a);
}
)";

const char* kSkyVertex = R"(
out vec2 v_Ndc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_Ndc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(
precision highp float;
in vec2 v_Ndc;
uniform mat4 u_InverseViewProjection;
uniform vec4 u_SkyTop;
uniform vec4 u_SkyHorizon;
uniform vec4 u_SkyBottom;
out vec4 o_Color;
void main() {
    vec4 a = u_InverseViewProjection * vec4(v_Ndc, -1.0, 1.0);
    vec4 b = u_InverseViewProjection * vec4(v_Ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = clamp(dir.y, -1.0, 1.0);
    vec3 c = h >= 0.0 ? mix(u_SkyHorizon.rgb, u_SkyTop.rgb, pow(h, 0.6))
                      : mix(u_SkyHorizon.rgb, u_SkyBottom.rgb, pow(-h, 0.6));
    o_Color = vec4(c, 1.0);
}
)";

}  // namespace

ShaderSource FindShaderSource(const std::string& name) {
    if (name == "Lit") {
        return {kMeshVertex, kLitFragment};
    }
    if (name == "Unlit") {
        return {kMeshVertex, kUnlitFragment};
    }
    if (name == "Text") {
        return {kMeshVertex, kTextFragment};
    }
    if (name == "BlobShadow") {
        return {kMeshVertex, kBlobShadowFragment};
    }
    if (name == "UIGray") {
        return {kMeshVertex, kUIGrayFragment};
    }
    if (name == "Sky") {
        return {kSkyVertex, kSkyFragment};
    }
    return {nullptr, nullptr};
}

}  // namespace Engine::Gl
