#include "stuff/TableEditor.h"

#include "stuff/DragAndDropDataPool.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "stuff/RowsCommandProvider.h"
#include "stuff/SortedRows.h"
#include "stuff/TableEditorHeader.h"
#include "stuff/ValueTexts.h"

#include "lube/CommandPopupMenu.h"
#include "lube/TextSearch.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"

#include <algorithm>
#include <vector>

namespace stuff
{

namespace
{
int headerIdOf (lube::Id id) noexcept { return static_cast<int> (static_cast<std::uint32_t> (id.getValue())); }

/** The keys type-ahead leaves to others: editing and navigation keys, Space and the F-keys. */
bool isTypeAheadKey (int code)
{
    using K = juce::KeyPress;
    const int leftAlone[] = { K::backspaceKey, K::tabKey, K::returnKey, K::escapeKey, K::spaceKey, K::pageUpKey, K::pageDownKey,
                              K::endKey, K::homeKey, K::leftKey, K::upKey, K::rightKey, K::downKey, K::insertKey, K::deleteKey,
                              K::F1Key, K::F2Key, K::F3Key, K::F4Key, K::F5Key, K::F6Key, K::F7Key, K::F8Key, K::F9Key, K::F10Key,
                              K::F11Key, K::F12Key, K::F13Key, K::F14Key, K::F15Key, K::F16Key };
    return std::find (std::begin (leftAlone), std::end (leftAlone), code) == std::end (leftAlone);
}

/** A command's result reports success: code 0, or no result at all. */
bool succeeded (const std::unique_ptr<lube::CommandResult>& result)
{
    return result == nullptr || result->isOk();
}
} // namespace

void TableEditor::KeySequenceTimer::timerCallback()
{
    stopTimer();
    text.clear();
}

//==============================================================================
TableEditor::TableEditor()
{
    addIndexSelectorListener (this);
    setHeader (std::make_unique<TableEditorHeader> (*this));
    setHeaderHeight (headerHeight);
}

TableEditor::~TableEditor()
{
    // Nobody may go on acting on rows of a table that is gone.
    publish (selectedRowsPort, lube::IndexSelection());
    publish (cursorRowPort, lube::IndexSelection());
    keySequenceTimer.stopTimer();
    removeIndexSelectorListener (this);
}

RowsTable* TableEditor::getRowsTable() const
{
    auto* table = getTable();

    while (auto* decorated = dynamic_cast<lube::DecoratedTable*> (table))
        table = decorated->getDecoratedTable();

    return dynamic_cast<RowsTable*> (table);
}

core::Ref<Rows> TableEditor::getRows() const
{
    auto* table = getRowsTable();
    return table != nullptr ? table->rowsInput.getValue() : nullptr;
}

TableEditorHeader& TableEditor::getEditorHeader() const
{
    return static_cast<TableEditorHeader&> (getHeader());
}

Uri TableEditor::getNodeUri() const
{
    Uri uri;

    if (const auto rows = getRows(); rows != nullptr)
        if (auto* root = rows->getRootRows())
            root->getUri (uri);

    return uri;
}

Uri TableEditor::getUriForSelection (const lube::IndexSelection& selection) const
{
    const auto node = getNodeUri();
    return node.isEmpty() ? Uri() : Uri (node, IndexSelectionQuery (selection));
}

Uri TableEditor::getUriForViewSelection (const lube::IndexSelection& viewSelection) const
{
    auto mapped = toNodeSelection (viewSelection);
    mapped.setSize (nodeSelection.getSize() > mapped.getSize() ? nodeSelection.getSize() : mapped.getSize());
    return getUriForSelection (mapped);
}

Uri TableEditor::getUriForShownRows() const
{
    const auto rows = getRows();
    lube::IndexSelection all { lube::Index (rows != nullptr ? rows->getSize() : 0) };
    all.selectAll();
    return getUriForViewSelection (all);
}

lube::IndexSelection TableEditor::toNodeSelection (const lube::IndexSelection& viewSelection) const
{
    lube::IndexSelection out;

    if (auto* table = getRowsTable())
        table->toRootSelection (viewSelection, out);

    return out;
}

lube::IndexSelection TableEditor::toViewSelection (const lube::IndexSelection& nodeIndexes) const
{
    lube::IndexSelection out;

    if (auto* table = getRowsTable())
        table->fromRootSelection (nodeIndexes, out);

    return out;
}

void TableEditor::publish (pipes::Input<lube::IndexSelectionPort>& port, const lube::IndexSelection& selection)
{
    port.setValue (selection);
}

//==============================================================================
void TableEditor::selectionRebuilt (lube::IndexSelection& rebuilt)
{
    auto* table = getRowsTable();

    if (table == nullptr)
        return;

    auto* root = table->getRows()->getRootRows();
    const auto rootCount = root != nullptr ? root->getSize() : 0;

    if (rootCount < nodeSelection.getSize().getValue())
    {
        // Rows were removed from the node: positions no longer name the rows they named, so
        // one row stays selected, the first that was (or the new last row).
        const auto first = nodeSelection.isEmpty() ? lube::Index() : nodeSelection.getFirst();
        nodeSelection = lube::IndexSelection (lube::Index (rootCount));

        if (first.isValid() && rootCount > 0)
            nodeSelection.select (lube::Index (std::min<std::int64_t> (first.getValue(), rootCount - 1)));
    }
    else if (rootCount > nodeSelection.getSize().getValue())
    {
        nodeSelection.setSize (lube::Index (rootCount));
    }

    rebuilt = toViewSelection (nodeSelection);
    rebuilt.setSize (table->getRowCount());
}

void TableEditor::selectNodeRows (const lube::IndexSelection& nodeIndexes)
{
    if (getRowsTable() == nullptr || getTable() == nullptr)
        return;

    // The view may still show the rows as they were: what it cannot show yet stays in the node
    // selection, which every rebuild maps into the view (selectionRebuilt).
    auto view = toViewSelection (nodeIndexes);
    view.setSize (getTable()->getRowCount());
    setSelection (view);
    nodeSelection = nodeIndexes;
    publish (selectedRowsPort, nodeSelection);
}

bool TableEditor::isContentPaintable() const
{
    auto* table = getRowsTable();

    if (table == nullptr)
        return false;

    auto* onPort = table->rowsInput.getPointer();
    const auto shown = table->getRows();
    return onPort != nullptr && onPort == shown.get() && onPort->getSize() == shown->getSize();
}

void TableEditor::selectionChanged (lube::IndexSelector* selector, const lube::IndexSelection& selection)
{
    if (selector != this)
        return;

    // A selection rebuilt after the content changed is the node selection itself, mapped into
    // the view: rows a filter hides now are not dropped from it.
    if (! isRebuildingSelection())
        nodeSelection = toNodeSelection (selection);

    publish (selectedRowsPort, nodeSelection);
}

void TableEditor::cursorRowChanged (lube::Index row)
{
    lube::IndexSelection cursor (getTable() != nullptr ? getTable()->getRowCount() : lube::Index (0));

    if (row.isValid() && row.getValue() >= 0 && row.getValue() < cursor.getSize().getValue())
        cursor.select (row);

    publish (cursorRowPort, toNodeSelection (cursor));
}

void TableEditor::showRowMenu (lube::Index)
{
    core::Ref<RowsCommandProvider> provider (getRowsCommandProvider());
    auto* table = getTable();

    if (provider == nullptr || table == nullptr || table->getRowCount().getValue() <= 0)
        return;

    lube::CommandPopupMenu menu;
    provider->fillRowsMenu (menu, getUri());

    if (menu.getNumItems() > 0)
        menu.show();
}

juce::String TableEditor::getDragDescription() const
{
    dragNodeSelection = nodeSelection;
    dragViewSelection = getSelection();
    auto* pool = DragAndDropDataPool::getInstance();
    return pool != nullptr ? pool->add (lube::Value (std::in_place_type<lube::ObjectValType<Uri>>, getUri())) : juce::String();
}

//==============================================================================
bool TableEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::tabKey && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
        return false;

    if (lube::TableEditor::keyPressed (key))
        return true;

    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();

    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && ! mods.isShiftDown() && ! mods.isAltDown())
        return handleDeleteKey (key);

    return handleTypeAhead (key);
}

bool TableEditor::handleDeleteKey (const juce::KeyPress& key)
{
    if (nodeSelection.isEmpty())
        return true;

    core::Ref<RowsCommandProvider> provider (getRowsCommandProvider());

    // A command may run a modal dialog: a second press meanwhile does nothing.
    if (provider == nullptr || pendingKeyCommand != nullptr)
        return true;

    pendingKeyCommand = provider->getRowsKeyCommand (getUri(), key);

    if (pendingKeyCommand != nullptr)
        pendingKeyCommand->execute();

    pendingKeyCommand.reset();
    return true;
}

bool TableEditor::handleTypeAhead (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto sortColumn = getHeader().getSortColumnId();
    const auto rows = getRows();

    if (sortColumn == 0 || rows == nullptr || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (! isTypeAheadKey (key.getKeyCode()))
        return false;

    if (const auto character = key.getTextCharacter(); character != 0)
        typedText += juce::String::charToString (character);

    if (typedText.isEmpty())
        return false;

    keySequenceTimer.startTimer (keySequenceDelay);

    const lube::TextSearchValueCriterion criterion (lube::TextSearch (typedText, lube::TextSearch::beginsWith, false, false));
    const auto count = rows->getSize();
    const auto column = lube::Id (static_cast<std::uint32_t> (sortColumn));

    if (typeAhead.rows != rows.get() || typeAhead.count != count || typeAhead.column != sortColumn)
        typeAhead.build (*rows, sortColumn);

    std::u32string typed;
    lube::TextSearch::fold (typedText, false, false, typed);
    const auto length = typed.size();
    const auto compared = std::min (length, TypeAheadIndex::width);
    const auto* prefix = typeAhead.prefixes.data();

    for (int position = 0; position < count; ++position, prefix += TypeAheadIndex::width)
    {
        const auto stored = typeAhead.lengths[static_cast<std::size_t> (position)];

        // A plain text decides from its beginning; a longer typed text, or a value that is no
        // plain text, asks the search itself.
        if (stored != TypeAheadIndex::notText)
        {
            if (stored < compared || ! std::equal (typed.begin(), typed.begin() + static_cast<std::ptrdiff_t> (compared), prefix))
                continue;

            if (length <= TypeAheadIndex::width)
            {
                lube::IndexSelection found { lube::Index (count) };
                found.select (lube::Index (position));
                setSelection (found);
                break;
            }
        }

        const auto* row = rows->getRow (position);

        if (row != nullptr && criterion.matches (row->getValue (column)))
        {
            lube::IndexSelection found { lube::Index (count) };
            found.select (lube::Index (position));
            setSelection (found);
            break;
        }
    }

    return true;
}

void TableEditor::TypeAheadIndex::build (const Rows& shown, int sortColumn)
{
    rows = &shown;
    count = shown.getSize();
    column = sortColumn;
    prefixes.assign (static_cast<std::size_t> (count) * width, 0);
    lengths.assign (static_cast<std::size_t> (count), notText);

    const auto id = lube::Id (static_cast<std::uint32_t> (sortColumn));
    std::u32string folded;

    const auto keep = [&] (std::size_t position, const lube::Value& value)
    {
        const auto& type = value.getType();

        // A string type searches its own text (no string type searches another way).
        if (dynamic_cast<const lube::StringType*> (&type) != nullptr && type.isSearchableData (value.getData()))
        {
            lube::TextSearch::fold (value.getString(), false, false, folded, width + 1);
            std::copy_n (folded.begin(), std::min (folded.size(), width), prefixes.begin() + static_cast<std::ptrdiff_t> (position * width));
            lengths[position] = static_cast<std::uint8_t> (folded.size());
        }
    };

    // Shown through the sort by this column: its texts, read a moment ago, are still the rows'
    // own while the root reports no change. An ASCII text folds from them as from the value
    // (lower case, white-space runs as one blank); any other is read from its row.
    if (const auto* sorted = dynamic_cast<const SortedRows*> (&shown))
    {
        const auto& order = sorted->getSortOrder();
        const auto source = sorted->getSource();

        if (const auto texts = order.texts;
            texts != nullptr && source != nullptr && order.size() == count && texts->holdFor (*source, id))
        {
            for (int position = 0; position < count; ++position)
            {
                const auto p = static_cast<std::size_t> (position);
                const auto s = static_cast<std::size_t> (order.order[p].getValue());

                if (! texts->ascii[s])
                {
                    if (const auto* row = shown.getRow (position))
                        keep (p, row->getValue (id));
                    continue;
                }

                auto* prefix = prefixes.data() + p * width;
                std::size_t length = 0;
                bool inRun = false;

                for (auto b = texts->starts[s], end = texts->starts[s + 1]; b < end && length < width + 1; ++b)
                {
                    const auto c = static_cast<char32_t> (static_cast<unsigned char> (texts->bytes[b]));

                    if (c == U' ' || (c >= U'\t' && c <= U'\r'))
                    {
                        if (! inRun && length++ < width)
                            prefix[length - 1] = U' ';
                        inRun = true;
                        continue;
                    }

                    inRun = false;
                    if (length++ < width)
                        prefix[length - 1] = c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
                }

                lengths[p] = static_cast<std::uint8_t> (length);
            }
            return;
        }
    }

    static const lube::Value none;
    std::vector<const lube::Value*> values;
    values.reserve (static_cast<std::size_t> (count));

    for (int position = 0; position < count; ++position)
    {
        // Rows, values and texts each sit apart on the heap: they are asked for ahead.
        if (position + 8 < count)
            __builtin_prefetch (shown.getRow (position + 8));

        const auto* row = shown.getRow (position);
        values.push_back (row != nullptr ? &row->getValue (id) : &none);
    }

    std::size_t position = 0;
    visitValuesReadingAhead (values, [&] (const lube::Value& value) { keep (position++, value); });
}

void TableEditor::tableChanged (lube::Table* changed)
{
    typeAhead.clear();
    lube::TableEditor::tableChanged (changed);
}

void TableEditor::cellChanged (lube::Table* changed, lube::Index row, lube::Id column)
{
    typeAhead.clear();
    lube::TableEditor::cellChanged (changed, row, column);
}

void TableEditor::rowChanged (lube::Table* changed, lube::Index row)
{
    typeAhead.clear();
    lube::TableEditor::rowChanged (changed, row);
}

//==============================================================================
void TableEditor::paintOverChildren (juce::Graphics& g)
{
    lube::TableEditor::paintOverChildren (g);

    if (! dropLineShown)
        return;

    g.setColour (juce::Colour (dropLineColour));
    g.fillRect (juce::Rectangle<float> (dropLine.getStartX(), dropLine.getStartY(), dropLine.getLength(), 1.0f));
}

int TableEditor::findDropRow (juce::Point<int> point, bool fromThisTable) const
{
    const auto rows = getRows();
    const auto count = rows != nullptr ? rows->getSize() : 0;
    const auto row = getRowContainingPosition (point.x, point.y);

    if (row >= 0 && row < count)
        return row;

    if (fromThisTable)
    {
        const auto lastBottom = count > 0 ? getRowPosition (count - 1, true).getBottom() : getViewport()->getY();
        return point.y < lastBottom ? 0 : count - 1;
    }

    const auto rowsTop = getViewport()->getY();
    const auto position = (point.y + getViewport()->getViewPositionY() - rowsTop) / std::max (1, getRowHeight());
    return position < count ? 0 : count;
}

void TableEditor::updateDropLine (juce::Point<int> point, bool fromThisTable)
{
    const auto dropRow = findDropRow (point, fromThisTable);
    const auto area = getRowPosition (dropRow, true);
    bool shown = true;
    int y = area.getY();

    if (fromThisTable)
    {
        if (dragViewSelection.contains (lube::Index (dropRow)))
            shown = false;
        else if (! dragViewSelection.isEmpty() && dropRow >= dragViewSelection.getFirst().getValue())
            y = area.getBottom();
    }

    const auto* viewport = getViewport();
    const auto lowest = viewport->getBottom() + (fromThisTable ? 0 : getRowHeight());

    if (y < viewport->getY() || y > lowest)
        shown = false;

    const juce::Line<float> line (static_cast<float> (area.getX()), static_cast<float> (y), static_cast<float> (area.getRight()),
                                  static_cast<float> (y));

    if (shown == dropLineShown && (! shown || line == dropLine))
        return;

    repaintDropLine();
    dropLineShown = shown;
    dropLine = shown ? line : juce::Line<float>();
    repaintDropLine();
}

void TableEditor::repaintDropLine()
{
    if (dropLineShown)
        repaint (juce::Rectangle<float> (dropLine.getStartX(), dropLine.getStartY() - 1.0f, dropLine.getLength(), 3.0f).getSmallestIntegerContainer());
}

void TableEditor::hideDropLine()
{
    repaintDropLine();
    dropLineShown = false;
    dropLine = {};
}

bool TableEditor::isInterestedInDragSource (const SourceDetails& details)
{
    const auto rows = getRows();

    if (rows == nullptr)
        return false;

    if (details.sourceComponent.get() == this)
    {
        // Reordering writes the manual order: only while the table shows that order (or none).
        const auto order = rows->getOrderColumn();
        const auto sortColumn = getHeader().getSortColumnId();
        return order.isValid() && (sortColumn == 0 || sortColumn == headerIdOf (order));
    }

    core::Ref<NodeCommandProvider> provider (getNodeCommandProvider());
    auto* root = rows->getRootRows();
    auto* node = root != nullptr ? root->getNode() : nullptr;
    return provider != nullptr && node != nullptr && provider->canDrop (*node, details.description.toString(), dropAction);
}

void TableEditor::itemDragMove (const SourceDetails& details)
{
    updateDropLine (details.localPosition, details.sourceComponent.get() == this);
}

void TableEditor::itemDragExit (const SourceDetails&)
{
    hideDropLine();
}

void TableEditor::itemDropped (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
    {
        const auto dropRow = findDropRow (details.localPosition, true);
        hideDropLine();

        // Rows dropped on themselves stay as they are.
        if (dragViewSelection.isEmpty() || dragViewSelection.contains (lube::Index (dropRow)))
            return;

        // Moving down the rows land after the drop row (the line is at its bottom edge),
        // moving up before it.
        const auto insertion = dropRow >= dragViewSelection.getFirst().getValue() ? dropRow + 1 : dropRow;
        moveRows (dragViewSelection, insertion);
        setSelection (toViewSelection (dragNodeSelection));
        return;
    }

    const auto rows = getRows();
    core::Ref<NodeCommandProvider> provider (getNodeCommandProvider());
    auto* root = rows != nullptr ? rows->getRootRows() : nullptr;
    auto* node = root != nullptr ? root->getNode() : nullptr;
    const bool lineWasShown = dropLineShown;
    bool dropped = false;

    if (provider != nullptr && node != nullptr)
        if (auto command = provider->getDropCommand (*node, details.description.toString(), dropAction, -1))
            dropped = succeeded (command->execute());

    hideDropLine();

    if (lineWasShown && dropped)
    {
        const auto shown = getRows();
        const auto last = shown != nullptr ? shown->getSize() - 1 : -1;
        const auto target = getRowContainingPosition (details.localPosition.x, details.localPosition.y);

        if (last >= 0 && target >= 0 && target <= last)
        {
            lube::IndexSelection droppedRow { lube::Index (last + 1) };
            droppedRow.select (lube::Index (last));
            moveRows (droppedRow, target);
        }

        setSelection (toViewSelection (dragNodeSelection));
    }
}

bool TableEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return getTable() != nullptr;
}

void TableEditor::filesDropped (const juce::StringArray& files, int, int)
{
    core::Ref<NodeCommandProvider> provider (getNodeCommandProvider());

    if (provider == nullptr || getTable() == nullptr || getRows() == nullptr)
        return;

    if (auto command = provider->getImportFilesCommand (getNodeUri(), files))
        command->execute();
}

//==============================================================================
void TableEditor::moveRows (const lube::IndexSelection& viewSelection, int insertionIndex)
{
    const auto rows = getRows();

    if (rows == nullptr)
        return;

    const auto orderColumn = rows->getOrderColumn();
    const auto count = rows->getSize();
    std::vector<int> moved, kept;
    int before = 0;

    for (int position = 0; position < count; ++position)
    {
        if (viewSelection.contains (lube::Index (position)))
        {
            moved.push_back (position);
            before += position < insertionIndex ? 1 : 0;
        }
        else
        {
            kept.push_back (position);
        }
    }

    // The insertion index counts the moved rows above it; without them it is lower by as many.
    const auto at = std::clamp (insertionIndex - before, 0, static_cast<int> (kept.size()));
    std::vector<int> order (kept.begin(), kept.begin() + at);
    order.insert (order.end(), moved.begin(), moved.end());
    order.insert (order.end(), kept.begin() + at, kept.end());

    auto& header = getHeader();

    if (header.getSortColumnId() == 0 && orderColumn.isValid())
        header.setSortColumnId (headerIdOf (orderColumn), true);

    if (! orderColumn.isValid())
        return;

    const bool ascending = header.isSortedForwards();
    std::vector<core::Ref<Row>> inOrder;
    inOrder.reserve (order.size());

    for (const auto position : order)
        inOrder.emplace_back (rows->getRow (position));

    rows->beginUpdate();

    for (std::size_t i = 0; i < inOrder.size(); ++i)
        if (inOrder[i] != nullptr)
            inOrder[i]->setValue (orderColumn, lube::Value (static_cast<std::int32_t> (ascending ? i + 1 : inOrder.size() - i)));

    rows->endUpdate();

    if (auto* root = rows->getRootRows())
        root->notifyRowsChanged();

    header.reSortTable();
}

} // namespace stuff
