#include "lube/ColumnsView.h"

#include "core/OutsideXml.h"

#include <algorithm>
#include <cstdint>

namespace lube
{

const juce::String& ColumnsView::getClassName() const
{
    static const juce::String name ("ColumnsView");
    return name;
}

void ColumnsView::addColumn (std::unique_ptr<ViewableColumn> column)
{
    if (column != nullptr)
        columns.push_back (std::move (column));
}

std::vector<ViewableColumn*> ColumnsView::getColumns() const
{
    std::vector<ViewableColumn*> list;
    list.reserve (columns.size());

    for (const auto& column : columns)
        list.push_back (column.get());

    return list;
}

std::vector<Id> ColumnsView::getColumnIds() const
{
    std::vector<Id> ids;
    ids.reserve (columns.size());

    for (const auto& column : columns)
        ids.push_back (column->getId());

    return ids;
}

Id ColumnsView::getColumnId (int index) const
{
    return juce::isPositiveAndBelow (index, columns.size()) ? columns[static_cast<std::size_t> (index)]->getId() : Id();
}

int ColumnsView::indexOfColumn (Id id) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i]->getId() == id)
            return static_cast<int> (i);

    return -1;
}

int ColumnsView::compareColumnLabels (Id first, Id second) const
{
    const auto a = indexOfColumn (first);
    const auto b = indexOfColumn (second);

    if (a < 0 || b < 0)
        return 0;

    return columns[static_cast<std::size_t> (a)]->getLabel().compare (columns[static_cast<std::size_t> (b)]->getLabel());
}

void ColumnsView::moveColumn (Id id, int newIndex)
{
    const auto current = indexOfColumn (id);

    if (current < 0 || ! juce::isPositiveAndBelow (newIndex, columns.size()) || current == newIndex)
        return;

    auto column = std::move (columns[static_cast<std::size_t> (current)]);
    columns.erase (columns.begin() + current);
    columns.insert (columns.begin() + newIndex, std::move (column));
}

void ColumnsView::addMissingFrom (const ColumnsView& other)
{
    for (std::size_t position = 0; position < other.columns.size(); ++position)
    {
        const auto& column = other.columns[position];

        if (indexOfColumn (column->getId()) >= 0)
            continue;

        std::unique_ptr<ViewableColumn> copy (column->clone());

        if (position >= columns.size())
            columns.push_back (std::move (copy));
        else
            columns.insert (columns.begin() + static_cast<std::ptrdiff_t> (position), std::move (copy));
    }
}

void ColumnsView::retainFrom (const ColumnsView& other)
{
    columns.erase (std::remove_if (columns.begin(), columns.end(),
                                   [&other] (const auto& column) { return other.indexOfColumn (column->getId()) < 0; }),
                   columns.end());
}

std::unique_ptr<juce::XmlElement> ColumnsView::toXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("ColumnsView");

    if (columns.empty())
        return element;

    element->setAttribute ("class", columns.front()->getClassName());

    if (sortId.isValid())
    {
        element->setAttribute ("sortId", static_cast<int> (static_cast<std::uint32_t> (sortId.getValue())));
        element->setAttribute ("sortForwards", sortForwards ? 1 : 0);
    }

    for (const auto& column : columns)
        element->addChildElement (column->toXml().release());

    return element;
}

void ColumnsView::fromXml (const juce::XmlElement& element, const ViewableColumnFactory& factory)
{
    clearColumns();

    const auto className = element.getStringAttribute ("class");
    // Written as a signed 32-bit number: read back the same low 32 bits.
    sortId = Id (static_cast<std::uint32_t> (core::intAttribute (element, "sortId", 0)));
    // Flags are written as 1 or 0; only exactly 1 reads as set.
    sortForwards = core::intAttribute (element, "sortForwards", 0) == 1;

    for (auto* child : element.getChildIterator())
    {
        auto column = factory.create (className);
        column->fromXml (*child);

        if (column->getId().isValid())
            columns.push_back (std::move (column));
    }

    // Without a sort column or without columns the view sorts by nothing, in no direction (as
    // it is written).
    if (columns.empty() || ! sortId.isValid())
    {
        sortId = Id (0);
        sortForwards = false;
    }
}

//==============================================================================
namespace
{
using ChangedNotification = core::NullaryNotification<ColumnsView, ColumnsViewListener, &ColumnsViewListener::columnsViewChanged>;
using ResetNotification = core::NullaryNotification<ColumnsView, ColumnsViewListener, &ColumnsViewListener::columnsViewResetRequested>;
} // namespace

void ColumnsViewNotifier::notifyChanged (ColumnsView* view)
{
    notify (view, ChangedNotification());
}

void ColumnsViewNotifier::notifyResetRequested (ColumnsView* view)
{
    notify (view, ResetNotification());
}

//==============================================================================
TableEditorHeader::TableEditorHeader (juce::TableListBox& ownerList) : owner (ownerList)
{
}

void TableEditorHeader::addMenuItems (juce::PopupMenu& menu, int columnIdClicked)
{
    if (owner.isAutoSizeMenuOptionShown())
    {
        menu.addItem (autoSizeColumnItemId, TRANS ("Auto-size this column"), columnIdClicked != 0);
        menu.addItem (autoSizeAllItemId, TRANS ("Auto-size all columns"), getNumColumns (true) > 0);
        menu.addSeparator();
    }

    TableHeaderComponent::addMenuItems (menu, columnIdClicked);
}

void TableEditorHeader::reactToMenuItem (int menuReturnId, int columnIdClicked)
{
    if (menuReturnId == autoSizeColumnItemId)
        owner.autoSizeColumn (columnIdClicked);
    else if (menuReturnId == autoSizeAllItemId)
        owner.autoSizeAllColumns();
    else
        TableHeaderComponent::reactToMenuItem (menuReturnId, columnIdClicked);
}

} // namespace lube
