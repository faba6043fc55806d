#pragma once
// Every short line the game says to the player about what just happened or what to do next:
// the toasts beside a refused press, the first-time guide's steps and the celebrations. They
// live in one table, so a translation replaces them in one place:
//
//   Messages::Replace(Message::NotEnoughGold, "Pas assez d'or");
//   ZuToast::Show(Message::NotEnoughGold);
#include <string>

enum class Message {
    // Toasts: a press that was refused, and why.
    NotEnoughGold,
    NotEnoughHearts,
    NotEnoughJewels,
    NoAdAvailable,
    ParkFull,
    StillBuilding,
    TopLevel,
    EggStandBusy,
    // The guide's steps, in order.
    GuideTapGround,
    GuideOpenBuild,
    GuideRaisePart,
    GuideTapHeart,
    GuideUpgradeAnimals,
    // Celebration titles (the habitat's or the animal's name goes below).
    HabitatComplete,
    AnimalHatched,
    Count
};

class Messages {
public:
    // The text shown for `message`.
    static const std::string& Text(Message message);
    // Puts `text` in the table in place of `message`'s (a translation); the next time the
    // message is shown it reads so.
    static void Replace(Message message, std::string text);
    // The table as it ships.
    static void RestoreDefaults();
};
