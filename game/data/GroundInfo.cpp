/*
 * Ties header names to fields; the member's type picks the conversion: GName and CName are text,
 * the others strict integers.
 */
#include "data/GroundInfo.h"

void GroundInfo::Columns(CsvColumns<GroundInfo>& c) {
    c.Column("Index", &GroundInfo::Index);
    c.Column("Rno", &GroundInfo::Rno);
    c.Column("GName", &GroundInfo::GName);
    c.Column("CName", &GroundInfo::CName);
    c.Column("GUpgrade", &GroundInfo::GUpgrade);
    c.Column("CUpgrade", &GroundInfo::CUpgrade);
    c.Column("GGet", &GroundInfo::GGet);
    c.Column("CGet", &GroundInfo::CGet);
}
