#include "stuff/TableHeaderColumnsView.h"

#include <vector>

namespace stuff
{

TableHeaderColumnsView::TableHeaderColumnsView (juce::TableListBox& tableToShow)
    : pipes::ComponentPortHolder (tableToShow), table (tableToShow), header (tableToShow.getHeader())
{
    header.addListener (this);
    header.addMouseListener (this, false);
    addPort (columnsInput);

    if (columnsInput.isConnected())
        refresh();
}

TableHeaderColumnsView::~TableHeaderColumnsView()
{
    header.removeMouseListener (this);
    header.removeListener (this);
    removePort (columnsInput);
}

void TableHeaderColumnsView::portsChanged()
{
    if (hasChanged (&columnsInput))
        refresh();
}

void TableHeaderColumnsView::languageChanged (babylon::Localisation*)
{
    columnsInput.invalidate();
}

void TableHeaderColumnsView::refresh()
{
    const auto model = columnsInput.getValue();
    shown = model;

    if (model == nullptr)
    {
        header.removeAllColumns();
        return;
    }

    const auto count = model->getColumnCount();

    // A stretching header would fit the other columns again at each width set, and fits by
    // the widths each column was given and its limits: its columns are made again from the
    // model's widths, with limits that let each grow and shrink by its share, and fitted to
    // the table once at the end.
    const auto stretching = header.isStretchToFitActive();

    if (stretching)
    {
        header.setStretchToFitActive (false);
        header.removeAllColumns();
    }

    // A column the model no longer has would otherwise stay on screen with no model behind it.
    for (int index = header.getNumColumns (false); --index >= 0;)
    {
        const auto columnId = header.getColumnIdOfIndex (index, false);

        if (model->indexOfColumn (idOfHeader (columnId)) < 0)
            header.removeColumn (columnId);
    }

    // The header moves columns by visible position, so every column is shown while the order
    // is set and takes the model's visibility afterwards.
    for (int i = 0; i < count; ++i)
    {
        const auto columnId = headerIdOf (model->getColumnId (i));

        if (columnId == 0)
            continue;

        auto flags = static_cast<int> (juce::TableHeaderComponent::defaultFlags);

        if (! model->isColumnResizable (i))
            flags &= ~juce::TableHeaderComponent::resizable;

        if (! model->isColumnSortable (i))
            flags &= ~juce::TableHeaderComponent::sortable;

        if (header.getIndexOfColumnId (columnId, false) < 0)
        {
            if (stretching)
            {
                const auto width = model->getColumnWidth (i) > 0 ? model->getColumnWidth (i) : newColumnWidth;
                header.addColumn ({}, columnId, width, stretchMinimumWidth (width), stretchMaximumWidth (width), flags, -1);
            }
            else
            {
                header.addColumn ({}, columnId, newColumnWidth, newColumnMinimumWidth, -1, flags, -1);
            }
        }

        header.setColumnVisible (columnId, true);
    }

    for (int i = 0, position = 0; i < count; ++i)
    {
        const auto columnId = headerIdOf (model->getColumnId (i));

        if (columnId == 0)
            continue;

        header.setColumnName (columnId, juce::translate (model->getColumnTitle (i)));
        // A column without a width of its own keeps the header's.
        if (model->getColumnWidth (i) > 0)
            header.setColumnWidth (columnId, model->getColumnWidth (i));

        header.moveColumn (columnId, position++);
    }

    for (int i = 0; i < count; ++i)
        if (const auto columnId = headerIdOf (model->getColumnId (i)); columnId != 0)
            header.setColumnVisible (columnId, model->isColumnVisible (i));

    header.setSortColumnId (headerIdOf (model->getSortId()), model->isSortForwards());

    if (stretching)
    {
        header.setStretchToFitActive (true);
        header.resizeAllColumnsToFit (table.getVisibleContentWidth());
    }
}

// The header tells of its changes asynchronously: a notice may arrive after the input took
// another model, so changes go into the model the header was showing, never into the new one.
void TableHeaderColumnsView::tableColumnsResized (juce::TableHeaderComponent* changed)
{
    if (changed == &header)
        writeColumns (! header.isStretchToFitActive());
}

void TableHeaderColumnsView::mouseUp (const juce::MouseEvent&)
{
    // The header's own mouse-up ran first: what it shows is what the user set.
    if (header.isStretchToFitActive())
        writeColumns (true);
}

void TableHeaderColumnsView::writeColumns (bool withWidths)
{
    const auto model = shown;

    if (model == nullptr)
        return;

    for (int index = 0; index < header.getNumColumns (false); ++index)
    {
        const auto columnId = header.getColumnIdOfIndex (index, false);
        const auto id = idOfHeader (columnId);

        if (model->indexOfColumn (id) < 0)
            continue;

        if (index < model->getColumnCount())
            model->moveColumn (id, index);

        if (withWidths)
            model->setColumnWidth (id, header.getColumnWidth (columnId));

        model->setColumnVisible (id, header.isColumnVisible (columnId));
    }

    notifyChanged (*model);
}

void TableHeaderColumnsView::tableSortOrderChanged (juce::TableHeaderComponent* changed)
{
    const auto model = shown;

    if (model == nullptr || changed != &header)
        return;

    const auto columnId = header.getSortColumnId();
    model->setSort (columnId != 0 ? idOfHeader (columnId) : lube::Id(), header.isSortedForwards());
    notifyChanged (*model);
}

void TableHeaderColumnsView::notifyChanged (HeaderColumnsModel& model)
{
    listeners.call ([&model] (Listener& l) { l.columnsViewChanged (model); });
}

} // namespace stuff
