#pragma once
// Draws an engine::DrawList with OpenGL 3.3 core or OpenGL ES 3.0 into the current context.
//
// A frame: clear to the camera's clear colour (black without a camera); the world when there
// is a camera: opaque meshes (instanced per primitive, the round ones in a coarser detail the
// fewer pixels they cover, lit by one directional light and an
// ambient term, with linear fog when it is switched on), then meshes with alpha < 1 back to
// front, then particles as camera-facing squares back to front; then the UI in list order
// (later on top) in screen pixels, y up, with premultiplied alpha. Opaque meshes that stood
// still for a few frames under an unchanged camera come from a cached layer (WorldCache.h)
// copied in place of the clear; the frame is the same pixel for pixel. A clipped UI item is drawn
// through the scissor test, inside its clip rectangle only (text and pictures alike).
//
// Faces wind by the handedness of the camera: a right-handed (OpenGL) view and projection
// see counter-clockwise front faces, a left-handed one (the engine's world) clockwise ones.
//
// Lighting: colour * (ambient + (1 - ambient) * max(0, n . -lightDirection) * lightColour).
// Fog: mix(fogColour, lit, clamp((fogEnd - d) / (fogEnd - fogStart))) with d the distance
// from the camera position.
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "platform/Window.h"

namespace platform {

class FontLibrary;

// The scissor box {x, y, width, height} (framebuffer pixels from the bottom left, as glScissor
// takes them) of a clip rectangle given in the DrawList's screen pixels, for a framebuffer of
// `framebuffer` pixels showing a screen of `screen` pixels (the two differ when a screen is
// measured in points on a high-DPI display; the app gives the engine the drawable size, so
// there they are equal). A pixel is inside when its centre is; the box stays within the
// framebuffer and is empty (zero width or height) when nothing of the clip is on it.
glm::ivec4 ScissorBox(glm::vec2 clipMin, glm::vec2 clipMax, glm::ivec2 screen, glm::ivec2 framebuffer);

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;     // drawn this frame or copied from the cached layer
    int particles = 0;
    int uiQuads = 0;
    int glyphs = 0;
    int triangles = 0;  // every one drawn: meshes, particles and UI
    int uiItems = 0;    // the UI items of the list, drawn or not
    int cachedMeshes = 0;  // of `meshes`, those that came from the cached layer of the world
};

class GlRenderer final : public engine::Renderer {
public:
    // Builds the shaders and meshes in the current context; nullptr with `error` set when
    // a shader does not build. The particle and rounded UI programs are built at their first
    // use instead (one that fails then is logged once, and what it draws is left out).
    // `fonts` may be null (no text is drawn) and must outlive this.
    static std::unique_ptr<GlRenderer> Create(GlslDialect dialect, FontLibrary* fonts, std::string& error);
    ~GlRenderer() override;

    void Draw(const engine::DrawList& list) override;
    // The cached layer of the world (on unless IDLEPARK_WORLD_CACHE=off): the opaque meshes
    // that stand still are drawn once (into the window, then copied out to an offscreen
    // target), and that copy comes back in place of the clear. Off, every mesh is drawn every frame: the reference the layer's frames equal.
    void SetWorldCache(bool on);
    const RenderStats& lastFrame() const { return stats_; }

    // Readies one more of the programs for its first draw, with a draw of it that covers no
    // pixel: a software rasteriser (llvmpipe) compiles code per program at its first draw, so
    // the first frame need not wait for that. False when none was left. For time the app
    // would otherwise spend waiting before its first frame.
    bool PrepareNextProgram();

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace platform
