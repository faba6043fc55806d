/*
 * Gives a UI test a running engine and short calls that build its scene as a tree: a root canvas
 * first, then rects and pictures parented below it. The builders only store layout values. Those
 * become screen positions when a layout pass runs, which Refresh asks for directly, while Frame
 * ticks the whole engine.
 */
#pragma once
// A headless engine with a 540 x 960 screen and helpers to build canvases and widgets.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

class UiTestWorld : public ::testing::Test {
protected:
    engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create(name, nullptr, true);
        go->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        return go;
    }

    // The cast is unchecked, so go must have been created with the rect flag set, as the three
    // builders do.
    static engine::RectTransform* RT(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

    // A centre-anchored rect at `pos` (from the parent's centre) of `size`, with an Image.
    engine::GameObject* MakeImage(engine::GameObject* parent, const std::string& name, glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform(), true);
        RT(go)->anchoredPosition = pos;
        RT(go)->sizeDelta = size;
        go->AddComponent<engine::Image>();
        return go;
    }

    engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform(), true);
        RT(go)->anchoredPosition = pos;
        RT(go)->sizeDelta = size;
        return go;
    }

    void Refresh() { engine::Canvas::ForceUpdateCanvases(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60.0f);
    }

    // GoogleTest builds a new fixture object for each test, so no scene objects carry over.
    engine::Engine engine;
};
