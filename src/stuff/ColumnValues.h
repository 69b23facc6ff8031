#pragma once

#include "stuff/RowsFilters.h"

#include "lube/ValuePorts.h"
#include "lube/Values.h"
#include "pipes/DummyPort.h"

namespace stuff
{

/** The values of one column over a set of rows: the content of a column-navigation list.
    Values of a classifiable type go through the type's classifier (one entry per class);
    others are listed, without empty texts when skipping them, sorted (stable) and made unique
    as asked, with an "All (n )" entry first when asked. Message thread. */
class ColumnValuesExtractor : public pipes::Filter
{
public:
    ColumnValuesExtractor();

    juce::String getName() const override { return "ColumnValuesExtractor"; }

    pipes::Input<pipes::StringPort> columnInput;
    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<RowsPort> rowsInput;
    pipes::Input<pipes::BoolPort> allEntryInput;
    pipes::Input<pipes::BoolPort> skipEmptyInput;
    pipes::Input<pipes::BoolPort> sortInput;
    pipes::Input<pipes::BoolPort> uniqueInput;
    pipes::Output<lube::ValuesPort> valuesOutput { *this };

protected:
    void process() override;
};

/** The value one column has in all given rows (the column's default when they differ) and
    whether every row lets it be changed: a multiple selection's field. Message thread. */
class RowsColumnValueReader : public pipes::Filter
{
public:
    RowsColumnValueReader();

    juce::String getName() const override { return "RowsColumnValueReader"; }

    pipes::Input<RowsPort> rowsInput;
    pipes::Input<pipes::StringPort> columnInput;
    pipes::Output<lube::ValuePort> valueOutput { *this };
    pipes::Output<pipes::BoolPort> editableOutput { *this };

protected:
    void process() override;
};

/** Writes a value into one column of all given rows, with the batch updater's progress window,
    soon after an input changed while enabled (its done output is a sink that asks for an
    update). An undefined value writes nothing. Message thread. */
class RowsColumnValueWriter : public pipes::Filter
{
public:
    RowsColumnValueWriter();

    juce::String getName() const override { return "RowsColumnValueWriter"; }

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<RowsPort> rowsInput;
    pipes::Input<pipes::StringPort> columnInput;
    pipes::Input<lube::ValuePort> valueInput;
    pipes::Output<pipes::DummyPort> doneOutput { *this };

protected:
    void process() override;
};

} // namespace stuff
