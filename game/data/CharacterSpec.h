#pragma once
// One animal kind, a row of "LocalSpec/CharacterData".
#include <memory>
#include <string>
#include <vector>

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

// A weighted choice among `rows` by the column `weight`: `unit` in 0..1 picks a row (a run past
// the end picks the last); nullptr when there are no rows.
std::shared_ptr<const CharacterSpec> PickByWeight(const std::vector<std::shared_ptr<const CharacterSpec>>& rows,
                                                  int CharacterSpec::*weight, float unit);
