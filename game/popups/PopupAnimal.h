#pragma once
// The animal book: a tab per habitat and, for the selected habitat, a cell per animal kind with
// the copies collected (n/10 and a gauge) and the animals of the kind in the park. Ten copies
// place an animal (CellAnimal::OnClickAnimal); an animal in the park can be sent away for
// hearts (CellAnimal::OnCliCkSend opens PopupAnimalSend). Rebuilt each time it opens.
// Opened as Qo::PopupType::PopupAnimal, then Init().
#include <functional>
#include <vector>

#include "data/UpgradeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

class PopupAnimal;

// A habitat tab.
class CellAnimalBtn : public engine::Behaviour {
public:
    int _idx = 0;
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::GameObject> _btnCell;  // not read
    engine::Ref<engine::GameObject> _select;   // the selection marker

    void Init(int idx, std::function<void(int)> action);
    void OnClickIcon();

private:
    std::function<void(int)> OnHandlerChangeData;
};

// An animal kind's cell.
class CellAnimal : public engine::Behaviour {
public:
    static constexpr int kSpawnCopies = 10;

    int _idx = 0;     // habitat index
    int _chaIdx = 0;  // animal index within the habitat
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::GameObject> _btnCell;  // not read
    engine::Ref<engine::Slider> _sldGague;
    engine::Ref<engine::Text> _txtCnt;
    engine::Ref<engine::Text> _txtAnimalCnt;
    int _currentCnt = 0;  // animals of the kind in the park
    engine::Ref<engine::GameObject> _btnSpawn;
    int _cnt = 0;         // copies collected
    bool _btnClick = false;
    engine::Ref<PopupAnimal> _popup;

    void Init(int idx, int chaidx, const UpgradeInfo* data, PopupAnimal* popup, int curentCnt,
              std::function<void()> action);
    void UpdateData();
    // Spawn button: ten copies place an animal of the kind and close the book; once per fill.
    void OnClickAnimal();
    // Send button: opens the send popup while the kind has an animal in the park.
    void OnCliCkSend();
};

class PopupAnimal : public Qo::Popup {
public:
    static constexpr int kCellCount = 30;

    engine::Ref<engine::GameObject> _InfoCell;  // the cell template (a CellAnimal)
    engine::Ref<engine::GameObject> _btnCell;   // the tab template (a CellAnimalBtn)
    std::vector<engine::Ref<CellAnimalBtn>> _btnCellList;
    engine::Ref<engine::Transform> _trBtnParent;
    engine::Ref<engine::Transform> _trInfoParent;
    std::vector<engine::Ref<CellAnimal>> _infoList;
    engine::Ref<engine::Image> _animalIcon;      // not read
    engine::Ref<engine::Text> _animalname;       // not read
    engine::Ref<engine::GameObject> _btn;        // not read
    engine::Ref<engine::Text> _totalAnimal;

    void Init();
    void CreateBtnCell();
    void CreateInfoCell();
    void OnClickBtnCell(int idx);
    void UpdateAnimalCell(int idx);
    static int CheckCnt(int idx, int chaIdx);
};
