#pragma once
// One animal kind, a row of "LocalSpec/CharacterData".
#include <string>

#include "data/CsvColumns.h"

struct CharacterSpec {
    int Index = 0;              // unique key of the row
    int Rno = 0;                // stage index (0 to 7) the kind lives in
    int ChaIdx = 0;             // animal index within its stage; picks its picture and model
    std::string Name;           // display name
    int NomalProd = 0;          // weight in the shop's draws
    int PremiumProd = 0;        // kept with the table; no draw reads it
    int EggProd = 0;            // weight in the hatch draw among the kinds of its stage

    static void Columns(CsvColumns<CharacterSpec>& c);
};
