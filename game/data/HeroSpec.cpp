/*
 * Ties header names to fields; a column the table lacks leaves its default.
 */
#include "data/HeroSpec.h"

void HeroSpec::Columns(CsvColumns<HeroSpec>& c) {
    c.Column("Index", &HeroSpec::Index);
    c.Column("Name", &HeroSpec::Name);
    c.Column("Grade", &HeroSpec::Grade);
    c.Column("Hp", &HeroSpec::Hp);
    c.Column("Atk", &HeroSpec::Atk);
}
