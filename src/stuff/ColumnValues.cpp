#include "stuff/ColumnValues.h"

#include "stuff/BatchRowUpdaters.h"
#include "stuff/FilteredRows.h"
#include "stuff/Row.h"
#include "stuff/ValueTexts.h"

#include "lube/Classifier.h"
#include "lube/IdRegistry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace stuff
{

namespace
{
lube::Id columnIdOf (const juce::String& name)
{
    auto* registry = lube::IdRegistry::getInstance();
    return registry != nullptr && name.isNotEmpty() ? registry->getId (name) : lube::Id();
}
} // namespace

//==============================================================================
ColumnValuesExtractor::ColumnValuesExtractor()
{
    addInput (columnInput);
    addInput (enabledInput);
    addInput (rowsInput);
    addInput (allEntryInput);
    addInput (skipEmptyInput);
    addInput (sortInput);
    addInput (uniqueInput);
    columnInput.setValue ({});
    enabledInput.setValue (false);
    rowsInput.setValue (nullptr);
    allEntryInput.setValue (false);
    skipEmptyInput.setValue (true);
    sortInput.setValue (true);
    uniqueInput.setValue (true);
}

void ColumnValuesExtractor::process()
{
    const auto rows = rowsInput.getValue();
    valuesOutput.setValue (lube::Values());

    if (! enabledInput.getValue() || rows == nullptr)
        return;

    const auto column = columnIdOf (columnInput.getValue());
    if (column.isInvalid())
        return;

    std::vector<const lube::Value*> read;
    read.reserve (static_cast<std::size_t> (rows->getSize()));

    // A filtered view that carries the ids of its rows gives them by id from its source, which
    // spares mapping every position through the filter; the rows and their order are the same.
    const auto* filtered = dynamic_cast<const FilteredRows*> (rows.get());
    const auto* keptIds = filtered != nullptr ? &filtered->getFilter().getIds() : nullptr;

    if (keptIds != nullptr && ! keptIds->empty() && static_cast<int> (keptIds->size()) == rows->getSize())
    {
        const auto from = filtered->getSource();
        for (const auto id : *keptIds)
            if (auto* row = from->findRow (id))
                read.push_back (&row->getValue (column));
    }
    else
    {
        for (int i = 0; i < rows->getSize(); ++i)
            if (auto* row = rows->getRow (i))
                read.push_back (&row->getValue (column));
    }

    std::vector<lube::Value> list;

    if (! read.empty() && read.front()->getType().isClassifiable (read.front()->getData()))
    {
        std::unique_ptr<lube::Classifier> classifier (read.front()->getType().getClassifier (read.front()->getData()));
        if (classifier != nullptr)
        {
            visitValuesReadingAhead (read, [&] (const lube::Value& value) { classifier->addValue (value); });
            const auto& classes = classifier->getClasses();
            for (int i = 0; i < classes.size(); ++i)
                list.push_back (classes.get (i));
        }
    }
    else
    {
        for (auto* value : read)
        {
            if (skipEmptyInput.getValue() && value->getType().isPrettyPrintable (value->getData()))
                if (const auto text = value->toDisplayString(); text.isEmpty() || text == "\"\"")
                    continue;
            list.push_back (*value);
        }

        if (sortInput.getValue())
            std::stable_sort (list.begin(), list.end(), [] (const lube::Value& a, const lube::Value& b) { return a < b; });

        if (uniqueInput.getValue())
            list.erase (std::unique (list.begin(), list.end()), list.end());
    }

    lube::Values values;
    if (allEntryInput.getValue())
        values.add (lube::Value ("All (" + juce::String (static_cast<int> (list.size())) + " )"));
    for (const auto& value : list)
        values.add (value);

    valuesOutput.setValue (values);
}

//==============================================================================
RowsColumnValueReader::RowsColumnValueReader()
{
    addInput (rowsInput);
    addInput (columnInput);
    rowsInput.setValue (nullptr);
    columnInput.setValue ({});
}

void RowsColumnValueReader::process()
{
    const auto rows = rowsInput.getValue();
    const auto column = columnIdOf (columnInput.getValue());
    const lube::Value* defaultValue = nullptr;

    if (rows != nullptr && column.isValid())
        defaultValue = rows->getColumns().getColumnValue (column);

    if (defaultValue == nullptr)
    {
        valueOutput.setValue (lube::Value());
        editableOutput.setValue (false);
        return;
    }

    if (rows->getSize() == 0)
    {
        valueOutput.setValue (*defaultValue);
        editableOutput.setValue (false);
        return;
    }

    bool editable = true;
    for (int i = 0; i < rows->getSize() && editable; ++i)
        if (auto* row = rows->getRow (i); row == nullptr || ! row->isPropertyEditable (column))
            editable = false;

    auto value = rows->getRow (0) != nullptr ? rows->getRow (0)->getValue (column) : *defaultValue;

    if (value.getType().canCompare (value.getData(), value.getData()) && value != *defaultValue && rows->getSize() >= 2)
    {
        for (int i = 1; i < rows->getSize(); ++i)
        {
            auto* row = rows->getRow (i);
            if (row == nullptr || row->getValue (column) != value)
            {
                value = *defaultValue;
                break;
            }
        }
    }

    valueOutput.setValue (value);
    editableOutput.setValue (editable);
}

//==============================================================================
RowsColumnValueWriter::RowsColumnValueWriter()
{
    addInput (enabledInput);
    addInput (rowsInput);
    addInput (columnInput);
    addInput (valueInput);
    enabledInput.setValue (false);
    rowsInput.setValue (nullptr);
    columnInput.setValue ({});
    valueInput.setValue (lube::Value());
}

void RowsColumnValueWriter::process()
{
    if (! enabledInput.getValue())
        return;

    const auto value = valueInput.getValue();
    if (value.isUndefined())
        return;

    const auto column = columnIdOf (columnInput.getValue());
    const auto rows = rowsInput.getValue();
    if (column.isInvalid() || rows == nullptr || rows->getSize() == 0)
        return;

    BatchRowCellValueUpdater updater (rows, column, value);
    updater.runBatch();
}

} // namespace stuff
