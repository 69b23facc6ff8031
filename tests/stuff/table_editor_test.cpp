#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/ColumnKinds.h"
#include "stuff/ColumnTypes.h"
#include "stuff/ColumnsViewSettings.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeFilters.h"
#include "stuff/RowsCommandProvider.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsTable.h"
#include "stuff/TableEditor.h"
#include "stuff/TableEditorHeader.h"
#include "stuff/TableHeaderColumnsView.h"

#include "lube/IdRegistry.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id name { 2 }, artist { 3 }, trackNo { 47 };
constexpr int rowHeight = 16, top = stuff::TableEditor::headerHeight;

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, s); }

/** Holds every value a port had when it told its listeners. */
struct PortLog : pipes::ConnectionPortBaseListener
{
    explicit PortLog (lube::IndexSelectionPort& watched) : port (watched) { port.addListener (this); }
    ~PortLog() override
    {
        if (! gone)
            port.removeListener (this);
    }
    void portChanged (pipes::ConnectionPortBase*) override { values.push_back (port.getValue()); }
    void portDeleted (pipes::ConnectionPortBase*) override { gone = true; }

    lube::IndexSelectionPort& port;
    std::vector<lube::IndexSelection> values;
    bool gone = false;
};

juce::String positionsOf (const lube::IndexSelection& selection)
{
    juce::StringArray positions;
    for (std::int64_t k = 0; k < selection.getCount(); ++k)
        positions.add (juce::String (selection.getSelected (lube::Index (k)).getValue()));
    return positions.joinIntoString (",");
}

/** A list node of six rows (ids 1 to 6, numbered 1 to 6 in trackNo) shown through a filter of
    ids and a sort that follows the editor's header. */
class RowsTableEditor : public zindo::test::GuiTest
{
protected:
    RowsTableEditor()
    {
        auto* registry = lube::IdRegistry::getInstance();
        registry->add ("name", name);
        registry->add ("artist", artist);
        registry->add ("trackNo", trackNo);
        stuff::registerBrowsingTypes();

        zindo::test::registerTestScheme ("table-tracks", { { "List" } });
        // The registry keeps a repository only while somebody holds it.
        repository = stuff::findRepository (stuff::Uri ("table-tracks://lib/").getRoot(), true);
        node = stuff::findNode (stuff::Uri ("table-tracks://lib/List"));
        rows = dynamic_cast<TestRows*> (node->getRows().get());
        rows->orderColumn = trackNo;
        rows->columnFiller = [] (lube::Columns& columns)
        {
            columns.addColumn (name, text ({}));
            columns.addColumn (artist, text ({}));
            columns.addColumn (trackNo, lube::Value (std::int32_t { 0 }));
        };

        const char* names[] = { "Zed", "Aardvark", " Abe blank", "abba", "Cab", "Bee" };
        for (std::uint64_t id = 1; id <= 6; ++id)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id), rows.get()));
            row->setValue (name, text (names[id - 1]));
            row->setValue (artist, text ("Artist " + juce::String (7 - static_cast<int> (id))));
            row->setValue (trackNo, lube::Value (static_cast<std::int32_t> (id)));
            rows->addRow (row);
        }

        invalidate.rowsInput.setValue (rows);
        idFilter.rowsInput.connectTo (invalidate.rowsOutput, true);
        idFilter.idsInput.setValue (lube::IdSelection ({ 1, 2, 3, 4, 5, 6 }));
        sort.rowsInput.connectTo (idFilter.rowsOutput, true);
        table->rowsInput.connectTo (sort.rowsOutput, true);

        editor = std::make_unique<stuff::TableEditor>();
        editor->setTable (table.get());
        editor->getHeader().addListener (&sort);
        auto& header = editor->getHeader();
        header.addColumn ("Title", static_cast<int> (name.getValue()), 150);
        header.addColumn ("Artist", static_cast<int> (artist.getValue()), 150);
        header.addColumn ("#", static_cast<int> (trackNo.getValue()), 50);
        editor->setBounds (0, 0, 500, 300);
        editor->addToDesktop (0);
        editor->setVisible (true);
        settle();
    }

    ~RowsTableEditor() override
    {
        if (editor != nullptr)
            editor->getHeader().removeListener (&sort);
        editor.reset();
        stuff::setRowsCommandProvider (nullptr);
        stuff::setNodeCommandProvider (nullptr);
        rows = nullptr;
        node = nullptr;
        repository->close();
    }

    void settle() { zindo::test::runMessageLoopFor (40); }

    void sortBy (lube::Id column, bool forwards)
    {
        editor->getHeader().setSortColumnId (column.isValid() ? static_cast<int> (column.getValue()) : 0, forwards);
        settle();
    }

    /** The names as shown, top to bottom. */
    juce::String shown()
    {
        juce::StringArray names;
        const auto view = table->getRows();
        for (int p = 0; p < view->getSize(); ++p)
            names.add (view->getRow (p)->getValue (name).toString().trim());
        return names.joinIntoString (",");
    }

    juce::String numbersShown()
    {
        juce::StringArray numbers;
        const auto view = table->getRows();
        for (int p = 0; p < view->getSize(); ++p)
            numbers.add (view->getRow (p)->getValue (trackNo).toString());
        return numbers.joinIntoString (",");
    }

    void selectView (std::initializer_list<int> positions)
    {
        lube::IndexSelection selection { table->getRowCount() };
        for (const auto p : positions)
            selection.select (lube::Index (p));
        editor->setSelection (selection);
    }

    bool press (const juce::KeyPress& key) { return editor->keyPressed (key); }
    static juce::KeyPress letter (char c, juce::ModifierKeys mods = {}) { return juce::KeyPress (c, mods, static_cast<juce::juce_wchar> (c)); }

    juce::DragAndDropTarget::SourceDetails fromTable (const juce::String& description, int y)
    {
        return { description, editor.get(), { 100, y } };
    }

    core::Ref<stuff::Repository> repository;
    core::Ref<stuff::Node> node;
    core::Ref<TestRows> rows;
    stuff::InvalidateRows invalidate;
    stuff::RowsIdFilter idFilter;
    stuff::RowsSortByTableHeader sort;
    core::Ref<stuff::RowsTable> table { new stuff::RowsTable() };
    std::unique_ptr<stuff::TableEditor> editor;
};

TEST_F (RowsTableEditor, TypedLettersSelectTheFirstRowWhoseSortTextStartsWithThem)
{
    EXPECT_FALSE (press (letter ('a'))) << "no sort column: the key is not used";
    sortBy (name, true);
    ASSERT_EQ (shown(), "Abe blank,Aardvark,abba,Bee,Cab,Zed");

    EXPECT_TRUE (press (letter ('a')));
    EXPECT_EQ (positionsOf (editor->getSelection()), "1") << "Aardvark";
    EXPECT_TRUE (press (letter ('B')));
    EXPECT_EQ (editor->getTypedText(), "aB");
    EXPECT_EQ (positionsOf (editor->getSelection()), "2") << "abba: two letters typed together, any case";
    EXPECT_TRUE (press (letter ('e')));
    EXPECT_EQ (positionsOf (editor->getSelection()), "2") << "a text starting with a blank never matches";

    zindo::test::runMessageLoopFor (500);
    EXPECT_EQ (editor->getTypedText(), "");
    EXPECT_TRUE (press (letter ('b')));
    EXPECT_EQ (positionsOf (editor->getSelection()), "3") << "after a pause b alone: Bee";

    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ')));
    EXPECT_FALSE (press (letter ('c', juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::F5Key)));
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::tabKey))) << "Tab moves the focus on";
    EXPECT_EQ (editor->getTypedText(), "b");
    EXPECT_EQ (positionsOf (editor->getSelection()), "3");

    // A changed title counts at the next key (the view keeps its order).
    rows->findRow (lube::Id (2))->setValue (name, text ("Bzz"));
    settle();
    zindo::test::runMessageLoopFor (450);
    EXPECT_TRUE (press (letter ('b')));
    EXPECT_EQ (positionsOf (editor->getSelection()), "1") << "Bzz, formerly Aardvark";

    // A typed text longer than the kept beginnings is checked against the whole title.
    rows->findRow (lube::Id (5))->setValue (name, text ("Bzzzzzzzzzzzzzzzzzzz"));
    settle();
    zindo::test::runMessageLoopFor (450);
    for (const auto c : juce::String ("bzzzzzzzzzzzzzz"))
        press (letter (static_cast<char> (c)));
    EXPECT_EQ (positionsOf (editor->getSelection()), "4") << shown();
}

TEST_F (RowsTableEditor, TypedLettersBeyondAsciiFindTheirTitlesInAnyCase)
{
    rows->findRow (lube::Id (5))->setValue (name, text (juce::CharPointer_UTF8 ("\xc3\x89" "clair")));
    rows->findRow (lube::Id (6))->setValue (name, text (juce::CharPointer_UTF8 ("\xc5\x9e" "ahin")));
    settle();
    sortBy (name, true);
    ASSERT_EQ (shown(), juce::String (juce::CharPointer_UTF8 ("Abe blank,Aardvark,abba,Zed,\xc3\x89" "clair,\xc5\x9e" "ahin")));

    EXPECT_TRUE (press (juce::KeyPress (0xe9, {}, 0xe9)));
    EXPECT_EQ (positionsOf (editor->getSelection()), "4") << "\xc3\xa9 finds \xc3\x89" "clair";
    EXPECT_TRUE (press (letter ('C')));
    EXPECT_EQ (positionsOf (editor->getSelection()), "4");
    zindo::test::runMessageLoopFor (500);
    EXPECT_TRUE (press (juce::KeyPress (0x15f, {}, 0x15f)));
    EXPECT_EQ (positionsOf (editor->getSelection()), "5");
}

TEST_F (RowsTableEditor, TheSelectionIsKeptInNodeIndexesThroughFiltersSortsAndRemovals)
{
    PortLog selected (editor->selectedRowsPort);
    sortBy (name, true);
    selectView ({ 2, 3 }); // abba and Bee: node rows 3 and 5
    EXPECT_EQ (positionsOf (editor->getNodeSelection()), "3,5");
    ASSERT_FALSE (selected.values.empty());
    EXPECT_EQ (positionsOf (selected.values.back()), "3,5");

    // A filter that hides the selected rows, then shows them again.
    idFilter.idsInput.setValue (lube::IdSelection ({ 1, 2, 3 }));
    settle();
    EXPECT_EQ (shown(), "Abe blank,Aardvark,Zed");
    EXPECT_TRUE (editor->getSelection().isEmpty());
    idFilter.idsInput.setValue (lube::IdSelection ({ 1, 2, 3, 4, 5, 6 }));
    settle();
    EXPECT_EQ (positionsOf (editor->getNodeSelection()), "3,5");
    EXPECT_EQ (positionsOf (editor->getSelection()), "2,3");

    // Another sort shows the same node rows selected where they are now.
    sortBy (name, false);
    EXPECT_EQ (positionsOf (editor->getSelection()), "2,3") << shown();
    sortBy (trackNo, true);
    EXPECT_EQ (positionsOf (editor->getSelection()), "3,5");

    // Fewer rows than the recorded size: exactly one stays, the first that was selected...
    rows->dropRow (rows->findRow (lube::Id (1)));
    rows->notifyRowsChanged();
    settle();
    EXPECT_EQ (positionsOf (editor->getNodeSelection()), "3");
    EXPECT_EQ (editor->getSelection().getCount(), 1);

    // ...or the new last row.
    for (const std::uint64_t id : { 2, 3, 4 })
        rows->dropRow (rows->findRow (lube::Id (id)));
    rows->notifyRowsChanged();
    settle();
    EXPECT_EQ (positionsOf (editor->getNodeSelection()), "1");
    EXPECT_EQ (editor->getSelection().getCount(), 1);

    // The cursor row is published in node indexes too, and destroying the editor publishes
    // empty selections on both ports.
    PortLog cursor (editor->cursorRowPort);
    editor->cursorRowChanged (lube::Index (0));
    ASSERT_FALSE (cursor.values.empty());
    EXPECT_EQ (positionsOf (cursor.values.back()), "0");
    editor->getHeader().removeListener (&sort);
    editor.reset();
    EXPECT_TRUE (selected.values.back().isEmpty());
    EXPECT_TRUE (cursor.values.back().isEmpty());
}

/** Answers a command for Delete, or none; the command can press Delete again while it runs. */
struct DeleteKeys : stuff::SingleRowsCommandProvider
{
    struct Press : lube::Command
    {
        explicit Press (DeleteKeys& keys) : owner (keys) {}
        juce::String getName() const override { return "press"; }
        std::unique_ptr<lube::CommandResult> execute() override
        {
            ++owner.executed;
            if (owner.editor != nullptr)
                owner.secondPressUsed = owner.editor->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
            return nullptr;
        }
        DeleteKeys& owner;
    };

    std::unique_ptr<lube::Command> getKeyCommand (const stuff::Uri& uri, const juce::KeyPress&) override
    {
        ++asked;
        lastUri = uri;
        return answers ? std::make_unique<Press> (*this) : nullptr;
    }

    bool answers = false;
    stuff::TableEditor* editor = nullptr;
    int asked = 0, executed = 0;
    bool secondPressUsed = false;
    stuff::Uri lastUri;
};

TEST_F (RowsTableEditor, DeleteRunsTheRowsProvidersCommandOrRemovesTheRows)
{
    const juce::KeyPress del (juce::KeyPress::deleteKey), backspace (juce::KeyPress::backspaceKey);
    stuff::setRowsCommandProvider (nullptr);
    EXPECT_TRUE (press (del)) << "an empty selection: consumed, nothing happens";
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0)));

    selectView ({ 0, 1 });
    EXPECT_TRUE (press (del));
    EXPECT_EQ (rows->getSize(), 6) << "no rows provider: nothing happens";

    core::Ref<stuff::RowsCommandProvider> provider (new stuff::RowsCommandProvider());
    auto keys = std::make_unique<DeleteKeys>();
    auto* single = keys.get();
    single->answers = true;
    single->editor = editor.get();
    provider->addProvider (std::move (keys));
    stuff::setRowsCommandProvider (provider.get());

    EXPECT_TRUE (press (backspace));
    EXPECT_EQ (single->executed, 1);
    EXPECT_EQ (single->asked, 1) << "the second press while the command ran asked for nothing";
    EXPECT_TRUE (single->secondPressUsed);
    EXPECT_EQ (single->lastUri.toString(), stuff::Uri (node->getUri(), stuff::IndexSelectionQuery (editor->getNodeSelection())).toString());

    // A provider without a command for the key: the rows are removed from their node.
    single->answers = false;
    EXPECT_TRUE (press (del));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return rows->getSize() == 4; })) << rows->getSize();
    EXPECT_EQ (rows->findRow (lube::Id (1)), nullptr);
    EXPECT_EQ (rows->findRow (lube::Id (2)), nullptr);
}

TEST_F (RowsTableEditor, DraggingRowsInsideTheTableRenumbersTheManualOrder)
{
    // Sorted by another column than the order: refused.
    sortBy (name, true);
    EXPECT_FALSE (editor->isInterestedInDragSource (fromTable ({}, 40)));
    sortBy ({}, true);
    EXPECT_TRUE (editor->isInterestedInDragSource (fromTable ({}, 40)));
    ASSERT_EQ (shown(), "Zed,Aardvark,Abe blank,abba,Cab,Bee");

    // Row 1 dragged down onto row 3: the line under row 3, and row 1 lands there.
    selectView ({ 1 });
    const auto key = editor->getDragDescription();
    EXPECT_NE (stuff::DragAndDropDataPool::getInstance()->get (key).getObject<stuff::Uri>(), nullptr) << "the pool holds the address";
    editor->itemDragMove (fromTable (key, top + 3 * rowHeight + 5));
    ASSERT_TRUE (editor->isDropLineShown());
    EXPECT_EQ (editor->getDropLine().getStartY(), static_cast<float> (top + 4 * rowHeight));

    // The line: one pixel of light grey.
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (200, top + 4 * rowHeight), juce::Colour (0xffd3d3d3));
    EXPECT_NE (picture.getPixelAt (200, top + 4 * rowHeight + 1), juce::Colour (0xffd3d3d3));

    editor->itemDropped (fromTable (key, top + 3 * rowHeight + 5));
    EXPECT_FALSE (editor->isDropLineShown());
    settle();
    EXPECT_EQ (editor->getHeader().getSortColumnId(), static_cast<int> (trackNo.getValue())) << "no sort: the order column, ascending";
    EXPECT_TRUE (editor->getHeader().isSortedForwards());
    EXPECT_EQ (shown(), "Zed,Abe blank,abba,Aardvark,Cab,Bee");
    EXPECT_EQ (numbersShown(), "1,2,3,4,5,6");
    EXPECT_EQ (positionsOf (editor->getSelection()), "3") << "the moved row stays selected";

    // Sorted descending by the order column: numbered n to 1 from the top.
    sortBy (trackNo, false);
    ASSERT_EQ (shown(), "Bee,Cab,Aardvark,abba,Abe blank,Zed");
    selectView ({ 5 });
    const auto up = editor->getDragDescription();
    editor->itemDragMove (fromTable (up, top + 1));
    EXPECT_EQ (editor->getDropLine().getStartY(), static_cast<float> (top)) << "moving up: the line over the drop row";
    editor->itemDropped (fromTable (up, top + 1));
    settle();
    EXPECT_EQ (shown(), "Zed,Bee,Cab,Aardvark,abba,Abe blank");
    EXPECT_EQ (numbersShown(), "6,5,4,3,2,1");

    // A row dropped on itself: no line, nothing changes.
    selectView ({ 2 });
    const auto itself = editor->getDragDescription();
    editor->itemDragMove (fromTable (itself, top + 2 * rowHeight + 3));
    EXPECT_FALSE (editor->isDropLineShown());
    editor->itemDropped (fromTable (itself, top + 2 * rowHeight + 3));
    settle();
    EXPECT_EQ (numbersShown(), "6,5,4,3,2,1");

    editor->itemDragMove (fromTable (itself, top + 5));
    EXPECT_TRUE (editor->isDropLineShown());
    editor->itemDragExit (fromTable (itself, top + 5));
    EXPECT_FALSE (editor->isDropLineShown());
}

/** Records the drops and imports the table asks for. */
struct RecordingNodeProvider : stuff::NodeCommandProvider
{
    struct Recorded : lube::Command
    {
        explicit Recorded (juce::String n) : text (std::move (n)) {}
        juce::String getName() const override { return text; }
        std::unique_ptr<lube::CommandResult> execute() override { return nullptr; }
        juce::String text;
    };

    std::unique_ptr<lube::Command> getDropCommand (stuff::Node&, const juce::String& description, int action, int) override
    {
        drops.add (description + "@" + juce::String (action));
        return description == "refused" ? nullptr : std::make_unique<Recorded> ("drop");
    }

    std::unique_ptr<lube::Command> getImportFilesCommand (const stuff::Uri& target, const juce::StringArray& paths) override
    {
        imported = paths;
        importTarget = target;
        return std::make_unique<Recorded> ("import");
    }

    juce::StringArray drops, imported;
    stuff::Uri importTarget;
};

TEST_F (RowsTableEditor, DropsFromElsewhereAndFilesGoThroughTheNodeProvider)
{
    juce::Component elsewhere;
    const juce::DragAndDropTarget::SourceDetails dragged ({ "some-key" }, &elsewhere, { 100, 40 });
    EXPECT_FALSE (editor->isInterestedInDragSource (dragged)) << "no node provider";

    core::Ref<RecordingNodeProvider> provider (new RecordingNodeProvider());
    stuff::setNodeCommandProvider (provider.get());
    EXPECT_TRUE (editor->isInterestedInDragSource (dragged));
    EXPECT_FALSE (editor->isInterestedInDragSource ({ { "refused" }, &elsewhere, { 100, 40 } }));

    editor->itemDragMove (dragged);
    EXPECT_TRUE (editor->isDropLineShown());
    editor->itemDropped (dragged);
    EXPECT_FALSE (editor->isDropLineShown());
    EXPECT_TRUE (provider->drops.contains ("some-key@16"));

    // Several files dropped from the system reach one import command, all of them.
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ "/music/a.mp3" }));
    editor->filesDropped ({ "/music/a.mp3", "/music/b b.flac", "/music/c.wav" }, 10, 10);
    EXPECT_EQ (provider->imported.joinIntoString ("|"), "/music/a.mp3|/music/b b.flac|/music/c.wav");
    EXPECT_EQ (provider->importTarget, node->getUri());
}

juce::String menuOf (juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add ("--");
        else if (item.isSectionHeader)
            items.add ("[" + item.text + "]");
        else
            items.add (item.text + (item.isEnabled ? "" : " (off)") + (item.isTicked ? " *" : ""));
    }
    return items.joinIntoString ("|");
}

TEST_F (RowsTableEditor, TheHeaderMenuRenumbersAutoSizesRestoresAndListsTheColumns)
{
    auto& header = editor->getEditorHeader();
    sortBy (trackNo, true);

    {
        juce::PopupMenu menu;
        header.addMenuItems (menu, static_cast<int> (trackNo.getValue()));
        EXPECT_EQ (menuOf (menu), "Renumber Track Order|--|Auto-size this column|Auto-size all columns|Default|--|[Visible Properties]")
            << "without a columns view no column items";
    }
    {
        juce::PopupMenu menu;
        header.addMenuItems (menu, static_cast<int> (name.getValue()));
        EXPECT_FALSE (menuOf (menu).contains ("Renumber")) << "only on the sort column";
    }

    // Renumbering after the sort by title.
    sortBy (name, true);
    {
        juce::PopupMenu menu;
        header.addMenuItems (menu, static_cast<int> (name.getValue()));
        ASSERT_TRUE (menuOf (menu).startsWith ("Renumber Track Order"));
    }
    header.reactToMenuItem (stuff::TableEditorHeader::renumberItemId, static_cast<int> (name.getValue()));
    sortBy (trackNo, true);
    EXPECT_EQ (shown(), "Abe blank,Aardvark,abba,Bee,Cab,Zed");

    // The column items, by code point; the sort column's item off; "Header (Label)".
    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    view->addColumn (std::make_unique<stuff::TableHeaderColumn> (name, "Title", 150, "Title", true));
    view->addColumn (std::make_unique<stuff::TableHeaderColumn> (artist, "Artist", 150, "artist", false));
    view->addColumn (std::make_unique<stuff::TableHeaderColumn> (trackNo, "Track Number", 50, "#", true));
    stuff::ColumnsViewPort views;
    views.setValue (view);
    header.columnsViewInput.connectTo (views, true);
    {
        juce::PopupMenu menu;
        header.addMenuItems (menu, static_cast<int> (name.getValue()));
        EXPECT_EQ (menuOf (menu), "Auto-size this column|Auto-size all columns|Default|--|[Visible Properties]|# (Track Number) (off) *|"
                                  "Title *|artist (Artist)");
    }

    // Without a view "Default" does nothing; with one it asks the listeners for the default.
    struct Resets : lube::ColumnsViewListener
    {
        void columnsViewChanged (lube::ColumnsView*) override {}
        void columnsViewResetRequested (lube::ColumnsView* asked) override { requested.push_back (asked); }
        std::vector<lube::ColumnsView*> requested;
    } resets;
    header.addListener (&resets);
    header.reactToMenuItem (stuff::TableEditorHeader::defaultItemId, 0);
    ASSERT_EQ (resets.requested.size(), 1u);
    EXPECT_EQ (resets.requested[0], view.get());
    header.columnsViewInput.disconnect();
    header.reactToMenuItem (stuff::TableEditorHeader::defaultItemId, 0);
    EXPECT_EQ (resets.requested.size(), 1u);
    header.removeListener (&resets);

    // A column item shows or hides its column.
    header.reactToMenuItem (static_cast<int> (artist.getValue()), 0);
    EXPECT_FALSE (header.isColumnVisible (static_cast<int> (artist.getValue())));
    header.reactToMenuItem (static_cast<int> (artist.getValue()), 0);
    EXPECT_TRUE (header.isColumnVisible (static_cast<int> (artist.getValue())));

    // Rows without a manual order: no renumbering even on the sort column.
    rows->orderColumn = {};
    juce::PopupMenu menu;
    header.addMenuItems (menu, static_cast<int> (trackNo.getValue()));
    EXPECT_FALSE (menuOf (menu).contains ("Renumber"));
    editor->setAutoSizeMenuOptionShown (false);
    juce::PopupMenu plain;
    header.addMenuItems (plain, static_cast<int> (trackNo.getValue()));
    EXPECT_TRUE (menuOf (plain).startsWith ("Default")) << menuOf (plain);
}

TEST_F (RowsTableEditor, DefaultInTheHeaderMenuShowsTheProfilesDefaultColumnsAtOnce)
{
    settings::SettingsManager manager;
    auto* provider = stuff::TableHeaderColumnSettingsProvider::getInstance();
    core::Ref<lube::ColumnsView> defaults (new lube::ColumnsView());
    defaults->addColumn (std::make_unique<stuff::TableHeaderColumn> (name, "Title", 150, "Title", true));
    defaults->addColumn (std::make_unique<stuff::TableHeaderColumn> (artist, "Artist", 120, "Artist", true));
    const auto id = provider->addProfile ("TableTest", stuff::writeColumnsViewDocument (*defaults));
    manager.registerProvider (*provider);

    stuff::TableHeaderColumnsView view (*editor);
    stuff::TableHeaderColumnsViewSettings settings (*editor, view, &editor->getEditorHeader(), manager);
    view.columnsInput.connectTo (settings.headerColumnsPort, true);
    editor->getEditorHeader().columnsViewInput.connectTo (settings.columnsViewPort, true);
    settings.profilePort.setValue ("TableTest");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return editor->getHeader().getColumnWidth (3) == 120; }));

    editor->getHeader().setColumnWidth (3, 300);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager.getProperty (id).getString().contains ("300"); }));

    editor->getEditorHeader().reactToMenuItem (stuff::TableEditorHeader::defaultItemId, 0);
    EXPECT_EQ (manager.getProperty (id).getString(), manager.getDefault (id).getString());
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return editor->getHeader().getColumnWidth (3) == 120; }, 200))
        << "on the next turn of the message loop";
}

} // namespace
