#pragma once
// The spawner: at scene start it places every saved animal in the park; later it places one
// new animal at a time (a hatched egg, the animal book, a roulette prize) with a short
// close-up, an effect and a sound. Each placement draws a random open stage that still has a
// free place, and the animal lives and walks there. It keeps the animals of the park in the
// order placed and the free places of each stage.
//
//   {"type": "ZuSpawn", "_trCharacter": "@World/Animals", "_maxCharacter": [10, 3, 3, 0, 2, 4, 5, 4]}
#include <array>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "world/Actor.h"

class ZuSpawn : public MonoSingleton<ZuSpawn> {
public:
    engine::Ref<engine::Transform> _trCharacter;               // parent of every placed animal
    static constexpr std::array<int, 8> kDefaultPlaces{10, 3, 3, 0, 2, 4, 5, 4};
    std::vector<int> _maxCharacter{kDefaultPlaces.begin(), kDefaultPlaces.end()};  // free places left, by stage
    std::vector<engine::Ref<Actor>> _chaList;                   // animals in the park, in the order placed
    int total = 0;                                              // the free-place sum of the last CheckSpawn

    // Registers. The park's colliders (the ground and the fences) stand still while every
    // walking animal probes them each frame, so physics queries sync once per frame.
    void Awake() override;
    void Start() override { InitChaSpawn(); }

    // Places every saved animal, in the saved order, without fullness check, camera, effect or
    // sound. When no open stage has a free place left, the animal still comes into the park:
    // it goes to a random open stage without taking a place.
    void InitChaSpawn();
    // Places one new animal of kind (idx, chaidx), or the special animal idx, with the close-up,
    // and returns it; nothing (nullptr) when the park is full or no open stage has a free place.
    // The special animal (a roulette prize, won already) comes into a full park all the same,
    // in a random open stage without a place when none is free. The saved animal list is the
    // caller's to write.
    Actor* SpawnCharacter(int idx, int chaidx, bool special = false);
    // True when the park is full: the animals placed are at least the free places left in the
    // stages up to the newest.
    bool CheckSpawn();
    // "Total: <animals>/<free places>", after CheckSpawn.
    std::string SetTotalAnimal();
    // Draws the stage of the next placement and takes one of its free places; -1 (nothing
    // taken) when no open stage has a free place.
    int SetSearchSpawn();
    engine::Coroutine EndCamera();

    // The stages open for animals: the newest one counts once it has been built at least once.
    static int OpenStageCount();
    // A copy of `model` placed at stage `stage` as animal (idx, chaidx): at a random walk point,
    // turned a whole number of degrees 0..179 about the vertical, appended to _chaList.
    // nullptr (logged) when the template has no Actor.
    Actor* PlaceCharacter(const engine::GameObject& model, int stage, int idx, int chaidx);

private:
    // The template of a saved or new animal; nullptr (logged) when the registry has none.
    const engine::GameObject* FindModel(int idx, int chaidx, bool special) const;
};
