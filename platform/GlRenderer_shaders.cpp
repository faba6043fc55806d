// The GLSL of the renderer's programs, written once in the common subset of GLSL 3.30 core and
// GLSL ES 3.00 (WebGL 2). A shader's source is GlProgram's header for the dialect, then the
// defines of its variant, the prelude every shader shares, and its own part (Source).
#include "platform/GlRenderer_local.h"

namespace platform::shaders {

// What the programs share: the camera, its light and its fog for the world, the projection of
// the UI. Uniforms and functions only, so that it serves both stages; what a shader does not
// use the compiler drops.
const char* const kPrelude = R"(
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform mat4 uProjection;
// One directional light (uLightDirection: where it travels) over an ambient term.
vec3 Lit(vec3 color, vec3 normal) {
    float diffuse = max(dot(normalize(normal), -uLightDirection), 0.0);
    return color * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor);
}
// Linear fog by the distance from the camera (uFogRange: where it starts, where it is whole).
vec3 ApplyFog(vec3 color, vec3 world) {
    if (uFog == 0) return color;
    float d = length(world - uCameraPosition);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    return mix(uFogColor, color, f);
}
)";

const char* const kLitPerPixel = "#define LIT_PER_PIXEL\n";

std::string Source(const char* body, const char* defines) { return std::string(defines) + kPrelude + body; }

// Every primitive mesh: its vertex, and its instance's model matrix, normal matrix and colour.
// Round meshes are lit per pixel (LIT_PER_PIXEL). Flat-faced ones (box, plane, quad: every
// vertex of a face has the face's normal) are lit once per vertex, which comes to the same as
// per pixel there, and their pixels only fog the result: most of the screen is such faces, and
// a software rasteriser pays for every pixel's arithmetic.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
out vec3 vWorld;
#ifdef LIT_PER_PIXEL
out vec3 vNormal;
#endif
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 normal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
#ifdef LIT_PER_PIXEL
    vNormal = normal;
    vColor = aColor;
#else
    vColor = vec4(Lit(aColor.rgb, normal), aColor.a);
#endif
    gl_Position = uViewProjection * world;
}
)";

// The world's fragments, meshes and particles: lit here (LIT_PER_PIXEL) or as they come (lit
// per vertex, or a particle, which is not lit), then fogged.
const char* const kWorldFragment = R"(
in vec3 vWorld;
#ifdef LIT_PER_PIXEL
in vec3 vNormal;
#endif
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
#ifdef LIT_PER_PIXEL
    vec3 color = Lit(vColor.rgb, vNormal);
#else
    vec3 color = vColor.rgb;
#endif
    oColor = vec4(ApplyFog(color, vWorld), vColor.a);
}
)";

// A particle: a square of aSize world units about its centre, facing the camera (uRight, uUp:
// the camera's axes in the world).
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec3 world = aCentre + (aCorner.x * uRight + aCorner.y * uUp) * aSize;
    vWorld = world;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The UI's quads, in screen pixels. The programs pass on only what their fragments read (a
// software rasteriser sets up and interpolates every output for every triangle and pixel). A
// quad's colour is the same at its four corners, so the picture and plain programs take it
// from one vertex ("flat"): the same value, without interpolating four components at every
// pixel.
const char* const kUiPictureVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kUiPlainVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// A rounded quad: besides its colour, each corner's place from the quad's centre (before the
// rotation) and the quad's shape (half width, half height, corner radius).
const char* const kUiRoundedVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Colours are premultiplied. Pictures and glyphs are sampled and tinted (a glyph page holds
// coverage in red, read as premultiplied white: `uCoverage`); plain colour
// rectangles have programs of their own that sample nothing (sampling is most of the cost
// of a pixel on a software rasteriser, and a full-screen dimmer is all pixels): square ones
// only fill, rounded ones cut their corners.
const char* const kUiPictureFragment = R"(
uniform sampler2D uTexture;
uniform bool uCoverage;
in vec2 vUv;
flat in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    oColor = (uCoverage ? t.rrrr : t) * vColor;
}
)";

const char* const kUiPlainFragment = R"(
flat in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

// A corner radius > 0 cuts the rectangle to a rounded one with a one-pixel soft edge (a
// signed distance to the rounded box, in pixels).
const char* const kUiRoundedFragment = R"(
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (vShape.z > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c *= clamp(0.5 - d, 0.0, 1.0);
    }
    oColor = c;
}
)";

}  // namespace platform::shaders
