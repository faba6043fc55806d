// The renderer's frame and its public calls: the world when the list has a camera (else a
// black clear), then the UI on top. The passes, the programs and the cached layer of the world
// are in the files GlRenderer_local.h names.
#include "platform/GlRenderer.h"

#include <cstdlib>
#include <cstring>

#include "platform/GlRenderer_local.h"

namespace platform {

std::unique_ptr<GlRenderer> GlRenderer::Create(GlslDialect dialect, FontLibrary* fonts, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->fonts = fonts;
    const char* cache = std::getenv("IDLEPARK_WORLD_CACHE");
    impl->worldCacheOn = !(cache && std::strcmp(cache, "off") == 0);
    if (!impl->Build(dialect, error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, because destroying the unique_ptr needs its full type.
GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(const engine::DrawList& list) {
    stats_ = {};
    impl_->glyphs.BeginFrame();
    glViewport(0, 0, list.screenWidth, list.screenHeight);
    glDepthMask(GL_TRUE);
    if (list.hasCamera) {
        impl_->DrawWorld(list, stats_);
    } else {
        glClearColor(0, 0, 0, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    impl_->DrawUi(list, stats_);
    impl_->pictures.EndFrame();
}

void GlRenderer::SetWorldCache(bool on) {
    impl_->worldCacheOn = on;
    impl_->worldCache.Reset();
    if (!on) impl_->DestroyCacheTarget();
}

bool GlRenderer::PrepareNextProgram() { return impl_->PrepareNextProgram(); }

}  // namespace platform
