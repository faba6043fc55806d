// The cached layer of the world's target (WorldCache.h decides what is in the layer): a
// framebuffer of the window's own colour and depth formats, made when the world first stands
// still, and the copies of the window into it and back, mirrored both ways.
#include "platform/GlRenderer_local.h"

namespace platform {
namespace {

bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

bool HasGlExtension(const char* name) {
#ifdef __EMSCRIPTEN__
    (void)name;
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

// The window's attachment format, as bits per component (0 when it has none).
GLint WindowBits(GLenum attachment, GLenum component) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE) return 0;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, component, &bits);
    return bits;
}

}  // namespace

bool GlRenderer::Impl::MakeCacheTarget(glm::ivec2 size) {
    if (cacheTarget.framebuffer && cacheTarget.size == size) return true;
    DestroyCacheTarget();
    while (glGetError() != GL_NO_ERROR) {
    }
    // The formats of the window's own buffers: a blit copies depth only between equal formats,
    // and colour of the same bits a component comes back from the copy unchanged.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    constexpr GLenum kBackLeft = 0x0402;  // GL_BACK_LEFT, the desktop's name of the back buffer
    const GLenum colorAttachment = IsDesktopGl() ? kBackLeft : GL_BACK;
    GLint red = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    GLint green = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    GLint blue = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
    GLint alpha = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    GLint depthBits = WindowBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    GLint stencilBits = WindowBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    GLint depthType = GL_NONE;
    if (depthBits) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &depthType);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    struct Format {
        GLint internal;
        GLenum format, type;
        bool immutable = false;  // made with glTexStorage2D
    };
    Format color{}, depth{};
    // Eight bits a component in the byte order of most windows' buffers (blue first), which a
    // driver copies back into the window without converting (Mesa: a memcpy, where another
    // order is a shader pass; the copy in, from a window without alpha, is one either way).
    // The window's alpha, if it has one, is never read: blending takes the source's.
    constexpr GLenum kBgra = 0x80E1;  // GL_BGRA, GL_BGRA_EXT in OpenGL ES
    const bool bgra = IsDesktopGl() || HasGlExtension("GL_EXT_texture_format_BGRA8888");
    if (red == 8 && green == 8 && blue == 8)
        color = bgra ? Format{IsDesktopGl() ? GLint(GL_RGBA) : GLint(kBgra), kBgra, GL_UNSIGNED_BYTE}
                     : Format{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true};
    else if (red == 5 && green == 6 && blue == 5 && alpha == 0) color = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
    constexpr GLint kDepthComponent32 = 0x81A7;  // GL_DEPTH_COMPONENT32 (OES_depth32 in OpenGL ES)
    if (stencilBits == 0 && depthBits == 16) depth = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, !IsDesktopGl()};
    else if (stencilBits == 0 && depthBits == 24) depth = {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, !IsDesktopGl()};
    else if (stencilBits == 8 && depthBits == 24) depth = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, !IsDesktopGl()};
    else if (stencilBits == 0 && depthBits == 32 && depthType == GL_FLOAT) depth = {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, !IsDesktopGl()};
    else if (stencilBits == 8 && depthBits == 32 && depthType == GL_FLOAT)
        depth = {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, !IsDesktopGl()};
    else if (stencilBits == 0 && depthBits == 32) depth = {kDepthComponent32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, !IsDesktopGl()};
    // A multisampled window would be resolved on the way out and refuse the way back.
    bool matched = color.internal && depth.internal && samples == 0;
    if (matched) {
        auto makeTexture = [&](const Format& f) {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // OpenGL ES takes sized depth formats only as immutable storage.
            if (f.immutable) glTexStorage2D(GL_TEXTURE_2D, 1, GLenum(f.internal), size.x, size.y);
            else glTexImage2D(GL_TEXTURE_2D, 0, f.internal, size.x, size.y, 0, f.format, f.type, nullptr);
            return texture;
        };
        cacheTarget.color = makeTexture(color);
        cacheTarget.depth = makeTexture(depth);
        glBindTexture(GL_TEXTURE_2D, 0);
        cacheTarget.size = size;
        glGenFramebuffers(1, &cacheTarget.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, cacheTarget.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cacheTarget.color, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, cacheTarget.depth, 0);
        matched = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A trial copy of the window, which the frame then draws anew: the driver is the
        // judge of whether the formats match.
        if (matched) CopyLayer(0, cacheTarget.framebuffer);
        matched = matched && glGetError() == GL_NO_ERROR;
    }
    if (!matched) {
        DestroyCacheTarget();
        worldCacheUnusable = true;
    }
    return matched;
}

void GlRenderer::Impl::DestroyCacheTarget() {
    if (cacheTarget.framebuffer) glDeleteFramebuffers(1, &cacheTarget.framebuffer);
    GLuint textures[] = {cacheTarget.color, cacheTarget.depth};
    if (cacheTarget.color || cacheTarget.depth) glDeleteTextures(2, textures);
    cacheTarget = {};
}

void GlRenderer::Impl::CopyLayer(GLuint fromFramebuffer, GLuint toFramebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fromFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toFramebuffer);
    const glm::ivec2 s = cacheTarget.size;
    glBlitFramebuffer(0, 0, s.x, s.y, 0, s.y, s.x, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
