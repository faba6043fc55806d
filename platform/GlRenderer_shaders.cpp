// The GLSL of the renderer's programs, written once in the common subset of GLSL 3.30 core and
// GLSL ES 3.00 (WebGL 2); GlProgram puts the dialect's header in front.
#include "platform/GlRenderer_local.h"

namespace platform::shaders {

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
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Linear fog by the distance from the camera; shared by the mesh and the particle shaders.
const char* const kFog = R"(
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
vec3 ApplyFog(vec3 color, vec3 world) {
    if (uFog == 0) return color;
    float d = length(world - uCameraPosition);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    return mix(uFogColor, color, f);
}
)";


const char* const kMeshFragment = R"(
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = vColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor);
    oColor = vec4(ApplyFog(lit, vWorld), vColor.a);
}
)";

// Meshes whose faces are flat (box, plane, quad: every vertex of a face has the face's normal)
// are lit once per vertex, which comes to the same as per pixel there, and their pixels only
// fog the result: most of the screen is such faces, and a software rasteriser pays for every
// pixel's arithmetic.
const char* const kFlatMeshVertex = R"(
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
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vColor = vec4(aColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor), aColor.a);
    gl_Position = uViewProjection * world;
}
)";

const char* const kFlatMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a);
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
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

const char* const kParticleFragment = R"(
in vec3 vWorld;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a);
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// A UI quad's colour is the same at its four corners, so the programs below take it
// unblended from one vertex ("flat"): the same value, without interpolating four components
// at every pixel. The programs pass on only what their fragments read (a software rasteriser
// sets up and interpolates every output for every triangle and pixel).
const char* const kUiPictureVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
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
uniform mat4 uProjection;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Colours are premultiplied. Pictures and glyphs are sampled and tinted; plain colour
// rectangles have programs of their own that sample nothing (sampling is most of the cost
// of a pixel on a software rasteriser, and a full-screen dimmer is all pixels): square ones
// only fill, rounded ones cut their corners.
const char* const kUiPictureFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
flat in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv) * vColor;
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
