#pragma once
// One habitat, a row of "LocalSpec/GroundInfo". Prices and incomes grow with the levels.
#include <string>

#include "data/CsvColumns.h"

struct GroundInfo {
    int Index = 0;              // row number; not a key
    int Rno = 0;                // the key: stage index + 1
    std::string GName;          // habitat name
    std::string CName;          // name of the habitat's animal track
    int GUpgrade = 0;           // gold price of a ground level at level 0; +10 % of it per level
    int CUpgrade = 0;           // heart price of an animal level at level 0; +10 % of it per level
    int GGet = 0;               // income bonus in percent at ground level 0; +10 per level
    int CGet = 0;               // income of one payment at animal level 0; +50 % of it per level

    static void Columns(CsvColumns<GroundInfo>& c);
};
