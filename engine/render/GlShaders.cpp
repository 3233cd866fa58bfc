/*
 * Holds the GLSL text of the built-in shaders and picks a vertex and fragment pair by name. The
 * mesh shaders share one vertex stage and differ in the fragment body, which opens with a common
 * block for fog and texture lookup. That block branches on FOG_MODE and TEXTURED, so the text from
 * `VariantDefines` has to stand before it. The sky pair has its own vertex stage and uses neither
 * switch.
 */
#include "engine/render/GlShaders.h"

namespace Engine::Gl {

namespace {

// A matrix attribute takes one location per column: a_Model fills 4 to 7 and a_NormalMatrix 8 to
// 10, so the tint starts at 11. Changing one means renumbering those after it and the attribute
// setup that feeds them. The instance tint is folded into v_Color, so a fragment body that ignores
// v_Color ignores the tint too.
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

// Fog and the main texture are compiled in (FOG_MODE, TEXTURED: see `ShaderVariant`) rather
// than chosen per fragment: a software rasteriser runs every branch of a shader for every
// pixel.
#define ENGINE_FRAGMENT_COMMON                                                           \
    "precision highp float;\n"                                                           \
    "in vec3 v_WorldPos;\n"                                                              \
    "in vec3 v_Normal;\n"                                                                \
    "in vec2 v_UV;\n"                                                                    \
    "in vec4 v_Color;\n"                                                                 \
    "uniform vec3 u_CameraPosition;\n"                                                   \
    "uniform vec4 u_FogColor;\n"                                                         \
    "uniform vec4 u_FogParams;\n" /* mode (0 none, 1 linear, 2 exp, 3 exp2), start, end, \
                                     density */                                          \
    "out vec4 o_Color;\n"                                                                \
    "float FogVisibility() {\n"                                                          \
    "#if FOG_MODE == 0\n"                                                                \
    "    return 1.0;\n"                                                                  \
    "#else\n"                                                                            \
    "    float d = distance(v_WorldPos, u_CameraPosition);\n"                            \
    "#if FOG_MODE == 1\n"                                                                \
    "    return clamp((u_FogParams.z - d) / max(u_FogParams.z - u_FogParams.y, 1e-4),\n" \
    "                 0.0, 1.0);\n"                                                      \
    "#else\n"                                                                            \
    "    float k = u_FogParams.w * d;\n"                                                 \
    "#if FOG_MODE == 2\n"                                                                \
    "    return clamp(exp(-k), 0.0, 1.0);\n"                                             \
    "#else\n"                                                                            \
    "    return clamp(exp(-k * k), 0.0, 1.0);\n"                                         \
    "#endif\n"                                                                           \
    "#endif\n"                                                                           \
    "#endif\n"                                                                           \
    "}\n"                                                                                \
    "#if TEXTURED\n"                                                                     \
    "uniform sampler2D _MainTex;\n"                                                      \
    "vec4 MainTexel() { return texture(_MainTex, v_UV); }\n"                             \
    "#else\n" /* the white texture an untextured material samples */                     \
    "vec4 MainTexel() { return vec4(1.0); }\n"                                           \
    "#endif\n"

// The normal flips on back faces, so a surface drawn without culling is lit on both sides.
// u_TowardLight must have unit length for the dot product to be a cosine. Emission is added after
// lighting but before fog, so it shows in the dark yet fades with distance. With linear fog from
// 10 to 30, a point 20 away has visibility (30 - 20) / 20 = 0.5, half surface and half fog.
const char* kLitFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec3 u_TowardLight;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
in vec3 v_Emission;
void main() {
    vec4 base = MainTexel() * _Color * v_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) { n = -n; }
    float diffuse = max(dot(n, u_TowardLight), 0.0);
    vec3 c = base.rgb * (u_Ambient + u_LightColor * diffuse) + _EmissionColor.rgb + v_Emission;
    o_Color = vec4(mix(u_FogColor.rgb, c, FogVisibility()), base.a);
}
)";

const char* kUnlitFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
void main() {
    vec4 base = MainTexel() * _Color * v_Color;
    o_Color = vec4(mix(u_FogColor.rgb, base.rgb, FogVisibility()), base.a);
}
)";

// The texture's red channel is glyph coverage and scales alpha alone; the letter colour comes from
// _Color and v_Color.
const char* kTextFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
void main() {
    vec4 c = _Color * v_Color;
    float coverage = MainTexel().r;
    o_Color = vec4(mix(u_FogColor.rgb, c.rgb, FogVisibility()), c.a * coverage);
}
)";

// r is 0 at the centre of the UV square and 1 at the middle of an edge, so the corners come out
// clear. At UV (0.8375, 0.5) r is 0.675, halfway from 0.35 to 1, and alpha is halved. Fog thins
// the alpha instead of mixing in its colour, so a far shadow vanishes rather than turning into a
// fog-coloured patch.
const char* kBlobShadowFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
void main() {
    float r = length(v_UV - vec2(0.5)) * 2.0;
    float a = _Color.a * (1.0 - smoothstep(0.35, 1.0, r)) * FogVisibility();
    o_Color = vec4(_Color.rgb, a);
}
)";

// The weights add up to 1, so white stays white, while pure red becomes 0.299. Fog is not applied.
const char* kUIGrayFragment = ENGINE_FRAGMENT_COMMON R"(
uniform vec4 _Color;
void main() {
    vec4 base = MainTexel() * _Color * v_Color;
    float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(vec3(grey), base.a);
}
)";

// The sky is drawn after the opaque draws at the far plane, so the depth test leaves it only
// the pixels nothing covers. A perspective or orthographic camera's ray through a pixel is
// affine in the pixel's position, so the ray is found per corner and interpolated exactly.
const char* kSkyVertex = R"(
uniform mat4 u_InverseViewProjection;
out vec3 v_Ray;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 a = u_InverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 b = u_InverseViewProjection * vec4(p, 1.0, 1.0);
    v_Ray = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The interpolated ray is not of unit length, hence the normalize. At h = 0 the mix factor is 0,
// so the upper and lower halves meet in the horizon colour without a seam. The exponent below 1
// makes the colour leave the horizon quickly: h = 0.1 is already 25% of the way.
const char* kSkyFragment = R"(
precision highp float;
in vec3 v_Ray;
uniform vec4 u_SkyTop;
uniform vec4 u_SkyHorizon;
uniform vec4 u_SkyBottom;
out vec4 o_Color;
void main() {
    float h = clamp(normalize(v_Ray).y, -1.0, 1.0);
    vec3 toward = h >= 0.0 ? u_SkyTop.rgb : u_SkyBottom.rgb;
    o_Color = vec4(mix(u_SkyHorizon.rgb, toward, pow(abs(h), 0.6)), 1.0);
}
)";

}  // namespace

// Both names must be defined, because GLSL does not read an unknown name in #if as 0 the way C
// does. `fogMode` has to stay within 0 to 3 to keep `index()` below `kCount`.
std::string VariantDefines(ShaderVariant variant) {
    // The last newline matters: the fragment text begins directly with its precision line, which
    // would otherwise join the #define.
    return "#define FOG_MODE " + std::to_string(variant.fogMode) + "\n#define TEXTURED " +
           (variant.textured ? "1" : "0") + "\n";
}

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
    // The sky's vertex stage reads no attributes: it builds one oversized triangle from
    // gl_VertexID, so it needs a draw of three vertices.
    if (name == "Sky") {
        return {kSkyVertex, kSkyFragment};
    }
    // Both members are null together, so testing one is enough. The other results point to string
    // literals, which the caller must not free.
    return {nullptr, nullptr};
}

}  // namespace Engine::Gl
