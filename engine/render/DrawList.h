#pragma once
// What one frame draws, built by the engine from its components and handed to the platform's
// renderer. Nothing here knows SDL or GL. Screen coordinates are pixels with the origin at the
// bottom left and y up.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {

enum class PrimitiveMesh { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

struct MeshDraw {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    glm::mat4 model{1.0f};
    Color color;
};

// A camera-facing square of `size` world units.
struct ParticleDraw {
    glm::vec3 position{0.0f};
    float size = 0.1f;
    Color color;
};

struct CameraSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    Color clearColor{0.53f, 0.78f, 0.92f, 1.0f};
    bool fog = false;
    Color fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 120.0f;
    glm::vec3 lightDirection{-0.4f, -1.0f, -0.3f};  // the direction light travels
    Color lightColor{1, 1, 1, 1};
    float ambient = 0.45f;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A UI item may be clipped to an axis-aligned screen rectangle (pixels, origin bottom left,
// y up, like every coordinate here): only the part inside [clipMin, clipMax] shows. The UI sets
// it from the RectMask2D components above a widget (the intersection of their screen
// rectangles; a rotated mask clips to its bounding box). Unclipped items ignore the corners.

// A UI rectangle: a picture (by registered name) or a plain colour, in draw order.
struct UiQuad {
    glm::vec2 min{0.0f};   // bottom-left corner in screen pixels
    glm::vec2 size{0.0f};
    float rotation = 0;    // degrees, counter-clockwise about the pivot
    glm::vec2 pivot{0.5f};
    std::string picture;   // empty: a plain colour
    Color color;           // tint; alpha already multiplied by group opacity
    float cornerRadius = 0; // pixels, for plain colour quads
    float fillAmount = 1;  // horizontal fill from the left, 0..1
    bool clipped = false;  // draw only inside [clipMin, clipMax]
    glm::vec2 clipMin{0.0f};
    glm::vec2 clipMax{0.0f};
};

struct UiText {
    std::string text;      // UTF-8
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    float fontSize = 24;   // pixels
    Color color;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;
    bool bold = false;
    bool clipped = false;  // draw only inside [clipMin, clipMax]
    glm::vec2 clipMin{0.0f};
    glm::vec2 clipMax{0.0f};
};

struct UiItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    UiQuad quad;
    UiText text;
};

struct DrawList {
    int screenWidth = 540;
    int screenHeight = 960;
    bool hasCamera = false;
    CameraSetup camera;
    std::vector<MeshDraw> meshes;
    std::vector<ParticleDraw> particles;
    std::vector<UiItem> ui;  // in draw order: later items on top

    void Clear() {
        hasCamera = false;
        meshes.clear();
        particles.clear();
        ui.clear();
    }
};

// The platform implements this; the engine calls Draw once per frame when one is attached.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Draw(const DrawList& list) = 0;
};

// Measures text as the renderer will draw it (the UI uses it for layout). Without one the
// engine estimates 0.55 x font size per character.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual glm::vec2 Measure(const std::string& utf8, float fontSize, bool bold) = 0;
};

}  // namespace engine
