#pragma once

#include "sqlite_wrapper/ColumnType.h"
#include "sqlite_wrapper/Record.h"
#include "sqlite_wrapper/Statement.h"

#include <memory>
#include <mutex>
#include <vector>

namespace sqlite_wrapper
{

class Database;

/** A declared table: it creates itself in the file, brings an older or newer file's table into
    line with the declaration, and offers row operations through records.

    Every table has "id INTEGER PRIMARY KEY ASC AUTOINCREMENT" as column 0; the declared columns
    follow in declaration order. Columns are only ever added, never removed or renamed, so a file
    written by a later version keeps the columns it has. The cached select, insert and delete
    statements are for one thread at a time; the updates may come from any thread: each column set
    keeps its prepared statement, used under a lock of its own. Not copyable. */
class Table
{
public:
    Table (Database& database, const juce::String& name);
    virtual ~Table() = default;

    /** Declaring, by the derived table's constructor. The constraint is a column-constraint
        fragment such as "COLLATE NOCASE", "UNIQUE" or "DEFAULT 11", or empty. */
    void addColumn (ColumnType type, const juce::String& name, const juce::String& constraint = {});
    /** FOREIGN KEY (column) REFERENCES table (column), then a blank and the action if any. */
    void addForeignKey (const juce::String& column, const juce::String& referencedTable,
                        const juce::String& referencedColumn, const juce::String& action);
    void addConstraint (const juce::String& constraint);

    /** Creates the table when it is not in the file, upgrades it when its column count differs
        from the declaration, and prepares the insert, delete and extra statements. */
    bool create();

    /** Adds declared columns the file lacks (in declaration order) and appends to the
        declaration the columns only the file has. A table with as many columns as declared is
        left alone. False when a column cannot be added (columns added before it stay). */
    bool upgrade();

    /** Runs "SELECT * FROM <name> <where>" and steps to the first row. The where text is SQL
        composed by the program (ids and column names), never outside text. */
    bool select (const juce::String& where);
    /** "WHERE <column> = <id>", then " ORDER BY <orderColumn> ASC" when an order column is
        given: the form for callers selecting by a row id, with no text of theirs in the SQL. */
    bool select (const juce::String& column, juce::int64 id, const juce::String& orderColumn = {});
    /** Reads the current row of the last select into the record and moves on; false when no
        row is left. */
    bool readNext (Record& record);
    bool readNextId (int& id);

    /** Gives the record its new id; a refused bind or a failed insert keeps the old one. */
    bool insert (Record& record);
    /** True also when there is no such row. */
    bool remove (int id);
    bool removeAll();

    bool update (Record& record);
    bool updateColumn (UpdateRecord& record);
    /** False, without touching the database, when the record names no column. */
    bool updateColumns (UpdateSeveralColumnsRecord& record);

    bool drop();
    void finalizeStatements();

    void begin (bool exclusive);
    void commit();

    const juce::String& getName() const noexcept { return name; }
    Database& getDatabase() const noexcept { return database; }

    const std::vector<ColumnType>& getColumnTypes() const noexcept { return columnTypes; }
    const juce::StringArray& getColumnNames() const noexcept { return columnNames; }
    const juce::StringArray& getColumnConstraints() const noexcept { return columnConstraints; }

protected:
    /** A derived table with statements of its own finalizes them here. */
    virtual bool finalizeExtraStatements() { return true; }
    /** ... and prepares them here, at the end of create. */
    virtual bool prepareExtraStatements() { return true; }

private:
    bool prepareInsert();
    /** UPDATE <name> SET <the columns> WHERE id=?1, prepared once per list of columns. */
    bool runUpdate (const juce::StringArray& names, int id, const std::function<bool (Statement&)>& bind);

    Database& database;
    juce::String name;
    std::vector<ColumnType> columnTypes;
    juce::StringArray columnNames;
    juce::StringArray columnConstraints;
    juce::StringArray tableConstraints;
    Statement selectStatement;
    Statement insertStatement;
    Statement deleteStatement;
    static constexpr std::size_t maxUpdateStatements = 32;
    std::mutex updateLock;
    std::vector<std::pair<juce::StringArray, std::unique_ptr<Statement>>> updateStatements;

    JUCE_DECLARE_NON_COPYABLE (Table)
};

} // namespace sqlite_wrapper
