#pragma once
// The columns of a design-table record, described once by the record:
//
//   struct GroundInfo {
//       int Rno = 0; std::string GName;
//       static void Columns(CsvColumns<GroundInfo>& c) { c.Column("Rno", &GroundInfo::Rno).Column("GName", &GroundInfo::GName); }
//   };
//
// Column values are 32-bit integers, single-precision numbers or text. CsvLoader matches the
// table's header cells to these names.
#include <string>
#include <string_view>
#include <vector>

enum class CsvType { Int, Float, Text };

template <class R>
class CsvColumns {
public:
    struct Entry {
        std::string name;
        CsvType type;
        int R::*intMember = nullptr;
        float R::*floatMember = nullptr;
        std::string R::*textMember = nullptr;
    };

    CsvColumns& Column(std::string name, int R::*member) {
        columns_.push_back({std::move(name), CsvType::Int, member, nullptr, nullptr});
        return *this;
    }
    CsvColumns& Column(std::string name, float R::*member) {
        columns_.push_back({std::move(name), CsvType::Float, nullptr, member, nullptr});
        return *this;
    }
    CsvColumns& Column(std::string name, std::string R::*member) {
        columns_.push_back({std::move(name), CsvType::Text, nullptr, nullptr, member});
        return *this;
    }

    const std::vector<Entry>& columns() const { return columns_; }

    // The record's own description (R::Columns), made once.
    static const CsvColumns& Of() {
        static const CsvColumns described = [] {
            CsvColumns c;
            R::Columns(c);
            return c;
        }();
        return described;
    }

private:
    std::vector<Entry> columns_;
};
