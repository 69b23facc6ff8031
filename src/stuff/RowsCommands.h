#pragma once

#include "core/Ref.h"
#include "stuff/Command.h"
#include "stuff/Uri.h"

#include "lube/Id.h"
#include "lube/Value.h"

namespace stuff
{

class Rows;

/** "duplicate": offers every row the address selects to its own node again, behind a progress
    window (a list that accepts duplicates makes new rows). Codes: 1, 2, 10 from locating, 8 an
    invalid query, 3 a node without rows, else 0. */
class DuplicateRowsCommand : public Command
{
public:
    explicit DuplicateRowsCommand (const Uri& rows);

    juce::String getName() const override { return "duplicate"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri uri;
};

/** "copy-rows": copies the rows the source selects into the target node behind a progress
    window (sample-bank copy). A target that names no node answers 2; otherwise as
    "duplicate". */
class CopyRowsCommand : public Command
{
public:
    CopyRowsCommand (const Uri& source, const Uri& target);

    juce::String getName() const override { return "copy-rows"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri sourceUri;
    const Uri targetUri;
};

/** "remove": removes the rows the address selects behind a progress window, the program's
    task manager suspended meanwhile. Answers "<n> row(s) removed", or "OK" when the rows
    cannot remove; 11 for a node without rows. */
class RemoveRowsCommand : public Command
{
public:
    explicit RemoveRowsCommand (const Uri& rows);

    juce::String getName() const override { return "remove"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri uri;
};

/** "setProps": writes one value into the named property of every row the address selects.
    11 without a valid address, query or rows; 15 for a name that is no registered property.
    The node's rows hear rowsChanged when a row took the value. */
class SetPropertiesRowsCommand : public Command
{
public:
    SetPropertiesRowsCommand (const Uri& rows, const juce::String& propertyName, const lube::Value& value);

    juce::String getName() const override { return "setProps"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri uri;
    const juce::String name;
    const lube::Value value;
};

/** "reset-property": writes the property's column default into every row of the set (none:
    nothing to do). Always 0. */
class RowsResetPropertyCommand : public Command
{
public:
    RowsResetPropertyCommand (const core::Ref<Rows>& rows, lube::Id property);

    juce::String getName() const override { return "reset-property"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    core::Ref<Rows> rows;
    const lube::Id property;
};

/** "renumber": rewrites a list's order column so that its stored order becomes the order of
    the chosen column, numbered from 1. Rows without an order column stay as they are. */
class RenumberRowsCommand : public Command
{
public:
    RenumberRowsCommand (const Uri& node, lube::Id sortProperty, bool ascending);

    juce::String getName() const override { return "renumber"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri uri;
    const lube::Id property;
    const bool ascending;
};

/** "shuffle": gives a list's rows a random order, each of 1 … n once. Rows without an order
    column stay as they are. */
class ShuffleRowsCommand : public Command
{
public:
    explicit ShuffleRowsCommand (const Uri& node);

    juce::String getName() const override { return "shuffle"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** A random permutation of 1 … n (empty for n < 1). */
    static std::vector<std::int32_t> makePermutation (int n, juce::Random& random);

private:
    const Uri uri;
};

} // namespace stuff
