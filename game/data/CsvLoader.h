#pragma once
// Design tables as records. A table is CSV text (tokenised with libcsv): the first row is the
// header, each later row one record, in file order. Values are separated by commas and may be
// enclosed in double quotes (to hold a comma, a quote written twice, or a line break).
//
// Header cells are matched to the record's columns (CsvColumns) ignoring case and blanks
// inside the cell; a cell beginning with "#" marks a column that is not read, and a cell that
// names no column is ignored. A value that does not convert to its column's type is an error
// naming the table, the line and the column; that row is skipped and the rest loads. An empty
// number cell reads as 0, a missing cell at the end of a short row keeps the field's default.
//
//   std::vector<GroundInfo> rows = CsvLoader::Load<GroundInfo>("LocalSpec/GroundInfo");
#include <string>
#include <string_view>
#include <vector>

#include "data/CsvColumns.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

struct CsvCell {
    std::string text;
    int line = 0;  // the line of the file (from 1) on which the value ends
};
using CsvRow = std::vector<CsvCell>;

class CsvLoader {
public:
    // The records of the text resource at `path` (nothing when it does not exist).
    template <class R>
    static std::vector<R> Load(std::string_view path);
    // The records of `text`; `table` names the table in error lines.
    template <class R>
    static std::vector<R> Parse(std::string_view table, std::string_view text);

    // Every row of `text` in file order, the header first; blank lines give no row. A quoted
    // value left open at the end is an error: the rows before it are kept.
    static std::vector<CsvRow> Tokenize(std::string_view table, std::string_view text);
    // A header cell or column name as it is compared: blanks removed, ASCII letters lower-cased.
    static std::string MatchKey(std::string_view cell);
    // Strict conversions: the whole text (blanks around it allowed) must be the number.
    static bool ParseInt(std::string_view text, int& out);
    static bool ParseFloat(std::string_view text, float& out);
};

template <class R>
std::vector<R> CsvLoader::Load(std::string_view path) {
    auto text = engine::Resources::LoadText(path);
    if (!text) return {};
    return Parse<R>(path, *text);
}

template <class R>
std::vector<R> CsvLoader::Parse(std::string_view table, std::string_view text) {
    using Entry = typename CsvColumns<R>::Entry;
    const auto& columns = CsvColumns<R>::Of().columns();
    std::vector<CsvRow> rows = Tokenize(table, text);
    std::vector<R> records;
    if (rows.empty()) return records;

    // Which column each header cell fills (nullptr: not read).
    const CsvRow& header = rows.front();
    std::vector<const Entry*> fill(header.size(), nullptr);
    std::vector<bool> taken(columns.size(), false);
    for (size_t i = 0; i < header.size(); ++i) {
        const std::string key = MatchKey(header[i].text);
        if (key.empty() || key.front() == '#') continue;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (MatchKey(columns[c].name) != key) continue;
            if (taken[c]) {
                engine::Debug::LogWarning(std::string(table) + " line " + std::to_string(header[i].line) +
                                          ": column " + columns[c].name + " appears twice; the first is read.");
            } else {
                taken[c] = true;
                fill[i] = &columns[c];
            }
            break;
        }
    }

    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        R record{};
        bool ok = true;
        for (size_t i = 0; i < row.size() && i < fill.size() && ok; ++i) {
            const Entry* col = fill[i];
            if (!col) continue;
            const CsvCell& cell = row[i];
            switch (col->type) {
                case CsvType::Int: ok = ParseInt(cell.text, record.*(col->intMember)); break;
                case CsvType::Float: ok = ParseFloat(cell.text, record.*(col->floatMember)); break;
                case CsvType::Text: record.*(col->textMember) = cell.text; break;
            }
            if (!ok) {
                engine::Debug::LogError(std::string(table) + " line " + std::to_string(cell.line) + ", column " +
                                        col->name + ": \"" + cell.text + "\" is not " +
                                        (col->type == CsvType::Int ? "a 32-bit integer" : "a number") +
                                        "; the row is skipped.");
            }
        }
        if (ok) records.push_back(std::move(record));
    }
    return records;
}
