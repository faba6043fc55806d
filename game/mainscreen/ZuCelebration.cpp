/*
 * Puts up a card with a title, a name and a picture, then takes it away again. The static entry
 * points look up the texts and picture, find the component in the scene and call Celebrate, which
 * resets the card and starts its tweens. Update counts the time down, Skip starts the fade, and
 * the fade's completion calls Hide. A non-empty shown_ means the card is up, its fade included;
 * fading_ keeps a second fade from starting.
 */
#include "mainscreen/ZuCelebration.h"

#include <cmath>

#include <glm/glm.hpp>

#include "data/CharacterSpec.h"
#include "data/GroundInfo.h"
#include "data/SpecManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sound/SoundManager.h"
#include "text/Messages.h"
#include "world/ZuRes.h"

IDLEPARK_REGISTER_COMPONENT(ZuCelebration, engine::Behaviour) {
    t.Field("_banner", &ZuCelebration::_banner);
    t.Field("_txtTitle", &ZuCelebration::_txtTitle);
    t.Field("_txtName", &ZuCelebration::_txtName);
    t.Field("_imgPicture", &ZuCelebration::_imgPicture);
    t.Field("_sparkles", &ZuCelebration::_sparkles);
    t.Field("_showSeconds", &ZuCelebration::_showSeconds);
    t.Field("_fadeSeconds", &ZuCelebration::_fadeSeconds);
    t.Field("_burstRadius", &ZuCelebration::_burstRadius);
}

namespace {

constexpr float kPopSeconds = 0.45f;
constexpr float kBurstSeconds = 0.8f;
constexpr float kBurstFlatten = 0.55f;  // the burst is an ellipse, as wide as the banner is

engine::CanvasGroup* GroupOf(engine::GameObject& go) {
    engine::CanvasGroup* group = go.GetComponent<engine::CanvasGroup>();
    return group ? group : go.AddComponent<engine::CanvasGroup>();
}

}  // namespace

ZuCelebration* ZuCelebration::Current() { return engine::FindObjectOfType<ZuCelebration>(); }

void ZuCelebration::HabitatComplete(int stage) {
    // Stages count from 0 here and ground specs from 1: stage 0 reads spec 1.
    auto g = SpecManager::GetGroundSpec(stage + 1);
    const std::string name = g ? g->GName : std::string{};
    engine::Debug::Log("Celebration: habitat complete: " + name);
    ZuCelebration* c = Current();
    // Without the component in the scene the log entry above is still written, but there is
    // neither card nor sound.
    if (!c) return;
    const StageInfo* info = ZuRes::Instance()->GetStageResourceInfo(stage);
    c->Celebrate(Messages::Text(Message::HabitatComplete), name, info ? info->_ground : std::string{}, true);
    if (Qo::SoundManager* sound = Qo::SoundManager::Instance()) sound->PlaySFX(kFanfare, false);
}

void ZuCelebration::AnimalHatched(int rno, int chaIdx) {
    auto spec = SpecManager::GetCharacterSpec(rno, chaIdx);
    const std::string name = spec ? spec->Name : std::string{};
    engine::Debug::Log("Celebration: hatched: " + name);
    ZuCelebration* c = Current();
    if (!c) return;
    std::string picture;
    if (const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(rno)) {
        if (chaIdx >= 0 && chaIdx < int(info->_allAnimal.size())) picture = info->_allAnimal[size_t(chaIdx)];
        // An index outside the list, or an empty entry in it, falls back to the animal's icon; if
        // that is empty too, Celebrate hides the picture.
        if (picture.empty()) picture = info->_animalIcon;
    }
    c->Celebrate(Messages::Text(Message::AnimalHatched), name, picture, false);
}

void ZuCelebration::Awake() {
    if (!_banner) return;
    engine::CanvasGroup* group = GroupOf(*_banner->gameObject());
    group->blocksRaycasts = false;
    group->interactable = false;
}

void ZuCelebration::Start() {
    // Celebrate may have run before Start; hiding without this test would take that banner away at
    // once.
    if (shown_.empty()) Hide();
}

void ZuCelebration::Celebrate(const std::string& title, const std::string& name, const std::string& picture, bool burst) {
    if (!_banner) return;
    // shown_ doubles as the "card is up" flag, so an empty name is replaced by the title;
    // otherwise Update would never count the card down.
    shown_ = name.empty() ? title : name;
    left_ = _showSeconds;
    fading_ = false;
    shownFrame_ = engine::Time::frameCount();
    // A fade left over from the previous banner would go on lowering the alpha and then call Hide
    // on this one.
    fade_.Kill();
    if (_txtTitle) _txtTitle->text = title;
    if (_txtName) _txtName->text = name;
    if (_imgPicture) {
        _imgPicture->sprite = picture;
        _imgPicture->gameObject()->SetActive(!picture.empty());
    }
    engine::GameObject* banner = _banner->gameObject();
    banner->SetActive(true);
    GroupOf(*banner)->alpha = 1;
    engine::Transform* t = _banner.Get();
    engine::DOKill(t);
    t->localScale = glm::vec3(0.6f);
    engine::DOScale(t, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack).SetUnscaledTime();
    // Sparkles still flying from an earlier burst are cleared first, so a banner without a burst
    // does not inherit them.
    for (const auto& s : _sparkles)
        if (s) s->gameObject()->SetActive(false);
    if (burst) Burst();
}

void ZuCelebration::Burst() {
    const int n = int(_sparkles.size());
    for (int i = 0; i < n; ++i) {
        engine::RectTransform* s = _sparkles[size_t(i)].Get();
        if (!s) continue;
        engine::DOKill(s);
        s->gameObject()->SetActive(true);
        s->localPosition = glm::vec3(0.0f);
        s->localScale = glm::vec3(0.4f);
        // Sparkles are spread evenly from straight up, anticlockwise: with 8 of them, number 0 is
        // at 90 degrees, 1 at 135, 2 at 180. Odd ones go 0.8 as far, so a radius of 210 gives 210
        // and 168 in turn; the height is then flattened, and number 0 ends 115.5 above the middle.
        const float angle = glm::radians(90.0f + 360.0f * float(i) / float(n));
        const float reach = _burstRadius * (i % 2 ? 0.8f : 1.0f);
        const glm::vec3 to{reach * std::cos(angle), reach * std::sin(angle) * kBurstFlatten, 0.0f};
        engine::DOLocalMove(s, to, kBurstSeconds).SetEase(engine::Ease::OutQuad).SetUnscaledTime();
        engine::DOScale(s, 1.0f, kBurstSeconds * 0.5f).SetEase(engine::Ease::OutBack).SetUnscaledTime();
        if (auto* image = s->gameObject()->GetComponent<engine::Image>()) {
            image->color.a = 1;
            // The fade waits 0.48 s and lasts 0.4 s, so a sparkle vanishes at 0.88 s, just after
            // its flight ends at 0.8 s.
            engine::DOFade(image, 0.0f, kBurstSeconds * 0.5f).SetDelay(kBurstSeconds * 0.6f).SetUnscaledTime();
        }
    }
}

void ZuCelebration::Update() {
    if (shown_.empty() || fading_) return;
    // A press skips it (not the press that brought it on, in the frame it came).
    const bool pressed = engine::Input::GetMouseButtonDown(0) && engine::Time::frameCount() != shownFrame_;
    left_ -= engine::Time::unscaledDeltaTime();
    if (pressed || left_ <= 0) Skip();
}

void ZuCelebration::Skip() {
    // Safe to call at any moment: with nothing showing, or a fade under way, it does nothing.
    if (shown_.empty() || fading_ || !_banner) return;
    fading_ = true;
    // The fade may finish after this component has gone, so the completion tests a reference
    // instead of using a bare pointer.
    engine::Ref<ZuCelebration> self(this);
    fade_ = engine::DOFade(GroupOf(*_banner->gameObject()), 0.0f, _fadeSeconds).SetUnscaledTime().OnComplete([self] {
        if (self) self->Hide();
    });
}

void ZuCelebration::Hide() {
    // Cleared here and not when the fade starts, so whoever waits for shown() to be empty, as
    // ZuGuide does, waits until the card has gone.
    shown_.clear();
    fading_ = false;
    if (_banner) _banner->gameObject()->SetActive(false);
}
