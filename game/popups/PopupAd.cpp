#include "popups/PopupAd.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(PopupAd, Qo::Popup) {}

void PopupAd::Init(std::function<void()>) {}
