/*
 * Ties header names to fields for CsvLoader, which matches by name, so these calls need not follow
 * the table's column order.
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
