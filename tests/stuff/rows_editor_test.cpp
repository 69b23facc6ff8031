#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/ColumnTypes.h"
#include "stuff/FiltersEditor.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsEditor.h"
#include "stuff/RowsSelection.h"
#include "stuff/Spotlight.h"

#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;
using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id title { 1401 }, artist { 1402 }, status { 1403 }, trackNo { 1404 }, unnamed { 1405 };

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }

/** Counts the changes a port reports and keeps the list values it had each time. */
struct PortCounter : pipes::ConnectionPortBaseListener
{
    explicit PortCounter (pipes::ConnectionPortBase& watched) : port (watched) { port.addListener (this); }
    ~PortCounter() override { port.removeListener (this); }
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }

    pipes::ConnectionPortBase& port;
    int count = 0;
};

juce::String joined (const std::vector<juce::String>& list)
{
    juce::StringArray parts;
    for (const auto& s : list)
        parts.add (s.isEmpty() ? "<>" : s);
    return parts.joinIntoString (",");
}

juce::String idsOf (stuff::Rows* rows)
{
    if (rows == nullptr)
        return "null";
    juce::StringArray ids;
    for (int p = 0; p < rows->getSize(); ++p)
        ids.add (juce::String (rows->getRow (p)->getId().getValue()));
    return ids.joinIntoString (",");
}

/** A repository of lists whose rows have a title, an artist, a status, a number and a column
    the id registry does not name; "Tape" is a list the user named. A window is on screen. */
class RowsEditing : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        auto* registry = lube::IdRegistry::getInstance();
        registry->add ("retitle", title);
        registry->add ("reartist", artist);
        registry->add ("status", status);
        registry->add ("retrackNo", trackNo);
        stuff::registerBrowsingTypes();

        static const char table[] = "language: Test\n\"All\" = \"Alle\"\n\"Library\" = \"Bibliothek\"\n\"Tape\" = \"Kassette\"\n"
                                    "\"Tracks\" = \"Titel\"\n\"Track\" = \"Titel1\"\n\"Title\" = \"Name\"\n";
        babylon::Localisation::getInstance()->addLanguage (babylon::german, table, sizeof (table) - 1);
        babylon::Localisation::getInstance()->setLanguage (babylon::english);

        zindo::test::TestTreeShape shape;
        shape.nodes = { "Library", "Tape", "Single" };
        zindo::test::registerTestScheme ("rows-editor", shape);
        repository = stuff::findRepository (stuff::Uri ("rows-editor://lib/").getRoot(), true);
        library = stuff::findNode (stuff::Uri ("rows-editor://lib/Library"));
        tape = stuff::findNode (stuff::Uri ("rows-editor://lib/Tape"));
        single = stuff::findNode (stuff::Uri ("rows-editor://lib/Single"));
        tape->setRenamable (true);

        fill (library, { "Love Song", "Dark Night", "Sunrise", "Night Love" });
        fill (tape, { "Zed", "Abe" });
        fill (single, { "Only" });

        window.setBounds (0, 0, 900, 600);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        window.removeAllChildren();
        babylon::Localisation::getInstance()->setLanguage (babylon::english);
        library = tape = single = nullptr;
        repository->close();
    }

    static TestRows& rowsOf (const core::Ref<stuff::Node>& node) { return *dynamic_cast<TestRows*> (node->getRows().get()); }

    static void fill (const core::Ref<stuff::Node>& node, std::initializer_list<const char*> titles)
    {
        auto& rows = rowsOf (node);
        rows.pluralName = "Tracks";
        rows.singularName = "Track";
        rows.columnFiller = [] (lube::Columns& columns)
        {
            columns.addColumn (title, text ({}));
            columns.addColumn (artist, text ({}));
            columns.addColumn (status, lube::Value (std::int32_t { 0 }));
            columns.addColumn (trackNo, lube::Value (std::int32_t { 0 }));
            columns.addColumn (unnamed, text ({}));
        };

        std::uint64_t id = 1;
        for (const auto* t : titles)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id), &rows));
            row->setValue (title, text (t));
            row->setValue (artist, text ("Artist " + juce::String (id)));
            row->setValue (status, lube::Value (std::int32_t { 0 }));
            row->setValue (trackNo, lube::Value (static_cast<std::int32_t> (id)));
            rows.addRow (row);
            ++id;
        }
    }

    void show (juce::Component& c, juce::Rectangle<int> bounds)
    {
        window.addAndMakeVisible (c);
        c.setBounds (bounds);
        ASSERT_TRUE (c.isShowing());
    }

    void settle() { runMessageLoopFor (40); }

    static void type (stuff::Spotlight& spotlight, const juce::String& letters)
    {
        for (const auto c : letters)
            spotlight.getFilterEditor().insertTextAtCaret (juce::String::charToString (c));
        // The text editor tells its listeners through posted messages, one per letter.
        runMessageLoopFor (20);
    }

    core::Ref<stuff::Repository> repository;
    core::Ref<stuff::Node> library, tape, single;
    juce::Component window;
};

//==============================================================================
TEST_F (RowsEditing, TheSpotlightPublishesOnceABurstAfterItsFirstChange)
{
    stuff::Spotlight spotlight;
    show (spotlight, { 0, 0, 250, 25 });
    spotlight.rowsPort.setValue (library->getRows());
    settle();
    PortCounter published (spotlight.textPort);

    type (spotlight, "lov");
    EXPECT_TRUE (spotlight.isWaiting());
    EXPECT_EQ (published.count, 0) << "nothing before the delay";
    EXPECT_TRUE (spotlight.getClearButton().isVisible());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return published.count > 0; }));
    EXPECT_EQ (spotlight.textPort.getValue(), "lov") << "one publication with all three letters";
    runMessageLoopFor (50);
    EXPECT_EQ (published.count, 1);
    EXPECT_FALSE (spotlight.isWaiting());

    // Only white space at the end: no wait, the port keeps the text without it.
    type (spotlight, " ");
    EXPECT_FALSE (spotlight.isWaiting());
    EXPECT_EQ (spotlight.textPort.getValue(), "lov");

    // A text changed without a notice during the wait is published, and the wait goes on.
    type (spotlight, "e");
    ASSERT_TRUE (spotlight.isWaiting());
    spotlight.getFilterEditor().setText ("lov es", false);
    spotlight.timerCallback();
    EXPECT_EQ (spotlight.textPort.getValue(), "lov es");
    EXPECT_TRUE (spotlight.isWaiting()) << "the text changed during the period";
    spotlight.timerCallback();
    EXPECT_FALSE (spotlight.isWaiting());

    // The clear button empties the field, hides itself and publishes "" after the delay.
    spotlight.getClearButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return spotlight.getFilterEditor().isEmpty(); }));
    EXPECT_FALSE (spotlight.getClearButton().isVisible());
    EXPECT_TRUE (spotlight.isWaiting());
    EXPECT_EQ (spotlight.textPort.getValue(), "lov es");
    spotlight.timerCallback();
    EXPECT_EQ (spotlight.textPort.getValue(), "");
}

TEST_F (RowsEditing, TheSpotlightOffersTheSearchableNamedColumnsAndPublishesTheChosenOnes)
{
    stuff::Spotlight spotlight;
    show (spotlight, { 0, 0, 250, 25 });
    spotlight.rowsPort.setValue (library->getRows());
    settle();
    auto& selector = spotlight.getPropertySelector();

    // The searchable columns the registry names, in column order; the unnamed one is left out.
    EXPECT_EQ (selector.getNames().joinIntoString (","), "All,retitle,reartist,status,retrackNo");
    ASSERT_EQ (selector.getNumItems(), 5);
    EXPECT_EQ (selector.getItem (0)->text, "All");
    EXPECT_EQ (selector.getSelectedItemIndex(), 0);

    spotlight.publishSearch();
    EXPECT_EQ (joined (spotlight.propertiesPort.getValue()), "retitle,reartist,status,retrackNo") << "All: every other shown name";

    // A choice with an empty field publishes nothing; with text it publishes at once.
    PortCounter published (spotlight.textPort);
    selector.setSelectedId (2, false);
    runMessageLoopFor (50);
    EXPECT_EQ (published.count, 0);

    spotlight.getFilterEditor().setText ("night", true);
    selector.setSelectedId (3, false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return published.count == 1; }));
    EXPECT_EQ (spotlight.textPort.getValue(), "night");
    EXPECT_EQ (joined (spotlight.propertiesPort.getValue()), "reartist") << "exactly the chosen name";

    // A language change keeps the chosen item and translates the menu.
    babylon::Localisation::getInstance()->setLanguage (babylon::german);
    EXPECT_EQ (selector.getSelectedId(), 3);
    EXPECT_EQ (selector.getItem (0)->text, "Alle");
    babylon::Localisation::getInstance()->setLanguage (babylon::english);

    // New rows empty the field and choose "All" again.
    spotlight.rowsPort.setValue (tape->getRows());
    settle();
    EXPECT_TRUE (spotlight.getFilterEditor().isEmpty());
    EXPECT_EQ (selector.getSelectedItemIndex(), 0);

    // Rows without searchable columns leave the menu empty: one empty name is published.
    core::Ref<TestRows> bare (new TestRows());
    spotlight.rowsPort.setValue (bare);
    settle();
    EXPECT_EQ (selector.getNumItems(), 0);
    spotlight.publishSearch();
    EXPECT_EQ (joined (spotlight.propertiesPort.getValue()), "<>");
}

TEST_F (RowsEditing, TheFiltersTitleCountsTheRowsAndKeepsAUserGivenName)
{
    stuff::FiltersEditor editor;
    show (editor, { 0, 0, 800, 25 });
    auto& label = editor.getTitle().getLabel();
    babylon::Localisation::getInstance()->setLanguage (babylon::german);

    const struct
    {
        core::Ref<stuff::Node>* node;
        const char* expected;
    } cases[] = { { &library, "Bibliothek (4 Titel)" }, { &tape, "Tape (2 Titel)" }, { &single, "Single (1 Titel1)" } };

    for (const auto& c : cases)
    {
        editor.rowsPort.setValue ((*c.node)->getRows());
        settle();
        EXPECT_EQ (label.getText(), c.expected);
    }

    babylon::Localisation::getInstance()->setLanguage (babylon::english);
    EXPECT_EQ (label.getText(), "Single (1 Track)") << "the title follows the language";
    EXPECT_NE (editor.getTitle().getIcon(), nullptr) << "the repository's button is made";
}

TEST_F (RowsEditing, TheBarHidesItsSearchWhenNarrowAndTheToggleOpensThePanel)
{
    juce::Component parent;
    show (parent, { 0, 0, 800, 400 });
    stuff::FiltersEditor editor;
    parent.addAndMakeVisible (editor);
    editor.resized();
    auto& bar = editor.getToolBar();

    const struct
    {
        int width;
        bool searchShown;
    } widths[] = { { 550, false }, { 551, true }, { 800, true } };

    for (const auto& w : widths)
    {
        parent.setSize (w.width, 400);
        editor.resized();
        EXPECT_EQ (editor.getWidth(), w.width);
        EXPECT_EQ (editor.getSpotlight().isVisible(), w.searchShown) << w.width;
        EXPECT_EQ (bar.getNavigationButton().isVisible(), w.searchShown) << w.width;
        if (w.searchShown)
        {
            EXPECT_EQ (editor.getSpotlight().getBounds(), juce::Rectangle<int> (w.width - 255, 0, 250, 25));
        }
    }

    EXPECT_EQ (editor.getHeight(), 25);
    bar.getNavigationButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getHeight() == 175; }));
    EXPECT_TRUE (editor.getFilterPanel().isVisible());
    EXPECT_EQ (editor.getFilterPanel().getBounds(), juce::Rectangle<int> (0, 25, 800, 150));
    bar.getNavigationButton().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getHeight() == 25; }));
    EXPECT_FALSE (editor.getFilterPanel().isVisible());
}

TEST_F (RowsEditing, OnlyTheSortedPropertyReSortsAndStatusNever)
{
    stuff::FiltersEditor editor;
    show (editor, { 0, 0, 800, 25 });
    editor.rowsPort.setValue (library->getRows());
    settle();

    juce::TableHeaderComponent header;
    header.addColumn ("Title", static_cast<int> (title.getValue()), 100);
    header.addColumn ("Status", static_cast<int> (status.getValue()), 100);
    header.addListener (&editor);
    header.setSortColumnId (static_cast<int> (title.getValue()), true);
    settle();
    EXPECT_EQ (idsOf (editor.outputRowsPort.getPointer()), "2,1,4,3") << "Dark Night, Love Song, Night Love, Sunrise";

    auto& sort = editor.getSortFilter();
    auto* row = library->getRows()->getRow (0);
    row->setValue (artist, text ("Someone"));
    EXPECT_FALSE (sort.isDirty()) << "not the sorted property";
    row->setValue (title, text ("Zulu"));
    EXPECT_TRUE (sort.isDirty());
    EXPECT_EQ (idsOf (editor.outputRowsPort.getPointer()), "2,4,3,1");

    header.setSortColumnId (static_cast<int> (status.getValue()), true);
    settle();
    editor.outputRowsPort.getPointer();
    row->setValue (status, lube::Value (std::int32_t { 3 }));
    EXPECT_FALSE (sort.isDirty()) << "a change of status never re-sorts";

    header.setSortColumnId (0, true);
    settle();
    EXPECT_FALSE (sort.enabledInput.getValue());
    header.removeListener (&editor);
}

TEST_F (RowsEditing, ARowsChangeWithoutParentWaitsForOne)
{
    auto editor = std::make_unique<stuff::FiltersEditor>();
    editor->rowsPort.setValue (tape->getRows());
    settle();
    editor->outputRowsPort.getPointer();
    PortCounter outputs (editor->outputRowsPort);

    auto& rows = rowsOf (tape);
    rows.addRow (new TestRow (lube::Id (9), &rows));
    rows.notifyRowsChanged();
    EXPECT_TRUE (editor->isInvalidationPending());
    EXPECT_EQ (outputs.count, 0);

    window.addAndMakeVisible (*editor);
    EXPECT_FALSE (editor->isInvalidationPending());
    EXPECT_GT (outputs.count, 0);
    EXPECT_EQ (idsOf (editor->outputRowsPort.getPointer()), "1,2,9");
    window.removeChildComponent (editor.get());
}

//==============================================================================
TEST_F (RowsEditing, TheSelectionManagersPublishWhatTheUserSelected)
{
    auto* manager = stuff::RowsSelectionManager::getInstance();
    ASSERT_NE (manager, nullptr);
    stuff::RowsEditorSelectionManager first, second;

    // Rows without a manual order: custom announcements carry the shown rows.
    auto& libraryRows = rowsOf (library);
    stuff::RowsIdFilter idFilter;
    idFilter.rowsInput.setValue (library->getRows());
    idFilter.idsInput.setValue (lube::IdSelection ({ 2, 3 }));
    const auto shown = idFilter.rowsOutput.getValue();
    first.firstRowsPort.setValue (library->getRows());
    first.secondRowsPort.setValue (shown);
    EXPECT_EQ (first.getPublishedRows().get(), shown.get());
    libraryRows.orderColumn = trackNo;
    EXPECT_EQ (first.getPublishedRows().get(), library->getRows().get()) << "a list with an order publishes the node's rows";
    libraryRows.orderColumn = {};

    first.secondIdsPort.setValue (lube::IdSelection ({ 3 }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->customRowsPort.getPointer() == shown.get(); }));
    const auto list = manager->selectedRowListPort.getValue();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0]->getId(), lube::Id (3));

    // A change of rows from another editor changes nothing; from the last one it does.
    second.secondRowsPort.setValue (tape->getRows());
    settle();
    EXPECT_EQ (manager->customRowsPort.getPointer(), shown.get());
    first.secondRowsPort.setValue (single->getRows());
    settle();
    EXPECT_EQ (manager->customRowsPort.getPointer(), single->getRows().get());

    // An index selection: the addressed rows, and none for an address without a query.
    first.secondRowsPort.setValue (library->getRows());
    first.firstIdsPort.setValue (lube::IdSelection ({ 1, 4 }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->selectedRowsPort.getPointer() != nullptr; }));
    EXPECT_EQ (idsOf (manager->selectedRowsPort.getPointer()), "1,4");
    manager->indexSelected (&first, library->getUri());
    EXPECT_EQ (manager->selectedRowsPort.getPointer(), nullptr);
}

TEST_F (RowsEditing, ARowsEditorCountsFiltersSortsAndKeepsTheSelectionAcrossNodes)
{
    stuff::RowsEditor editor;
    show (editor, { 0, 200, 800, 300 });
    auto& filters = editor.getFiltersEditor();
    show (*editor.getTitleBar(), { 0, 0, 800, 25 });
    auto& table = editor.getTableEditor();
    auto& header = table.getHeader();
    header.addColumn ("Title", static_cast<int> (title.getValue()), 200);
    header.addColumn ("Artist", static_cast<int> (artist.getValue()), 200);

    editor.nodePort.setValue (library);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return filters.getTitle().getLabel().getText() == "Library (4 Tracks)"; }));
    EXPECT_EQ (idsOf (editor.getRowsTable().rowsInput.getPointer()), "1,2,3,4");
    EXPECT_EQ (filters.getSpotlight().getPropertySelector().getItem (1)->text, "Title") << "labelled as the header names it";

    // The spotlight filters the table, the header sorts it.
    auto& spotlight = filters.getSpotlight();
    spotlight.getFilterEditor().setText ("night", true);
    spotlight.timerCallback();
    settle();
    EXPECT_EQ (idsOf (editor.getRowsTable().rowsInput.getPointer()), "2,4");
    header.setSortColumnId (static_cast<int> (title.getValue()), false);
    settle();
    EXPECT_EQ (idsOf (editor.getRowsTable().rowsInput.getPointer()), "4,2") << "Night Love before Dark Night";
    spotlight.getFilterEditor().setText ({}, true);
    spotlight.timerCallback();
    settle();
    EXPECT_EQ (idsOf (editor.getRowsTable().rowsInput.getPointer()), "3,4,1,2");

    // Select node rows 0 and 1 (Love Song, Dark Night), then show another node of two rows.
    lube::IndexSelection selection { lube::Index (4) };
    selection.select (lube::Index (2));
    selection.select (lube::Index (3));
    table.setSelection (selection);
    settle();
    EXPECT_EQ (table.getNodeSelection().getCount(), 2);

    // Fewer rows: the first selected node index stays where it can.
    editor.nodePort.setValue (tape);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return filters.getTitle().getLabel().getText() == "Tape (2 Tracks)"; }));
    settle();
    EXPECT_EQ (idsOf (editor.getRowsTable().rowsInput.getPointer()), "1,2") << "Zed, Abe sorted backwards";
    EXPECT_EQ (table.getNodeSelection().getCount(), 1);
    EXPECT_TRUE (table.getNodeSelection().contains (lube::Index (0)));

    // As many rows or more: the same node indexes stay selected.
    lube::IndexSelection both { lube::Index (2) };
    both.selectAll();
    table.setSelection (both);
    settle();
    editor.nodePort.setValue (library);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return filters.getTitle().getLabel().getText() == "Library (4 Tracks)"; }));
    settle();
    EXPECT_EQ (table.getNodeSelection().getCount(), 2);
    EXPECT_TRUE (table.getNodeSelection().contains (lube::Index (0)));
    EXPECT_TRUE (table.getNodeSelection().contains (lube::Index (1)));
    EXPECT_EQ (idsOf (editor.getRowsTable().rowsInput.getPointer()), "3,4,1,2");
}

} // namespace
