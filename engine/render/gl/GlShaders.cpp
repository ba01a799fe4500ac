/*
 * Holds the renderer's GLSL as C++ string literals and pairs a vertex with a fragment text for
 * every program. Macros supply the blocks that several shaders share, and adjacent literals join
 * at compile time, so a body is one string. The bodies carry no #version line: a prefix has to
 * come first, then the lines from FeatureDefines, then the body, because GLSL wants #version ahead
 * of everything and an #ifdef sees only macros defined above it. Both stages of a program need the
 * same features, since several in/out variables and their values exist only under an #ifdef.
 */
#include "engine/render/gl/GlShaders.h"

#include "engine/render/detail/ShaderFeatures.h"

namespace engine::detail::glsl {

const char* const kDesktopPrefix = "#version 330 core\n";
// GLSL ES gives fragment shaders no default float precision, so without these lines they would not
// compile. Uniforms declared in both stages, such as uTime in the water program, must also agree
// in precision. The int line covers uint too, and CellDraw needs its full 32 bits.
const char* const kEsPrefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Returns one #define line per set bit, lowest bit first: features = 5 gives the lines for entries
// 0 and 2 of kFeatureDefines, and 0 gives an empty string. The newline matters because a
// preprocessor directive runs to the end of its line.
std::string FeatureDefines(uint32_t features) {
    std::string lines;
    // Bits at or above kFeatureCount are ignored. The count may not exceed 32, as a wider shift of
    // 1u is undefined, and the table's order must follow the bit numbers.
    for (uint32_t bit = 0; bit < kFeatureCount; ++bit)
        if (features & (1u << bit)) lines += std::string("#define ") + kFeatureDefines[bit] + "\n";
    return lines;
}

// The locations are fixed here, so vertex buffers have to be bound to the same numbers whichever
// program draws. A shader need not use everything declared: kFlatVertex leaves uModel and
// uNormalMatrix alone, and the GLSL compiler may then drop them, so that looking up their location
// yields -1.
#define KW_ATTRIBUTES                                                                                        \
    "layout(location = 0) in vec3 aPosition;\n"                                                              \
    "layout(location = 1) in vec3 aNormal;\n"                                                                \
    "layout(location = 2) in vec2 aUv;\n"                                                                    \
    "layout(location = 3) in vec4 aColor;\n"                                                                 \
    "layout(location = 4) in vec3 aOutlineNormal;\n"                                                         \
    "uniform mat4 uModel;\nuniform mat4 uNormalMatrix;\nuniform mat4 uView;\nuniform mat4 uProjection;\n"

// A flag sways in its own plane's normal (local z): the ripple runs from the pole (uv.x = 0) to
// the free end (uv.x = 1), growing along the way; uWave is the free end's reach in metres.
// Without KW_WAVE the reach is 0 and the point stays where it is.
#define KW_FLAG_WAVE                                                                                         \
    "#ifdef KW_WAVE\n"                                                                                       \
    "uniform float uWave;\nuniform float uTime;\n"                                                           \
    "vec3 Sway(vec3 p, vec2 uv) {\n"                                                                         \
    "    return p + vec3(0.0, 0.0, sin(uv.x * 6.0 - uTime * 5.5) * uWave * uv.x);\n"                         \
    "}\n"                                                                                                    \
    "#else\n"                                                                                                \
    "vec3 Sway(vec3 p, vec2 uv) {\n"                                                                         \
    "    return p;\n"                                                                                        \
    "}\n"                                                                                                    \
    "#endif\n"

// A face's light from the sun and the sky, given its unit normal and colour: the colour in three
// steps of light with the top tint, and in `terms` what the view-dependent parts need (full
// light, the top tint's weight, 0 on floors for the rim). The same text per pixel and, for
// flat faces, once per vertex.
#define KW_FACE_LIGHT                                                                                        \
    "uniform vec4 uDarkColor;\nuniform vec4 uTopColor;\nuniform vec3 uSunDirection;\nuniform float "         \
    "uAmbient;\n" \
    "vec3 FaceLight(vec3 n, vec3 base, out vec3 terms) {\n"                                                  \
    "    float ndl = dot(n, -uSunDirection);\n"                                                             \
    /* Three steps (shade, half light, full light), each edge narrow but soft. */                            \
    "    float half_ = smoothstep(-0.06, 0.0, ndl);\n"                                                       \
    "    float full = smoothstep(0.30, 0.36, ndl);\n"                                                        \
    /* Shaded sides take the cool sky fill, a little more where they face the sky; lit ones */               \
    /* the warm key. */                                                                                      \
    "    vec3 fill = mix(uDarkColor.rgb, vec3(1.0), uAmbient) * (0.86 + 0.14 * (n.y * 0.5 + 0.5));\n"         \
    "    vec3 shade = base * fill;\n"                                                                        \
    "    vec3 key = base * vec3(1.0, 0.98, 0.94);\n"                                                         \
    "    vec3 c = mix(mix(shade, mix(shade, key, 0.62), half_), key, full);\n"                               \
    /* Upward faces take the top tint. */                                                                    \
    "    float top = smoothstep(0.55, 0.9, n.y);\n"                                                          \
    "    c = mix(c, c * uTopColor.rgb + uTopColor.rgb * 0.12, top * uTopColor.a);\n"                          \
    "    terms = vec3(full, top, 1.0 - smoothstep(0.75, 0.95, n.y));\n"                                       \
    "    return c;\n"                                                                                        \
    "}\n"

// The raw string is closed around KW_FACE_LIGHT because the C++ preprocessor expands no macro
// inside a literal. Sway moves the position but leaves the normal, which is why the toon fragment
// rebuilds it for waving cloth. With KW_FLAT the light is worked out here and passed on
// uninterpolated: at ndl = 0.2, half_ is 1 and full is 0, so the face gets 38% shade and 62% key
// before the top tint. The unlit program shares this text and simply leaves the outputs it does
// not need unread.
const char* const kMeshVertex = KW_ATTRIBUTES KW_FLAG_WAVE R"(
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
#ifdef KW_FLAT
uniform vec4 uColor;
flat out vec3 vFaceNormal;
flat out vec3 vFaceColor;
flat out vec3 vFaceTerms;
flat out float vFaceAlpha;
)" KW_FACE_LIGHT R"(
#endif
void main() {
    vec4 world = uModel * vec4(Sway(aPosition, aUv), 1.0);
    vWorld = world.xyz;
    vNormal = normalize(mat3(uNormalMatrix) * aNormal);
    vUv = aUv;
    vColor = aColor;
#ifdef KW_FLAT
    // Every vertex of a flat face has the face's normal and colour: its light is the face's.
    vec4 base = uColor * aColor;
    vFaceNormal = vNormal;
    vFaceColor = FaceLight(vNormal, base.rgb, vFaceTerms);
    vFaceAlpha = base.a;
#endif
    gl_Position = uProjection * uView * world;
}
)";

// Pushes each vertex outwards in world space. An outline normal of (1, 1, 1) has length 1.732, so
// under an identity normal matrix the corner moves one full width along all three axes; a zero
// normal cannot be normalised. Sway is the mesh's own, so the hull follows the cloth only with the
// same KW_WAVE, uWave and uTime. For the pixel range, take uProjection[1][1] = 2, a 1920 x 1080
// viewport and depth 10: a metre spans 108 pixels, a width of 0.05 gives 5.4, and an upper limit
// of 4 cuts it to 0.037 metres. An upper limit of 0 turns the range off.
const char* const kOutlineVertex = KW_ATTRIBUTES KW_FLAG_WAVE R"(
uniform float uOutlineWidth;
uniform vec2 uOutlinePixels;
uniform vec2 uViewport;
uniform float uRenderScale;
out vec4 vColor;
void main() {
    vColor = aColor;
    vec4 world = uModel * vec4(Sway(aPosition, aUv), 1.0);
    // Direction from the normal matrix, length (the corner miter) from the mesh.
    vec3 n = normalize(mat3(uNormalMatrix) * aOutlineNormal);
    float miter = length(aOutlineNormal);
    mat4 viewProjection = uProjection * uView;
    float width = uOutlineWidth;
#ifdef KW_PIXEL_WIDTH
    if (uOutlinePixels.y > 0.0) {
        // The width as seen on screen, kept within the pixel range (scaled with the screen's
        // short side), so near shapes are not ringed in thick bands nor far ones lose it.
        float depth = max((viewProjection * world).w, 1e-4);
        float pixelsPerMetre = uProjection[1][1] * 0.5 * uViewport.y / depth;
        float scale = min(uViewport.x, uViewport.y) / 1080.0;
        float px = clamp(width * pixelsPerMetre, uOutlinePixels.x * scale, uOutlinePixels.y * scale);
        // Drawn below full resolution, a hull thinner than a pixel of the smaller picture
        // breaks into dashes once stretched over the screen.
        if (uRenderScale < 1.0) px = max(px, 1.0);
        width = px / pixelsPerMetre;
    }
#endif
    world.xyz += n * (miter * width);
    gl_Position = viewProjection * world;
}
)";

// The wave is a function of world x and z, so patches that meet at the same world points stay
// joined if they share uTime. Its height stays within 0.155. The normal comes from differences
// over a step of 0.1, hence the factor 10: hx = 0.005 is a slope of 0.05. The model matrix does
// not turn this normal, so the sheet is taken to lie level. Detail shows fully up to a pixel span
// of 0.4 and is gone at 1.2; a span of 0.8 gives 0.5. The abs around dx and dy also drops the sign
// of depth.
const char* const kWaterVertex = KW_ATTRIBUTES R"(
uniform float uTime;
uniform vec3 uCameraPosition;
uniform vec2 uViewport;
uniform vec4 uColor;
uniform vec4 uDeepColor;
out vec3 vWorld;
// rgb: the water's colour, deeper where the view looks straight down; a: how much of the fine
// detail (crests, sparkle) shows, none where one pixel spans more water than the detail is wide.
// Both change slowly over the surface, so values per vertex stand for values per pixel and
// spare the pixel their cost.
out vec4 vSurface;
#ifdef KW_GLINT
out vec3 vNormal;
#endif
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
    vec3 n = normalize(vec3(-hx * 10.0, 1.0, -hz * 10.0));
#ifdef KW_GLINT
    vNormal = n;
#endif
    vec3 r = world.xyz - uCameraPosition;
    float facing = clamp(dot(n, normalize(-r)), 0.0, 1.0);
    // The deep tone is a shade of the water's own colour unless one is given.
    vec3 deep = mix(uColor.rgb * vec3(0.62, 0.74, 0.9), uDeepColor.rgb, uDeepColor.a);
    vSurface.rgb = mix(uColor.rgb, deep, smoothstep(0.3, 0.95, facing));
    // The water a pixel spans here, as fwidth(world.xz) measures it: a step of one pixel along
    // the camera's right (up) axis moves the point seen on the wave's tangent plane by
    // depth * pixel * (axis - r * dot(n, axis) / dot(n, r)).
    vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
    vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
    float depth = dot(r, vec3(uView[0][2], uView[1][2], uView[2][2]));
    float nr = dot(n, r);
    nr = abs(nr) < 1e-4 ? -1e-4 : nr; // seen edge-on: a pixel spans the distance
    vec2 dx = (2.0 * depth / (uProjection[0][0] * uViewport.x)) * (right.xz - r.xz * (dot(n, right) / nr));
    vec2 dy = (2.0 * depth / (uProjection[1][1] * uViewport.y)) * (up.xz - r.xz * (dot(n, up) / nr));
    vSurface.a = 1.0 - smoothstep(0.4, 1.2, length(abs(dx) + abs(dy)));
    gl_Position = uProjection * uView * world;
}
)";

// Positions go straight to the view matrix, so they must already be in world space. Carrying the
// outline per vertex lets glyphs with different outlines share one draw call. The blob shadow
// program uses this text too and reads only vUv and vColor.
const char* const kFlatVertex = KW_ATTRIBUTES R"(
out vec2 vUv;
out vec4 vColor;
#ifdef KW_TEXT_OUTLINE
// Text carries its outline in the normal slots: the colour's rgb in aNormal, its alpha and the
// width (font atlas pixels) in aOutlineNormal.xy.
out vec4 vOutlineColor;
out float vOutlineWidth;
#endif
void main() {
    vUv = aUv;
    vColor = aColor;
#ifdef KW_TEXT_OUTLINE
    vOutlineColor = vec4(aNormal, aOutlineNormal.x);
    vOutlineWidth = aOutlineNormal.y;
#endif
    gl_Position = uProjection * uView * vec4(aPosition, 1.0);
}
)";

// Takes no attributes: gl_VertexID picks the corner, so a draw must start at vertex 0 and use at
// most six. The corners are in normalised device coordinates, -1 to 1. With z and w both 1 the sky
// lands at depth 1.0 under the default depth range, where a LESS test against a buffer cleared to
// 1.0 would reject it and LEQUAL lets it through.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uSkyCorners[6];
out vec3 vDirection;
void main() {
    // A convex part of the screen (a fan of its corners), at the far plane.
    vec2 p = uSkyCorners[gl_VertexID];
    // The far plane's points are affine in the screen position (w is the same all over it),
    // so the view direction, unnormalised, interpolates exactly from the corners.
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Bodies that start with this block must not declare these names again. Declaring uBrightness does
// not apply it: the sprite shader never multiplies by it, so sprites keep their colour whatever
// its value.
#define KW_FRAGMENT_COMMON                                                                                   \
    "out vec4 fragColor;\n"                                                                                  \
    "uniform sampler2D uTexture;\n"                                                                          \
    "uniform vec4 uColor;\n"                                                                                 \
    "uniform float uBrightness;\n"

// uSunDirection points the way the light travels, hence the minus signs. With KW_FLAT the colour
// arrives finished from the vertex stage and uTexture is not sampled, even if KW_TEXTURE is set.
// The folded normal is flipped to the vertex normal's side because the sign of a cross product of
// screen derivatives depends on how the surface is seen. The checker is an exclusive-or of two
// stripes: q.x = 0 gives s.x = 1 and q.x = 1 gives 0, and tiles where s.x and s.y differ darken by
// 6%. uPattern must not be 0 there. terms.y keeps the tiles to upward faces.
const char* const kToonFragment = KW_FRAGMENT_COMMON KW_FACE_LIGHT R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
#ifdef KW_FLAT
flat in vec3 vFaceNormal;
flat in vec3 vFaceColor;
flat in vec3 vFaceTerms;
flat in float vFaceAlpha;
#endif
uniform vec4 uGlowColor;
uniform float uStrength;
uniform vec4 uBrightColor;
uniform vec3 uCameraPosition;
uniform float uPattern;
uniform float uGloss;
uniform float uWave;
void main() {
    vec3 v = normalize(uCameraPosition - vWorld);
#ifdef KW_FLAT
    vec3 n = vFaceNormal;
    vec3 terms = vFaceTerms;
    vec3 c = vFaceColor;
    float alpha = vFaceAlpha;
#else
    vec3 n = normalize(vNormal);
#ifdef KW_WAVE
    // A waving cloth is lit by its folds: the normal of the swayed surface itself.
    vec3 folded = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    n = dot(folded, n) < 0.0 ? -folded : folded;
#endif
#ifdef KW_TEXTURE
    vec4 base = uColor * vColor * texture(uTexture, vUv);
#else
    vec4 base = uColor * vColor;
#endif
    vec3 terms;
    vec3 c = FaceLight(n, base.rgb, terms);
    float alpha = base.a;
#endif
    float full = terms.x;
    // Ground tiles two shades apart, so speed and distance read; faded out where a tile
    // shrinks to a few pixels, so the distance does not shimmer.
#ifdef KW_PATTERN
    {
        vec2 q = vWorld.xz / uPattern;
        vec2 w = max(fwidth(q), vec2(1e-4));
        vec2 g = abs(fract(q * 0.5) - 0.5) - 0.25;
        vec2 s = smoothstep(-w * 0.5, w * 0.5, g);
        float checker = s.x + s.y - 2.0 * s.x * s.y;
        float fade = 1.0 - smoothstep(0.25, 0.6, max(w.x, w.y));
        c *= 1.0 - 0.06 * checker * fade * terms.y;
    }
#endif
    // A crisp highlight, and a rim in the bright colour on every side so shapes read against
    // the sky (not on floors, which would glow all over at a low view).
#ifdef KW_FLOORS
    float rim = 0.0; // its weight, terms.z, is 0 on upright faces
#else
    float rim = smoothstep(0.6, 0.72, 1.0 - max(dot(n, v), 0.0)) * terms.z;
#endif
#ifdef KW_GLOSS
    vec3 h = normalize(v - uSunDirection);
    float specular = smoothstep(0.955, 0.965, dot(n, h)) * full;
    c += uBrightColor.rgb * uBrightColor.a * (specular * 0.55 * uGloss + rim * (0.16 + 0.24 * full));
#else
    c += uBrightColor.rgb * uBrightColor.a * (rim * (0.16 + 0.24 * full));
#endif
#ifdef KW_GLOW
    // Glow: a warm fill that is strongest at the silhouette.
    float edge = 1.0 - max(dot(n, v), 0.0);
    c += uGlowColor.rgb * uStrength * (0.3 + 0.7 * edge * edge);
#endif
    fragColor = vec4(c * uBrightness, alpha);
}
)";

// The shade darkens dim channels more than bright ones: 1.0 becomes 0.4, while 0.5 becomes 0.5 *
// 0.33 = 0.165. The hull is written opaque whatever the vertex alpha, and a texture on the surface
// has no say in its colour.
const char* const kOutlineFragment = R"(
out vec4 fragColor;
in vec4 vColor;
uniform vec4 uColor;
uniform vec4 uOutlineColor;
void main() {
    // A deep shade of the surface's own colour (alpha 0), or the given colour (alpha 1).
    vec3 own = uColor.rgb * vColor.rgb;
    vec3 deep = own * (0.26 + 0.14 * own);
    fragColor = vec4(mix(deep, uOutlineColor.rgb, uOutlineColor.a), 1.0);
}
)";

// Brightness scales the colour but not the alpha, so dimming does not change how a surface blends.
// vNormal and vWorld are declared to mirror kMeshVertex and are not read.
const char* const kUnlitFragment = KW_FRAGMENT_COMMON R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
void main() {
#ifdef KW_TEXTURE
    vec4 c = uColor * vColor * texture(uTexture, vUv);
#else
    vec4 c = uColor * vColor;
#endif
    fragColor = vec4(c.rgb * uBrightness, c.a);
}
)";

// SoftSin maps x to t in [-1, 1): for x = pi/6, t is 1/6, the parabola gives 0.5556 and the
// refinement brings it to 0.5. CellDraw converts through ivec2 because turning a negative float
// straight into a uint is undefined; it keeps 24 bits, which a float holds exactly, so the result
// stays below 1. step(0.88, r) lets about 12 cells in 100 sparkle, each spot shifted by at most a
// quarter cell. In the glint, nh is clamped before squaring, or a normal facing away would shine
// as well.
const char* const kWaterFragment = KW_FRAGMENT_COMMON R"(
in vec3 vWorld;
in vec4 vSurface;
#ifdef KW_GLINT
in vec3 vNormal;
#endif
uniform vec4 uBrightColor;
uniform vec3 uSunDirection;
uniform vec3 uCameraPosition;
uniform float uTime;
// sin(x) to within 0.0011: a parabola over each half-turn, refined once. The bands and crests
// end in thresholds where that is invisible, and it costs a fraction of a full-precision sin on
// a software rasteriser.
float SoftSin(float x) {
    float t = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
    float y = 4.0 * t * (1.0 - abs(t));
    return y + 0.225 * (y * abs(y) - y);
}
// A draw in [0, 1) per cell, from integer mixing: the same on every GPU (a sin-based hash is
// not) and a few instructions where a full-precision sin costs dozens on a software rasteriser.
float CellDraw(vec2 cell) {
    uvec2 c = uvec2(ivec2(cell));
    uint h = c.x * 0x8da6b343u ^ c.y * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return float(h >> 8) * (1.0 / 16777216.0);
}
void main() {
    vec3 c = vSurface.rgb;
    // Two sets of soft bands drifting across each other.
    float b1 = SoftSin(vWorld.x * 0.35 + vWorld.z * 0.22 + uTime * 0.9);
    float b2 = SoftSin(vWorld.z * 0.41 - vWorld.x * 0.17 - uTime * 0.7);
    c = mix(c, uColor.rgb * 1.12 + 0.04, smoothstep(0.55, 0.8, b1 * b2) * 0.5);
    // Thin wavy crests of light.
    float s = SoftSin(vWorld.x * 0.9 + vWorld.z * 0.5 + uTime * 1.4 +
                      1.2 * SoftSin(vWorld.z * 0.7 - vWorld.x * 0.3 - uTime * 0.8));
    float crestFade = vSurface.a;
    c += vec3(1.0) * smoothstep(0.93, 0.97, s) * 0.22 * crestFade;
    // Sparkle: a few cells twinkle in turn.
    vec2 cell = floor(vWorld.xz * 1.2);
    float r = CellDraw(cell);
    vec2 f = fract(vWorld.xz * 1.2) - 0.5 - (vec2(r, fract(r * 7.1)) - 0.5) * 0.5;
    float twinkle = max(SoftSin(uTime * 3.1 + r * 60.0), 0.0);
    c += vec3(1.0) * step(0.88, r) * smoothstep(0.09, 0.02, length(f)) * twinkle * 0.8 * crestFade;
#ifdef KW_GLINT
    // The sun's glint where the normal lies within acos(0.97..0.98) of the half-way vector,
    // told by squared cosines so that neither needs its length: one root, for the view
    // direction, where three normalisations cost a software rasteriser much more.
    vec3 toEye = uCameraPosition - vWorld;
    vec3 h = toEye * inversesqrt(dot(toEye, toEye)) - uSunDirection;
    float nh = max(dot(vNormal, h), 0.0);
    float cos2 = nh * nh / max(dot(vNormal, vNormal) * dot(h, h), 1e-12);
    c += uBrightColor.rgb * smoothstep(0.9409, 0.9604, cos2) * 0.6;
#endif
    fragColor = vec4(c * uBrightness, uColor.a);
}
)";

// A red value of 239/255 is 16 levels below white, so d = 2 atlas pixels; an outline 2 wide is at
// half strength there and a wider one covers more. d cannot exceed 255 / 8 = 31.875, so widths
// have to stay below that. With glyph alpha 0.25 over a full ring, a is 1 and the colour is a
// quarter fill and three quarters outline. Dividing by a yields colour not premultiplied by alpha,
// and the discard before it keeps a from being 0.
const char* const kSpriteFragment = KW_FRAGMENT_COMMON R"(
in vec2 vUv;
in vec4 vColor;
#ifdef KW_TEXT_OUTLINE
in vec4 vOutlineColor;
in float vOutlineWidth;
#endif
void main() {
#ifdef KW_TEXT_OUTLINE
    // The font atlas keeps, in red, how far a texel lies outside its glyph (white inside, one
    // level less per eighth of a pixel): the ring is every texel within the outline's width,
    // its edge smoothed over one screen pixel; the glyph's own coverage goes over it.
    vec4 t = texture(uTexture, vUv);
    float d = (1.0 - t.r) * 255.0 / 8.0;
    float ring = clamp((vOutlineWidth - d) / max(fwidth(d), 1e-3) + 0.5, 0.0, 1.0) * vOutlineColor.a;
    vec4 fill = uColor * vColor;
    float fa = fill.a * t.a;
    float a = fa + ring * (1.0 - fa);
    if (a < 0.004) discard;
    fragColor = vec4((fill.rgb * fa + vOutlineColor.rgb * (ring * (1.0 - fa))) / a, a);
#else
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    if (c.a < 0.004) discard;
    fragColor = c;
#endif
}
)";

// Expects vUv to run from 0 to 1 over the quad, with the centre at 0.5. The shadow has full vertex
// alpha up to r = 0.35 and none from r = 1, so the quad's corners are discarded; at vUv = (0.8375,
// 0.5), r is 0.675 and half the alpha remains.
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

// Both polynomials are 0 at the horizon and about 1 at |y| = 1, so the two sides meet in
// uSkyHorizon; at y = 0.25, s is 0.5 and the upper ramp 0.467. A region drawn with
// KW_BELOW_HORIZON or KW_CLOUDS must not cross the horizon, as one side would take the wrong
// colour. The sun's wide halo is the 12th power of the cosine, the cube of sun4. uClouds is
// roughly the share of cells that hold a cloud. The y > 0.03 test bounds 60 / y at 2000, and the
// camera factor 0.2 makes clouds shift slowly, as distant things do.
const char* const kSkyFragment = R"(
out vec4 fragColor;
in vec3 vDirection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec4 uSkyBottom;
uniform vec4 uSkyHorizon;
uniform vec4 uSkyTop;
uniform float uBrightness;
uniform float uClouds;
uniform float uTime;
#ifdef KW_CLOUDS
float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
// A flat cloud of three round lobes in some cells of the cloud layer; each lobe stays inside
// its cell, so one cell is all a pixel looks at.
float Cloud(vec2 q, float aa) {
    vec2 cell = floor(q);
    float h = Hash(cell);
    if (h > uClouds) return 0.0;
    // The cloud's height in its cell and its size from further digits of the same draw.
    vec2 f = fract(q) - vec2(0.5, 0.5 + (fract(h * 137.0) - 0.5) * 0.2);
    float s = 0.75 + 0.25 * fract(h * 4111.0);
    float d = length(f * vec2(0.55, 1.6)) - 0.2 * s;
    d = min(d, length(f - vec2(-0.1, 0.06) * s) - 0.13 * s);
    d = min(d, length(f - vec2(0.09, 0.05) * s) - 0.15 * s);
    return 1.0 - smoothstep(-aa, aa, d);
}
#endif
void main() {
    // Only the height of the unit direction where neither the sun nor the clouds need the rest.
    float unit = inversesqrt(dot(vDirection, vDirection));
    float y = vDirection.y * unit;
    // Above the horizon towards the zenith by |y|^0.55, below it towards the bottom colour by
    // |y|^0.45: one polynomial in sqrt|y| within 0.0034 of pow, which costs a software
    // rasteriser several times as much. A region of one side (clouds only lie above) has the
    // side's coefficients built in; one on both sides picks them per pixel.
    float s = sqrt(abs(y));
#if defined(KW_BELOW_HORIZON)
    const vec4 k = vec4(1.33761, -1.09445, 1.71989, -1.42402);
    const float k5 = 0.46145;
    vec3 far = uSkyBottom.rgb;
#elif defined(KW_CLOUDS)
    const vec4 k = vec4(0.73822, 0.73825, -1.04911, 0.84011);
    const float k5 = -0.26773;
    vec3 far = uSkyTop.rgb;
#else
    bool above = y > 0.0;
    vec4 k = above ? vec4(0.73822, 0.73825, -1.04911, 0.84011) : vec4(1.33761, -1.09445, 1.71989, -1.42402);
    float k5 = above ? -0.26773 : 0.46145;
    vec3 far = above ? uSkyTop.rgb : uSkyBottom.rgb;
#endif
    float ramp = s * (k.x + s * (k.y + s * (k.z + s * (k.w + s * k5))));
    vec3 c = mix(uSkyHorizon.rgb, far, ramp);
    vec3 dir = vDirection * unit;
#ifdef KW_SUN
    float sun = max(dot(dir, -uSunDirection), 0.0);
    float sun4 = sun * sun;
    sun4 *= sun4;
    c += vec3(1.0, 0.95, 0.8) * (smoothstep(0.9985, 0.999, sun) * 0.6 + sun4 * sun4 * sun4 * 0.18);
#endif
#ifdef KW_CLOUDS
    // Slow flat clouds on a layer high above, thinning out towards the horizon.
    if (y > 0.03) {
        vec2 q = (uCameraPosition.xz * 0.2 + dir.xz * (60.0 / y)) / 70.0 + vec2(uTime * 0.004, uTime * 0.0015);
        float aa = max(length(fwidth(q)) * 1.5, 0.004);
        float cloud = Cloud(q, aa) * smoothstep(0.03, 0.16, y);
        vec3 puff = mix(vec3(1.0, 0.99, 0.97), uSkyHorizon.rgb, 0.18);
        c = mix(c, puff, cloud * 0.92);
    }
#endif
    fragColor = vec4(c * uBrightness, 1.0);
}
)";

// Rows are placed by position, so they must follow the order of the Program enumerators. Too many
// rows fail to compile, but two swapped ones go unnoticed and give a program another's shaders.
// The in variables of a fragment text must match its partner's outputs by name and type, so a
// change to kMeshVertex touches toon and unlit, and one to kFlatVertex touches sprite and blob
// shadow.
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
