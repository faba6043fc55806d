/*
 * Keeps one set of screen objects for ads, built on the first show and then switched on and off.
 * Showing stores the caller's callbacks and texts before activating the panel or strip; hiding
 * drops the callbacks and deactivates it. The buttons are wired once, at build time, to listeners
 * that look up the stored callback when clicked, so the same objects serve one ad after another.
 * The full-screen panel and the banner are independent and can be up together.
 */
#include "sdk/ads/AdOverlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sdk::ads::detail {
namespace {

using engine::GameObject;
using engine::RectTransform;

// An empty root is what makes Ensure build again. The callbacks belong to the ad now shown:
// replaced by each show, cleared by each hide.
struct Objects {
    engine::Ref<GameObject> root;
    engine::Ref<GameObject> fullscreen;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> details;
    engine::Ref<engine::Text> countdown;
    engine::Ref<GameObject> banner;
    engine::Ref<engine::Text> bannerLabel;
    std::function<void()> onClose, onBody, onBanner;
};

Objects& O() {
    static Objects objects;
    return objects;
}

// The cast is unchecked, so the object must have a RectTransform; those passed here come from
// Place.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A child placed by its anchors, pivot, position and size, in canvas units.
GameObject* Place(GameObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                  glm::vec2 position, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, parent->transform(), true);
    RectTransform* r = Rect(go);
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return go;
}

engine::Text* AddText(GameObject* go, int fontSize, bool bold, engine::Color color) {
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->bold = bold;
    text->color = color;
    // Labels let taps through, so the cross does not block the Close button it covers, nor the
    // banner's label the strip.
    text->raycastTarget = false;
    return text;
}

// A copy runs: the handler may hide the overlay, which drops the one held.
void Run(std::function<void()> fn) {
    if (fn) fn();
}

// Creates everything hidden; called by Ensure when there is no root. The texts stay blank apart
// from the cross, as the show calls fill them in.
void Build() {
    Objects& o = O();
    GameObject* root = GameObject::Create("AdOverlay", nullptr, true);
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortOrder = AdOverlay::kSortOrder;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    o.root = root;

    // The full-screen ad: a dark panel that swallows every tap, a bright card with the marking.
    GameObject* full = Place(root, "Fullscreen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* shade = full->AddComponent<engine::Image>();
    shade->color = {0.06f, 0.07f, 0.12f, 0.96f};
    // The listener captures nothing and reads onBody at click time, so it need not be rewired for
    // each ad.
    full->AddComponent<engine::Button>()->onClick.AddListener([] { Run(O().onBody); });
    GameObject* card = Place(full, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {440, 520});
    auto* cardImage = card->AddComponent<engine::Image>();
    cardImage->color = {0.98f, 0.84f, 0.22f, 1};
    cardImage->cornerRadius = 28;
    // A tap on the card goes to the panel behind it and so counts as a click on the ad's body.
    cardImage->raycastTarget = false;
    GameObject* title = Place(full, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {420, 150});
    o.title = AddText(title, 40, true, {0.12f, 0.1f, 0.08f, 1});
    GameObject* details = Place(full, "Details", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {400, 90});
    o.details = AddText(details, 20, false, {0.2f, 0.18f, 0.14f, 1});
    GameObject* countdown = Place(full, "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {400, 120});
    o.countdown = AddText(countdown, 34, true, {0.7f, 0.12f, 0.2f, 1});
    // Anchor and pivot are both the top right corner, so the offset of -20, -20 leaves the 84-unit
    // square 20 units inside both edges. The corner radius of 42 is half its side, which makes it
    // round.
    GameObject* close = Place(full, "Close", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {84, 84});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->color = {1, 1, 1, 1};
    closeImage->cornerRadius = 42;
    close->AddComponent<engine::Button>()->onClick.AddListener([] { Run(O().onClose); });
    GameObject* cross = Place(close, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddText(cross, 48, true, {0.1f, 0.1f, 0.1f, 1})->text = "×";
    // Hidden until asked for: a build started by ShowBanner must not bring up the panel too.
    full->SetActive(false);
    o.fullscreen = full;

    // The banner strip.
    GameObject* banner = Place(root, "Banner", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {320, 50});
    auto* strip = banner->AddComponent<engine::Image>();
    strip->color = {0.2f, 0.55f, 0.95f, 1};
    banner->AddComponent<engine::Button>()->onClick.AddListener([] { Run(O().onBanner); });
    GameObject* label = Place(banner, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    o.bannerLabel = AddText(label, 18, true, {1, 1, 1, 1});
    banner->SetActive(false);
    o.banner = banner;
}

Objects& Ensure() {
    if (!O().root) Build();
    return O();
}

}  // namespace

// Does nothing without an engine, as there is nowhere to build. A second call while the panel is
// up replaces the texts and both callbacks.
void AdOverlay::ShowFullscreen(const std::string& title, const std::string& details, std::function<void()> onClose,
                               std::function<void()> onBody) {
    if (!engine::Engine::CurrentOrNull()) return;
    Objects& o = Ensure();
    o.onClose = std::move(onClose);
    o.onBody = std::move(onBody);
    o.title->text = title;
    o.details->text = details;
    // Clears what the last ad left here; the text comes with the next SetCountdown.
    o.countdown->text = "";
    o.fullscreen->SetActive(true);
}

// Never builds: before the first show there is no countdown object and the text is dropped.
void AdOverlay::SetCountdown(const std::string& text) {
    if (O().countdown) O().countdown->text = text;
}

// May be called at any time, even before the first show. Clearing the callbacks also releases
// whatever they captured.
void AdOverlay::HideFullscreen() {
    Objects& o = O();
    o.onClose = {};
    o.onBody = {};
    if (o.fullscreen) o.fullscreen->SetActive(false);
}

// There is one strip, so a second call moves, resizes and relabels it and takes over its click
// callback.
void AdOverlay::ShowBanner(const AdSize& size, AdPosition position, const std::string& label, std::function<void()> onClick) {
    if (!engine::Engine::CurrentOrNull()) return;
    Objects& o = Ensure();
    o.onBanner = std::move(onClick);
    // Anchor and pivot at the same point of the screen and of the strip.
    glm::vec2 at{0.5f, 1};
    switch (position) {
        case AdPosition::Top: at = {0.5f, 1}; break;
        case AdPosition::Bottom: at = {0.5f, 0}; break;
        case AdPosition::TopLeft: at = {0, 1}; break;
        case AdPosition::TopRight: at = {1, 1}; break;
        case AdPosition::BottomLeft: at = {0, 0}; break;
        case AdPosition::BottomRight: at = {1, 0}; break;
        case AdPosition::Center: at = {0.5f, 0.5f}; break;
    }
    RectTransform* r = Rect(o.banner.Get());
    // A smart strip is anchored from the left edge to the right, so its width delta is 0 and
    // size.width, which is -1 for SmartBanner, is not used. At the bottom this gives anchors 0, 0
    // and 1, 0 with a height of 50.
    if (size.smart) {
        r->anchorMin = {0, at.y};
        r->anchorMax = {1, at.y};
        r->sizeDelta = {0, float(size.height)};
    } else {
        r->anchorMin = at;
        r->anchorMax = at;
        r->sizeDelta = {float(size.width), float(size.height)};
    }
    // With the pivot at the anchor point the strip grows inward from its edge: a 300 by 250 banner
    // at BottomRight has pivot 1, 0 and extends left and up from that corner.
    r->pivot = at;
    r->anchoredPosition = {0, 0};
    o.bannerLabel->text = label;
    o.banner->SetActive(true);
}

void AdOverlay::HideBanner() {
    Objects& o = O();
    o.onBanner = {};
    if (o.banner) o.banner->SetActive(false);
}

}  // namespace sdk::ads::detail
