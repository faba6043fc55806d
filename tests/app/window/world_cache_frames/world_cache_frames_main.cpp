// Draws a scripted run of frames twice, with the cached layer of the world and without it (the
// reference), in one window, and counts the pixels in which each pair differs. For the window
// test world_cache_window.cpp, which runs it under Xvfb:
//
//   world_cache_frames            (IDLEPARK_GL=es3 for OpenGL ES)
//
// Prints the window's alpha bits ("alpha bits A"), one line a frame, "frame N: M meshes, C
// cached, D pixels differ, T not opaque" (T: pixels of the frame drawn with the layer whose alpha
// in the window's buffer is not full, which a compositor would show the desktop through), a line
// when the window is resized, and at the end "frames F, from the layer L, differing D"; exits 0
// when no pixel of any frame differs or is translucent, 1 when one does, 2 when no window or
// renderer could be made.
//
// The script: a still park of boxes, spheres, cylinders, capsules and cones on a ground
// plane, some mirrored, with fog; animals that walk every frame; a mesh that changes colour
// for a few frames, then one that moves once; translucent meshes (one of them moving) and
// particles; UI quads; a camera that pans and stops; the light and clear colour changing
// once; a resize of the window.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawList.h"
#include "platform/GlApi.h"
#include "platform/GlRenderer.h"
#include "platform/Window.h"

namespace {

constexpr int kFrames = 120;
constexpr int kResizeAt = 90;

engine::DrawList Frame(int n, glm::ivec2 screen) {
    engine::DrawList list;
    list.screenWidth = screen.x;
    list.screenHeight = screen.y;
    list.hasCamera = true;
    engine::CameraSetup& camera = list.camera;
    // Pans along x over frames 40..49, then stands still.
    float pan = 0.3f * float(std::clamp(n - 40, 0, 10));
    camera.position = {pan, 14.0f, -18.0f};
    camera.view = glm::lookAt(camera.position, glm::vec3(pan, 0, 4), glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(50.0f), float(screen.x) / float(screen.y), 0.3f, 200.0f);
    camera.fog = true;
    camera.fogStart = 20;
    camera.fogEnd = 45;
    if (n >= 70) camera.lightDirection = {-0.2f, -1.0f, -0.5f};
    if (n >= 75) camera.clearColor = {0.6f, 0.7f, 0.9f, 1.0f};

    auto add = [&](engine::PrimitiveMesh mesh, glm::mat4 model, engine::Color color) { list.meshes.push_back({mesh, model, color}); };
    add(engine::PrimitiveMesh::Plane, glm::scale(glm::mat4(1.0f), {4, 1, 6}), {0.4f, 0.7f, 0.3f, 1});
    const engine::PrimitiveMesh kinds[] = {engine::PrimitiveMesh::Box, engine::PrimitiveMesh::Sphere, engine::PrimitiveMesh::Cylinder,
                                           engine::PrimitiveMesh::Capsule, engine::PrimitiveMesh::Cone};
    for (int i = 0; i < 240; ++i) {
        float x = -18.0f + 1.5f * float(i % 24) + 0.37f * float(i % 7);
        float z = -8.0f + 2.2f * float(i / 24) + 0.23f * float(i % 5);
        glm::mat4 model = glm::translate(glm::mat4(1.0f), {x, 0.5f + 0.1f * float(i % 3), z});
        model = glm::rotate(model, 0.4f * float(i), glm::vec3(0, 1, 0));
        glm::vec3 scale(0.4f + 0.05f * float(i % 4), 0.5f + 0.1f * float(i % 6), 0.4f);
        if (i % 11 == 0) scale.x = -scale.x;  // mirrored: the faces wind the other way
        model = glm::scale(model, scale);
        engine::Color color{0.3f + 0.02f * float(i % 30), 0.5f, 0.8f - 0.02f * float(i % 20), 1};
        if (i == 50 && n >= 20 && n < 26) color.g = n % 2 ? 0.2f : 0.9f;  // blinks, then rests
        if (i == 60 && n >= 30) model = glm::translate(model, {0, 0.5f, 0});  // moves once
        add(kinds[i % 5], model, color);
    }
    for (int a = 0; a < 3; ++a) {  // animals walking every frame
        float t = 0.05f * float(n) + float(a);
        glm::mat4 body = glm::translate(glm::mat4(1.0f), {-4.0f + 4.0f * float(a) + std::sin(t) * 2.0f, 0.6f, 2.0f + std::cos(t) * 2.0f});
        add(engine::PrimitiveMesh::Capsule, glm::scale(body, {0.5f, 0.4f, 0.8f}), {0.9f, 0.6f, 0.2f, 1});
        add(engine::PrimitiveMesh::Sphere, glm::scale(glm::translate(body, {0, 0.4f, 0.5f}), glm::vec3(0.35f)), {0.95f, 0.7f, 0.3f, 1});
    }
    add(engine::PrimitiveMesh::Box, glm::scale(glm::translate(glm::mat4(1.0f), {2, 1.2f, -2}), glm::vec3(2.5f)), {0.2f, 0.5f, 0.9f, 0.5f});
    add(engine::PrimitiveMesh::Sphere, glm::translate(glm::mat4(1.0f), {-3.0f + 0.05f * float(n), 1.5f, 0}), {1.0f, 0.9f, 0.9f, 0.4f});
    for (int p = 0; p < 12; ++p)
        list.particles.push_back({glm::vec3(-2.0f + 0.4f * float(p), 1.0f + 0.03f * float((n + 5 * p) % 40), 1.0f), 0.3f, {1, 1, 0.6f, 0.7f}});

    engine::UiItem panel;
    panel.quad.min = {20, 20};
    panel.quad.size = {float(screen.x) - 40, 120};
    panel.quad.color = {1, 1, 1, 0.85f};
    panel.quad.cornerRadius = 16;
    list.ui.push_back(panel);
    engine::UiItem badge;
    badge.quad.min = {40.0f + float(n % 50), float(screen.y) - 90};
    badge.quad.size = {60, 60};
    badge.quad.color = {0.9f, 0.3f, 0.4f, 1};
    list.ui.push_back(badge);
    return list;
}

size_t DifferingPixels(const platform::Image& a, const platform::Image& b) {
    if (a.width != b.width || a.height != b.height) return size_t(a.width) * size_t(a.height);
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        differ += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return differ;
}

// The pixels of the window's back buffer whose alpha is not full (none without alpha bits).
size_t TranslucentPixels(glm::ivec2 size) {
    std::vector<std::uint8_t> rgba(size_t(size.x) * size_t(size.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    size_t translucent = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) translucent += rgba[i] != 255;
    return translucent;
}

}  // namespace

int main() {
    platform::WindowConfig config;
    config.title = "world cache frames";
    config.vsync = false;
    config.multisample = false;
    platform::Window::OpenResult opened = platform::Window::Open(config);
    if (!opened) {
        std::fprintf(stderr, "world_cache_frames: %s\n", opened.error.c_str());
        return 2;
    }
    platform::Window& window = *opened.window;
    std::string error;
    std::unique_ptr<platform::GlRenderer> reference = platform::GlRenderer::Create(window.dialect(), nullptr, error);
    std::unique_ptr<platform::GlRenderer> cached = reference ? platform::GlRenderer::Create(window.dialect(), nullptr, error) : nullptr;
    if (!cached) {
        std::fprintf(stderr, "world_cache_frames: %s\n", error.c_str());
        return 2;
    }
    reference->SetWorldCache(false);
    cached->SetWorldCache(true);
    std::printf("%s\n", window.description().c_str());
    int alphaBits = 0;
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alphaBits);
    std::printf("alpha bits %d\n", alphaBits);

    int fromLayer = 0, differing = 0;
    for (int n = 0; n < kFrames; ++n) {
        if (n == kResizeAt) {
            SDL_SetWindowSize(window.handle(), 480, 800);
            // The X server answers in its own time: wait for the drawable to take the size.
            for (int tries = 0; tries < 200 && window.drawableSize() != glm::ivec2(480, 800); ++tries) {
                SDL_PumpEvents();
                SDL_Delay(5);
            }
            std::printf("resized to %dx%d\n", window.drawableSize().x, window.drawableSize().y);
        }
        engine::DrawList list = Frame(n, window.drawableSize());
        reference->Draw(list);
        platform::Image expected = window.ReadFrame();
        cached->Draw(list);
        platform::Image drawn = window.ReadFrame();
        size_t translucent = TranslucentPixels(window.drawableSize());
        window.Present();
        size_t differ = DifferingPixels(expected, drawn);
        const platform::RenderStats& stats = cached->lastFrame();
        std::printf("frame %d: %d meshes, %d cached, %zu pixels differ, %zu not opaque\n", n, stats.meshes, stats.cachedMeshes, differ,
                    translucent);
        fromLayer += stats.cachedMeshes > 0;
        differing += differ > 0 || translucent > 0;
    }
    std::printf("frames %d, from the layer %d, differing %d\n", kFrames, fromLayer, differing);
    return differing == 0 ? 0 : 1;
}
