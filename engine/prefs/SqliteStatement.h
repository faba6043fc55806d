#pragma once
// A prepared SQLite statement. Outside values only ever enter SQL through the Bind calls;
// the SQL text itself is fixed by the code. Owned by one connection, used on its thread.
#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStatement {
public:
    SqliteStatement() = default;
    // Prepares `sql` for repeated use; Valid() is false when it does not compile
    // (the connection's error message says why).
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Valid() const { return stmt_ != nullptr; }

    // Parameters are numbered from 1, as SQLite numbers ?1, ?2, ...
    void BindText(int index, std::string_view text);
    void BindInt(int index, std::int64_t value);
    void BindDouble(int index, double value);

    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Steps to the end and resets; SQLITE_DONE on success, else the error code.
    int Run();
    // Ready for the next use: clears bindings and ends any read the statement holds open.
    void Reset();

    // Columns are numbered from 0. Text views stay valid until the next Step or Reset.
    int ColumnType(int column) const;
    std::string_view ColumnText(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace engine
