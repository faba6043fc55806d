#pragma once
// Asks whether to send an animal of kind (`idx` habitat, `chaidx` kind) away for 500 hearts.
// The confirmation flies hearts to the counter; when they arrive the popup closes, the hearts
// are paid, one animal of the kind leaves the park and the book's cell shows the new count.
// Opened as Qo::PopupType::PopupAnimalSend, from the animal book.
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

class PopupAnimal;

class PopupAnimalSend : public Qo::Popup {
public:
    static constexpr int kSendHearts = 500;

    int _idx = 0;
    int _chaidx = 0;
    engine::Ref<engine::Image> _imgSpr;
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Text> _desc;
    bool _isClick = false;

    void Init(int idx, int chaidx, PopupAnimal* popup);
    // The confirmation: starts the one heart flight; later presses do nothing.
    void OnClickSend();
    void EndEvent();

private:
    engine::Ref<PopupAnimal> _popup;
};
