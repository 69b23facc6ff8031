#include "sqlite_wrapper/Table.h"

#include "sqlite_wrapper/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace sqlite_wrapper
{

namespace
{
    // "a"=?2, "b"=?3 : names may come from the file (columns of a later version), so they are
    // quoted; parameter 1 is the row's id.
    juce::String assignments (const juce::StringArray& names)
    {
        juce::StringArray parts;
        for (int i = 0; i < names.size(); ++i)
            parts.add (quoteIdentifier (names[i]) + "=?" + juce::String (i + 2));
        return parts.joinIntoString (", ");
    }
}

Table::Table (Database& owner, const juce::String& tableName)
    : database (owner), name (tableName), selectStatement (owner, {}), insertStatement (owner, {}),
      deleteStatement (owner, {})
{
}

void Table::addColumn (ColumnType type, const juce::String& column, const juce::String& constraint)
{
    columnTypes.push_back (type);
    columnNames.add (column);
    columnConstraints.add (constraint);
}

void Table::addForeignKey (const juce::String& column, const juce::String& referencedTable,
                           const juce::String& referencedColumn, const juce::String& action)
{
    juce::String text;
    text << "FOREIGN KEY (" << column << ") REFERENCES " << referencedTable << " (" << referencedColumn << ")";
    if (action.isNotEmpty())
        text << " " << action;
    tableConstraints.add (text);
}

void Table::addConstraint (const juce::String& constraint)
{
    tableConstraints.add (constraint);
}

bool Table::prepareInsert()
{
    juce::StringArray parameters;
    for (int i = 0; i < columnNames.size(); ++i)
        parameters.add ("?");

    // Fails exactly when the file's table has another number of columns than the declaration.
    insertStatement.setSql ("INSERT INTO " + name + " VALUES (NULL, " + parameters.joinIntoString (", ") + ");");
    return database.prepare (insertStatement);
}

bool Table::create()
{
    juce::StringArray definitions;
    for (int i = 0; i < columnNames.size(); ++i)
    {
        auto definition = columnNames[i] + " " + toSqlWord (columnTypes[(size_t) i]);
        if (columnConstraints[i].isNotEmpty())
            definition << " " << columnConstraints[i];
        definitions.add (definition);
    }
    definitions.addArray (tableConstraints);

    juce::String sql;
    sql << "CREATE TABLE IF NOT EXISTS " << name << " (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
        << definitions.joinIntoString (", ") << ");";
    if (! database.exec (sql))
        return false;

    if (! prepareInsert())
    {
        upgrade();
        if (! prepareInsert())
            return false;
    }

    deleteStatement.setSql ("DELETE FROM " + name + " WHERE id=?;");
    if (! database.prepare (deleteStatement))
        return false;

    return prepareExtraStatements();
}

bool Table::upgrade()
{
    selectStatement.setSql ("PRAGMA table_info(" + name + ");");
    if (! database.prepare (selectStatement))
        return false;

    juce::StringArray foundNames, foundTypes, foundConstraints;
    selectStatement.step(); // the first row describes id
    selectStatement.step();
    while (selectStatement.hasRow())
    {
        const auto column = selectStatement.readText();
        const auto type = selectStatement.readText();
        const bool notNull = selectStatement.readInt() != 0;
        const auto defaultValue = selectStatement.readText();

        juce::String constraint;
        if (notNull)
            constraint << " NOT NULL";
        if (defaultValue.isNotEmpty())
            constraint << " DEFAULT " << defaultValue;

        foundNames.add (column);
        foundTypes.add (type);
        foundConstraints.add (constraint);
        selectStatement.step();
    }

    finalizeStatements();

    if (columnNames.size() == foundNames.size())
        return true;

    for (int i = 0; i < columnNames.size(); ++i)
    {
        if (foundNames.contains (columnNames[i]))
            continue;

        juce::String sql;
        sql << "ALTER TABLE " << name << " ADD COLUMN " << columnNames[i] << " "
            << toSqlWord (columnTypes[(size_t) i]);
        if (columnConstraints[i].isNotEmpty())
            sql << " " << columnConstraints[i];
        sql << ";";
        if (! database.exec (sql))
            return false;
    }

    for (int i = 0; i < foundNames.size(); ++i)
    {
        if (columnNames.contains (foundNames[i]))
            continue;
        columnTypes.push_back (columnTypeFromSqlWord (foundTypes[i]));
        columnNames.add (foundNames[i]);
        columnConstraints.add (foundConstraints[i].trimStart());
    }
    return true;
}

bool Table::select (const juce::String& where)
{
    selectStatement.setSql ("SELECT * FROM " + name + " " + where);
    return database.prepare (selectStatement) && selectStatement.step();
}

bool Table::select (const juce::String& column, juce::int64 id, const juce::String& orderColumn)
{
    juce::String where;
    where << "WHERE " << quoteIdentifier (column) << " = " << id;
    if (orderColumn.isNotEmpty())
        where << " ORDER BY " << quoteIdentifier (orderColumn) << " ASC";
    return select (where);
}

bool Table::readNext (Record& record)
{
    if (! selectStatement.hasRow())
        return false;
    record.setId (selectStatement.getInt());
    record.read (selectStatement);
    selectStatement.step();
    return true;
}

bool Table::readNextId (int& id)
{
    if (! selectStatement.hasRow())
        return false;
    id = selectStatement.getInt();
    selectStatement.step();
    return true;
}

bool Table::insert (Record& record)
{
    insertStatement.reset();
    // Parameters the record leaves unbound are NULL, not the previous row's values.
    insertStatement.clearBindings();
    if (! record.bind (insertStatement) || ! insertStatement.step())
    {
        insertStatement.reset();
        return false;
    }
    record.setId ((int) sqlite3_last_insert_rowid (database.getConnection()));
    return true;
}

bool Table::remove (int id)
{
    deleteStatement.reset();
    deleteStatement.bindInt64 ((juce::int64) id);
    return deleteStatement.step();
}

bool Table::removeAll()
{
    return database.exec ("DELETE FROM " + name + ";");
}

bool Table::runUpdate (const juce::StringArray& names, int id, const std::function<bool (Statement&)>& bind)
{
    const std::lock_guard<std::mutex> guard (updateLock);
    auto found = std::find_if (updateStatements.begin(), updateStatements.end(), [&names] (const auto& entry) { return entry.first == names; });
    if (found == updateStatements.end())
    {
        // The id is parameter 1 and the assignments number theirs from 2, so that the record
        // binds from the second position on, whatever it binds.
        auto statement = std::make_unique<Statement> (database, "UPDATE " + name + " SET " + assignments (names) + " WHERE id=?1;");
        if (! database.prepare (*statement))
            return false;
        // The column sets a program writes are few; one that keeps changing only costs a new
        // preparation now and then.
        if (updateStatements.size() >= maxUpdateStatements)
            updateStatements.clear();
        updateStatements.emplace_back (names, std::move (statement));
        found = std::prev (updateStatements.end());
    }

    auto& statement = *found->second;
    statement.reset();
    statement.clearBindings();
    bool done = statement.bindInt64 (id) && bind (statement);
    if (done && ! statement.step())
    {
        database.reportError();
        done = false;
    }
    // Reset at once: a finished statement keeps nothing of the file.
    statement.reset();
    return done;
}

bool Table::update (Record& record)
{
    return runUpdate (columnNames, record.getId(), [&record] (Statement& statement) { return record.bind (statement); });
}

bool Table::updateColumn (UpdateRecord& record)
{
    return runUpdate (juce::StringArray (record.getColumnName()), record.getId(),
                      [&record] (Statement& statement) { return record.bind (statement); });
}

bool Table::updateColumns (UpdateSeveralColumnsRecord& record)
{
    juce::StringArray names;
    record.getColumnNames (names);
    if (names.isEmpty())
        return false;
    return runUpdate (names, record.getId(), [&record] (Statement& statement) { return record.bind (statement); });
}

bool Table::drop()
{
    finalizeStatements();
    return database.exec ("DROP TABLE IF EXISTS " + name + ";");
}

void Table::finalizeStatements()
{
    finalizeExtraStatements();
    {
        const std::lock_guard<std::mutex> guard (updateLock);
        updateStatements.clear();
    }
    selectStatement.finalize();
    insertStatement.finalize();
    deleteStatement.finalize();
}

void Table::begin (bool exclusive)
{
    database.begin (exclusive);
}

void Table::commit()
{
    database.commit();
}

} // namespace sqlite_wrapper
