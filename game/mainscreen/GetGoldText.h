#pragma once
// A floating reward amount: a currency picture with the amount, rented from the text pool
// ("IMG_Gold") by ZuUi::CreateText. It goes back to the pool when its rise ends or when its
// own lifetime runs out, whichever comes first.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class GetGoldText : public engine::Behaviour {
public:
    engine::Ref<engine::Image> _imgIcon;  // the currency picture
    engine::Ref<engine::Text> _txtExplane;  // the amount
    float _duration = 1;  // lifetime in seconds; -1 never ends by itself
    float _timer = 0;     // seconds since Init

    // Restarts the lifetime; a lifetime of 0 becomes 1 s.
    void Init();
    void ChangeIcon(const std::string& picture);
    void Update() override;
};
