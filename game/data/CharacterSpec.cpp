/*
 * Ties the table's header names to the record's fields, and picks a row in proportion to a weight
 * column the caller chooses.
 */
#include "data/CharacterSpec.h"

void CharacterSpec::Columns(CsvColumns<CharacterSpec>& c) {
    c.Column("Index", &CharacterSpec::Index);
    c.Column("Rno", &CharacterSpec::Rno);
    c.Column("ChaIdx", &CharacterSpec::ChaIdx);
    c.Column("Name", &CharacterSpec::Name);
    c.Column("NomalProd", &CharacterSpec::NomalProd);
    c.Column("PremiumProd", &CharacterSpec::PremiumProd);
    c.Column("EggProd", &CharacterSpec::EggProd);
}

std::shared_ptr<const CharacterSpec> PickByWeight(const std::vector<std::shared_ptr<const CharacterSpec>>& rows,
                                                  int CharacterSpec::*weight, float unit) {
    if (rows.empty()) return nullptr;
    float total = 0;
    for (const auto& row : rows) total += float((*row).*weight);
    float rest = total * unit;
    for (const auto& row : rows) {
        // Weights 10, 30, 60 with unit 0.25 start rest at 25: not below 10, so 15 remains, which
        // is below 30 and picks the second row. Being strict, the comparison passes over a row of
        // weight 0.
        if (rest < float((*row).*weight)) return row;
        rest -= float((*row).*weight);
    }
    // Reached when unit is 1 or all weights are 0.
    return rows.back();
}
