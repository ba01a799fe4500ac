/*
 * Holds the GLSL bodies of the built-in programs as constant strings and pairs them into a table
 * of vertex and fragment stages. Shared declarations come from two macros that string-literal
 * concatenation glues in front of a raw string. The stages meet by name: each `in` a fragment body
 * reads has to be an `out` of the same type in the vertex body it is paired with. A renamed
 * varying therefore has to change in each body that the table links together.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::detail::glsl {

// `#version` has to be the first thing in the shader source, and the directive ends at the
// newline. Without that "\n" the first `layout` line would run into it.
const char* const kDesktopPrefix = "#version 330 core\n";
// GLSL ES gives fragment shaders no default precision for floats, so the bodies would not compile
// for phones without these lines.
const char* const kEsPrefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// The fixed locations let one vertex array layout serve each program built from this macro. A body
// may ignore attributes it has no use for. `uNormalMatrix` is a mat4 here, and the bodies cut it
// down with `mat3(...)`.
#define KW_ATTRIBUTES                                                                                        \
    "layout(location = 0) in vec3 aPosition;\n"                                                              \
    "layout(location = 1) in vec3 aNormal;\n"                                                                \
    "layout(location = 2) in vec2 aUv;\n"                                                                    \
    "layout(location = 3) in vec4 aColor;\n"                                                                 \
    "layout(location = 4) in vec3 aOutlineNormal;\n"                                                         \
    "uniform mat4 uModel;\nuniform mat4 uNormalMatrix;\nuniform mat4 uView;\nuniform mat4 uProjection;\n"

const char* const kMeshVertex = KW_ATTRIBUTES R"(
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(mat3(uNormalMatrix) * aNormal);
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * uView * world;
}
)";

// The push happens after `uModel`, so `uOutlineWidth` is in world units and model scale does not
// change the thickness. With a width of 0.02, an outline normal of length 1.5 moves its vertex by
// 0.03. `aOutlineNormal` must not be zero, as `normalize` has no defined result for it.
const char* const kOutlineVertex = KW_ATTRIBUTES R"(
uniform float uOutlineWidth;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    // Direction from the normal matrix, length (the corner miter) from the mesh.
    vec3 n = normalize(mat3(uNormalMatrix) * aOutlineNormal) * length(aOutlineNormal);
    world.xyz += n * uOutlineWidth;
    gl_Position = uProjection * uView * world;
}
)";

// The height is sampled at world x and z, so adjoining meshes agree along their shared edge. It
// stays within 0.155 of the rest level (0.07 + 0.06 + 0.025). Multiplying by 10 divides the
// differences by the 0.1 step: a rise of 0.005 is a slope of 0.05. `aNormal` is ignored, so the
// surface is taken to be level with y up.
const char* const kWaterVertex = KW_ATTRIBUTES R"(
uniform float uTime;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
float wave(vec2 p) {
    return sin(p.x * 0.55 + uTime * 1.3) * 0.07 + cos(p.y * 0.7 + uTime * 1.1) * 0.06 +
           sin((p.x + p.y) * 1.3 + uTime * 2.1) * 0.025;
}
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    float h = wave(world.xz);
    float hx = wave(world.xz + vec2(0.1, 0.0)) - h;
    float hz = wave(world.xz + vec2(0.0, 0.1)) - h;
    world.y += h;
    vWorld = world.xyz;
    vNormal = normalize(vec3(-hx * 10.0, 1.0, -hz * 10.0));
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * uView * world;
}
)";

// `uModel` is not applied, so moving the geometry means rewriting its vertices. Only `vUv` and
// `vColor` are passed on, which limits the fragment bodies it can be paired with.
const char* const kFlatVertex = KW_ATTRIBUTES R"(
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * uView * vec4(aPosition, 1.0);
}
)";

// Needs a draw of three vertices and reads no attributes: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3). With z equal to w the depth is 1.0 under the default depth range, so against a buffer
// cleared to 1.0 a strict "less" test would reject the sky.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

#define KW_FRAGMENT_COMMON                                                                                   \
    "out vec4 fragColor;\n"                                                                                  \
    "uniform sampler2D uTexture;\n"                                                                          \
    "uniform vec4 uColor;\n"                                                                                 \
    "uniform float uBrightness;\n"

// `uSunDirection` points the way the light travels, hence the minus sign, and it is not normalised
// here, so it must arrive with unit length. The tone edge is centred at `ndl` 0.02, where `lit` is
// 0.5. Multiplying highlight and rim by `lit` keeps them off the shaded side. The glow runs from
// 0.3 of `uStrength` facing the camera to all of it at the silhouette.
const char* const kToonFragment = KW_FRAGMENT_COMMON R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uGlowColor;
uniform float uStrength;
uniform vec4 uDarkColor;
uniform vec4 uTopColor;
uniform vec4 uBrightColor;
uniform vec3 uSunDirection;
uniform vec3 uCameraPosition;
uniform float uAmbient;
void main() {
    vec3 n = normalize(vNormal);
    vec3 l = -uSunDirection;
    vec3 v = normalize(uCameraPosition - vWorld);
    vec4 base = uColor * vColor * texture(uTexture, vUv);
    float ndl = dot(n, l);
    // Two tones with a narrow soft edge between them.
    float lit = smoothstep(-0.02, 0.06, ndl);
    vec3 shaded = base.rgb * mix(uDarkColor.rgb, vec3(1.0), uAmbient);
    vec3 c = mix(shaded, base.rgb, lit);
    // Upward faces take the top tint.
    float top = smoothstep(0.55, 0.9, n.y);
    c = mix(c, c * uTopColor.rgb + uTopColor.rgb * 0.12, top * uTopColor.a);
    // A crisp highlight and a thin rim in the bright colour.
    vec3 h = normalize(l + v);
    float specular = smoothstep(0.955, 0.965, dot(n, h)) * lit;
    float rim = 1.0 - max(dot(n, v), 0.0);
    c += uBrightColor.rgb * uBrightColor.a * (specular * 0.55 + smoothstep(0.62, 0.7, rim) * 0.3 * lit);
    // Glow: a warm fill that is strongest at the silhouette.
    c += uGlowColor.rgb * uStrength * (0.3 + 0.7 * rim * rim);
    fragColor = vec4(c * uBrightness, base.a);
}
)";

const char* const kOutlineFragment = R"(
out vec4 fragColor;
uniform vec4 uOutlineColor;
void main() {
    fragColor = uOutlineColor;
}
)";

const char* const kUnlitFragment = KW_FRAGMENT_COMMON R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    fragColor = vec4(c.rgb * uBrightness, c.a);
}
)";

// Seen from straight above, `facing` is 1 and the deep colour wins; at a grazing angle `uColor`
// does. A light band also appears where both sines are near -1, because their product is positive.
// Alpha comes from `uColor` alone, without the texture or vertex colour.
const char* const kWaterFragment = KW_FRAGMENT_COMMON R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uDeepColor;
uniform vec4 uBrightColor;
uniform vec3 uSunDirection;
uniform vec3 uCameraPosition;
uniform float uTime;
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    vec3 c = mix(uColor.rgb, uDeepColor.rgb, smoothstep(0.2, 0.9, facing));
    // Bands of light that drift over the surface.
    float s = sin(vWorld.x * 1.1 + vWorld.z * 0.6 + uTime * 1.4) * sin(vWorld.z * 0.9 - uTime * 0.8);
    c += vec3(1.0) * smoothstep(0.82, 0.86, s) * 0.35;
    vec3 h = normalize(-uSunDirection + v);
    c += uBrightColor.rgb * smoothstep(0.97, 0.98, dot(n, h)) * 0.6;
    fragColor = vec4(c * uBrightness, uColor.a);
}
)";

// The cut-off lies just above 1/255, so nearly invisible pixels write neither colour nor depth.
// `uBrightness` is not applied here.
const char* const kSpriteFragment = KW_FRAGMENT_COMMON R"(
in vec2 vUv;
in vec4 vColor;
void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Expects UVs from 0 to 1 across the quad. The blob is at full strength up to radius 0.35, half at
// 0.675 and gone at 1, so the corners, at radius 1.41, are discarded.
const char* const kShadowFragment = R"(
out vec4 fragColor;
in vec2 vUv;
in vec4 vColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    if (a < 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Unprojects the pixel onto the far plane and takes the direction from the camera to it. The split
// on `y` keeps the base of `pow` from going negative, which GLSL leaves undefined, and both
// branches meet in `uSkyHorizon` at zero.
const char* const kSkyFragment = R"(
out vec4 fragColor;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec4 uSkyBottom;
uniform vec4 uSkyHorizon;
uniform vec4 uSkyTop;
uniform float uBrightness;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(y, 0.55))
                     : mix(uSkyHorizon.rgb, uSkyBottom.rgb, pow(-y, 0.45));
    float sun = max(dot(dir, -uSunDirection), 0.0);
    c += vec3(1.0, 0.95, 0.8) * (smoothstep(0.9985, 0.999, sun) * 0.6 + pow(sun, 12.0) * 0.18);
    fragColor = vec4(c * uBrightness, 1.0);
}
)";

// Rows must stand in the order of the `Program` enumerators, since nothing ties a row to its
// enumerator but position. One row too few still compiles and leaves null pointers at the end.
const std::array<ProgramSource, static_cast<size_t>(Program::Count)> kPrograms{{
    {"toon", kMeshVertex, kToonFragment},
    {"outline", kOutlineVertex, kOutlineFragment},
    {"unlit", kMeshVertex, kUnlitFragment},
    {"water", kWaterVertex, kWaterFragment},
    {"sprite", kFlatVertex, kSpriteFragment},
    {"blob shadow", kFlatVertex, kShadowFragment},
    {"sky", kSkyVertex, kSkyFragment},
}};

} // namespace engine::detail::glsl
