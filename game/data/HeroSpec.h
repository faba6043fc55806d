#pragma once
// A hero kind of the same table family; no table of the game carries it.
#include <string>

#include "data/CsvColumns.h"

struct HeroSpec {
    int Index = 0;              // unique key of the row
    std::string Name;           // display name
    int Grade = 0;              // rarity grade
    int Hp = 0;                 // hit points
    int Atk = 0;                // attack

    static void Columns(CsvColumns<HeroSpec>& c);
};
