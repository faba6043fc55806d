// The UI pass: the list's quads and text in list order (later on top), in screen pixels with
// premultiplied alpha. Consecutive items of one texture and one clip share a draw call; a clip
// is the scissor box; plain colour quads have programs that sample nothing.
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/FontFace.h"
#include "platform/FontLibrary.h"
#include "platform/GlRenderer_local.h"
#include "platform/TextLayout.h"

namespace platform {

void GlRenderer::Impl::DrawUi(const engine::DrawList& list, RenderStats& stats) {
    uiVertexData.clear();
    uiBatches.clear();
    stats.uiItems = int(list.ui.size());
    const glm::ivec2 screen(list.screenWidth, list.screenHeight);
    // The viewport is the list's screen: the engine's screen size is the drawable size.
    const glm::ivec2 framebuffer = screen;
    for (const engine::UiItem& item : list.ui) {
        bool quad = item.kind == engine::UiItem::Kind::Quad;
        uiClipped = quad ? item.quad.clipped : item.text.clipped;
        if (uiClipped)
            uiScissor = quad ? ScissorBox(item.quad.clipMin, item.quad.clipMax, screen, framebuffer)
                             : ScissorBox(item.text.clipMin, item.text.clipMax, screen, framebuffer);
        if (uiClipped && (uiScissor.z <= 0 || uiScissor.w <= 0)) continue;  // nothing of it shows
        if (quad) AddQuad(item.quad, stats);
        else AddText(item.text, stats);
    }
    if (uiVertexData.empty()) return;
    stats.triangles += int(uiVertexData.size() / 3);
    Stream(uiVertices, uiCapacity, uiVertexData.data(), uiVertexData.size() * sizeof(UiVertex));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glm::mat4 projection = glm::ortho(0.0f, float(list.screenWidth), 0.0f, float(list.screenHeight), -1.0f, 1.0f);
    // The rounded program only where a batch needs it (it is built at its first use).
    const GlProgram* rounded = nullptr;
    for (const UiBatch& batch : uiBatches) {
        if (batch.texture || !batch.rounded) continue;
        rounded = uiRoundedProgram.Get(dialect);
        break;
    }
    for (const GlProgram* program : std::array<const GlProgram*, 3>{&uiPlainProgram, rounded, &uiPictureProgram}) {
        if (!program) continue;
        program->Use();
        glUniformMatrix4fv(program->Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    }
    glUniform1i(uiPictureProgram.Uniform("uTexture"), 0);
    const GLint coverageUniform = uiPictureProgram.Uniform("uCoverage");
    bool coverage = false;
    glUniform1i(coverageUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    // The scissor state is switched only where the clip changes between batches, the program
    // and texture only where they change.
    bool scissorOn = false;
    glm::ivec4 scissor{-1};
    const GlProgram* program = &uiPictureProgram;
    GLuint texture = 0;
    for (const UiBatch& batch : uiBatches) {
        if (batch.clipped != scissorOn) {
            scissorOn = batch.clipped;
            if (scissorOn) glEnable(GL_SCISSOR_TEST);
            else glDisable(GL_SCISSOR_TEST);
        }
        if (batch.clipped && batch.scissor != scissor) {
            scissor = batch.scissor;
            glScissor(scissor.x, scissor.y, scissor.z, scissor.w);
        }
        const GlProgram* wanted = batch.texture ? &uiPictureProgram : batch.rounded ? rounded : &uiPlainProgram;
        if (!wanted) continue;  // the rounded program did not build (said once)
        if (wanted != program) {
            program = wanted;
            program->Use();
        }
        if (batch.texture && batch.texture != texture) {
            texture = batch.texture;
            glBindTexture(GL_TEXTURE_2D, texture);
            if (batch.coverage != coverage) {
                coverage = batch.coverage;
                glUniform1i(coverageUniform, coverage ? 1 : 0);
            }
        }
        glDrawArrays(GL_TRIANGLES, GLint(batch.first), GLsizei(batch.count));
        ++stats.drawCalls;
    }
    if (scissorOn) glDisable(GL_SCISSOR_TEST);  // the next frame's clear covers the whole window
    glBindVertexArray(0);
}

void GlRenderer::Impl::AddQuad(const engine::UiQuad& q, RenderStats& stats) {
    float fill = std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (q.size.x <= 0 || q.size.y <= 0 || q.color.a <= 0 || fill <= 0) return;
    GLuint texture = q.picture.empty() ? 0 : pictures.Texture(q.picture, q.size);
    bool plain = texture == 0;

    glm::vec2 pivot = q.min + q.size * q.pivot;
    glm::vec2 lo = -q.size * q.pivot;                   // corners relative to the pivot
    glm::vec2 hi = lo + glm::vec2(q.size.x * fill, q.size.y);
    float angle = glm::radians(q.rotation);
    float c = std::cos(angle), s = std::sin(angle);
    auto place = [&](glm::vec2 p) { return pivot + glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y); };
    std::array<glm::vec2, 4> local = {glm::vec2{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    std::array<glm::vec2, 4> corners, centred;
    glm::vec2 toCentre = q.size * q.pivot - 0.5f * q.size;
    for (size_t i = 0; i < 4; ++i) {
        corners[i] = place(local[i]);
        centred[i] = local[i] + toCentre;
    }
    // Texture rows run top to bottom; the fill cuts the picture, it does not squeeze it.
    std::array<glm::vec2, 4> uvs = {glm::vec2{0, 1}, {fill, 1}, {fill, 0}, {0, 0}};
    float radius = plain && q.picture.empty() ? std::min({q.cornerRadius, 0.5f * q.size.x, 0.5f * q.size.y}) : 0.0f;
    AddUiQuad(texture, false, corners, uvs, centred, Premultiplied(q.color), {0.5f * q.size.x, 0.5f * q.size.y, std::max(0.0f, radius)});
    ++stats.uiQuads;
}

void GlRenderer::Impl::AddText(const engine::UiText& text, RenderStats& stats) {
    if (!fonts || text.text.empty() || text.color.a <= 0) return;
    FontFace* face = fonts->Face(text.fontSize, text.bold);
    if (!face) return;
    glm::vec4 color = Premultiplied(text.color);
    const std::array<glm::vec2, 4> noLocal{};
    for (const PlacedGlyph& placed : textLayout.LayOut(text, *face)) {
        const GlyphAtlas::Glyph& g = glyphs.Get(*face, text.bold, placed.code);
        if (!g.texture) continue;
        float left = placed.penTopLeft.x + g.offsetX, top = placed.penTopLeft.y;
        float right = left + g.size.x, bottom = top - g.size.y;
        AddUiQuad(g.texture, true, {glm::vec2{left, bottom}, {right, bottom}, {right, top}, {left, top}},
                  {glm::vec2{g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}}, noLocal, color,
                  glm::vec3(0));
        ++stats.glyphs;
    }
}

void GlRenderer::Impl::AddUiQuad(GLuint texture, bool coverage, const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                                 const std::array<glm::vec2, 4>& locals, glm::vec4 color, glm::vec3 shape) {
    bool sameClip = !uiBatches.empty() && uiBatches.back().clipped == uiClipped && (!uiClipped || uiBatches.back().scissor == uiScissor);
    if (!sameClip || uiBatches.back().texture != texture) uiBatches.push_back({texture, coverage, false, uiVertexData.size(), 0, uiClipped, uiScissor});
    // A square quad among rounded ones comes out the same from the rounded program.
    if (shape.z > 0) uiBatches.back().rounded = true;
    // Corners in order bottom-left, bottom-right, top-right, top-left; two triangles.
    for (int i : {0, 1, 2, 0, 2, 3}) uiVertexData.push_back({corners[size_t(i)], uvs[size_t(i)], color, locals[size_t(i)], shape});
    uiBatches.back().count += 6;
}

glm::ivec4 ScissorBox(glm::vec2 clipMin, glm::vec2 clipMax, glm::ivec2 screen, glm::ivec2 framebuffer) {
    glm::vec2 scale(screen.x > 0 ? float(framebuffer.x) / float(screen.x) : 1.0f, screen.y > 0 ? float(framebuffer.y) / float(screen.y) : 1.0f);
    // Pixel i is kept when its centre i + 0.5 lies in [min, max): i from ceil(min - 0.5) up to,
    // not including, ceil(max - 0.5). Two clips that share an edge share no pixel.
    glm::ivec2 lo = glm::ivec2(glm::ceil(clipMin * scale - 0.5f));
    glm::ivec2 hi = glm::ivec2(glm::ceil(clipMax * scale - 0.5f));
    lo = glm::clamp(lo, glm::ivec2(0), framebuffer);
    hi = glm::clamp(hi, lo, framebuffer);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace platform
