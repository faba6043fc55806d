#pragma once
// Enumerations shared across the park's world, the main screen and the popups.

// Stage index 0..7; Special marks a special actor.
enum class eStage { Stage_1 = 0, Stage_2, Stage_3, Stage_4, Stage_5, Stage_6, Stage_7, Stage_8, Special };

// Also indexes the currency pictures of the resource registry.
enum class eIconCurrency { Coin = 0, Heart = 1, Jewel = 2, Egg = 3, Incubator = 4 };

enum class eIconEvenyType { None = 0, Click = 1, Auto = 2, Timer = 3 };
