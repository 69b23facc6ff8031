#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/AdvancedSpotlightEditor.h"
#include "stuff/ColumnNavigationBrowser.h"
#include "stuff/RatingType.h"
#include "stuff/RepositoryLookAndFeel.h"
#include "stuff/SpotlightFilter.h"
#include "stuff/ValueSelectors.h"

#include "lube/IdRegistry.h"
#include "lube/TextSearch.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;
using zindo::test::TestRow;
using zindo::test::TestRows;

constexpr lube::Id title { 1301 }, artist { 1302 }, genre { 1303 }, album { 1304 }, year { 1305 };

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }
lube::Value rating (int v) { return lube::Value (std::in_place_type<stuff::RatingType>, static_cast<std::int32_t> (v)); }

juce::SparseSet<int> rowsOf (std::initializer_list<int> list)
{
    juce::SparseSet<int> set;
    for (const auto i : list)
        set.addRange ({ i, i + 1 });
    return set;
}

juce::String indicesOf (const juce::SparseSet<int>& set)
{
    juce::StringArray list;
    for (int i = 0; i < set.size(); ++i)
        list.add (juce::String (set[i]));
    return list.joinIntoString (",");
}

/** Counts the changes a port reports. */
struct PortCounter : pipes::ConnectionPortBaseListener
{
    explicit PortCounter (pipes::ConnectionPortBase& watched) : port (watched) { port.addListener (this); }
    ~PortCounter() override { port.removeListener (this); }
    void portChanged (pipes::ConnectionPortBase*) override
    {
        ++count;
        last = juce::Time::getMillisecondCounterHiRes();
    }

    pipes::ConnectionPortBase& port;
    int count = 0;
    double last = 0;
};

juce::MouseEvent mouseEvent (juce::Component& c, int x, int y, juce::ModifierKeys mods, bool dragged, int downX = -1)
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = juce::Point<float> (static_cast<float> (downX < 0 ? x : downX), static_cast<float> (y));
    return { juce::Desktop::getInstance().getMainMouseSource(), { static_cast<float> (x), static_cast<float> (y) }, mods,
             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, dragged };
}

/** A window on the screen, so that the port holders of what it shows do their work. */
class Finding : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        auto* registry = lube::IdRegistry::getInstance();
        for (const auto& [id, name] : { std::pair { title, "fdtitle" }, { artist, "fdartist" }, { genre, "fdgenre" },
                                        { album, "fdalbum" }, { year, "fdyear" } })
            registry->add (name, id);

        window.setBounds (0, 0, 900, 600);
        window.setLookAndFeel (&look);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        window.removeAllChildren();
        window.setLookAndFeel (nullptr);
    }

    void show (juce::Component& c, juce::Rectangle<int> bounds = { 0, 0, 400, 300 })
    {
        window.addAndMakeVisible (c);
        c.setBounds (bounds);
        ASSERT_TRUE (c.isShowing());
    }

    static lube::Values valuesOf (std::initializer_list<const char*> texts)
    {
        lube::Values values;
        for (const auto* t : texts)
            values.add (text (t));
        return values;
    }

    stuff::RepositoryLookAndFeel look;
    juce::Component window;
};

//==============================================================================
TEST (Rating, StarsInCellsTextsAndTheEditor)
{
    struct Case
    {
        int value, cellStars;
        const char* starText;
        int editorStars;
    };

    for (const auto& c : { Case { 0, 0, ".....", 0 }, Case { 50, 0, ".....", 1 }, Case { 51, 1, "*....", 1 },
                           Case { 102, 2, "**...", 2 }, Case { 153, 3, "***..", 3 }, Case { 204, 4, "****.", 4 },
                           Case { 254, 4, "****.", 5 }, Case { 255, 5, "*****", 5 }, Case { 300, 5, "*****", 5 } })
    {
        EXPECT_EQ (stuff::RatingType::starsOf (c.value), c.cellStars) << c.value;
        EXPECT_EQ (rating (c.value).toString(), c.starText) << c.value;
        EXPECT_EQ (stuff::RatingType::nearestStarsOf (c.value), c.editorStars) << c.value;
        // The text form that rules texts and exports write is the number itself.
        EXPECT_EQ (rating (c.value).toDisplayString(), juce::String (c.value)) << c.value;
    }
}

TEST (Rating, ATextSearchFindsTheStarCount)
{
    const lube::TextSearch four ("4", lube::TextSearch::contains, false, false);

    for (int v = 0; v <= 255; ++v)
        EXPECT_EQ (rating (v).getType().matchesSearch (rating (v).getData(), four), v >= 204 && v <= 254) << v;
}

TEST (Rating, ThePointerPicksTheStars)
{
    struct Case
    {
        int x, stars;
    };

    // A 100-pixel strip of five stars.
    for (const auto& c : { Case { -3, 0 }, Case { 0, 0 }, Case { 1, 1 }, Case { 19, 1 }, Case { 20, 2 }, Case { 99, 5 }, Case { 100, 5 } })
        EXPECT_EQ (stuff::RatingStarsComponent::starsAt (c.x, 100, 5), c.stars) << c.x;
}

TEST_F (Finding, ARatingDragTellsTheListenersOnceWithTheLastCount)
{
    struct Listener : stuff::RatingStarsListener
    {
        void ratingChanged (stuff::RatingStarsComponent* s) override { told.push_back (s->getStars()); }
        std::vector<int> told;
    } listener;

    stuff::RatingType::Editor editor;
    show (editor, { 0, 0, 100, 20 });
    core::Ref<lube::Value> value (new lube::Value (rating (254)));
    ASSERT_TRUE (editor.setSubject (value.get()));
    auto& slider = editor.getSlider();
    EXPECT_EQ (slider.getStars(), 5) << "the editor shows the nearest count";
    slider.addListener (&listener);

    const auto w = slider.getWidth();
    ASSERT_GT (w, 10);
    slider.mouseDown (mouseEvent (slider, w - 1, 5, juce::ModifierKeys::leftButtonModifier, false));
    slider.mouseDrag (mouseEvent (slider, w / 2, 5, juce::ModifierKeys::leftButtonModifier, true));
    slider.mouseDrag (mouseEvent (slider, 1, 5, juce::ModifierKeys::leftButtonModifier, true));
    EXPECT_TRUE (listener.told.empty()) << "nobody is told before the release";
    slider.mouseUp (mouseEvent (slider, 1, 5, juce::ModifierKeys::leftButtonModifier, true));
    EXPECT_EQ (listener.told, std::vector<int> { 1 });
    EXPECT_EQ (value->get<stuff::RatingType>(), 51) << "one star is 51";

    // Moving over stars that are not being edited changes nothing.
    slider.mouseMove (mouseEvent (slider, w - 1, 5, {}, false));
    EXPECT_EQ (slider.getStars(), 1);
    slider.removeListener (&listener);
}

//==============================================================================
TEST_F (Finding, AValueSelectorPublishesOnlyTheUsersSelectionOnceItRests)
{
    lube::ValuesListBoxModel model;
    stuff::VerticalValueSelector selector (model, false);
    show (selector);
    PortCounter published (selector.selectedRowsPort);

    selector.valuesPort.setValue (valuesOf ({ "Disco", "House", "Techno" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selector.getListBox().getModel()->getNumRows() == 3; }));
    selector.selectionPort.setValue (rowsOf ({ 1 }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selector.getListBox().isRowSelected (1); }));
    runMessageLoopFor (300);
    EXPECT_EQ (published.count, 0) << "neither a new list nor an arriving selection is published";

    // Two changes in one go: one publication, a rest after the last.
    const auto changed = juce::Time::getMillisecondCounterHiRes();
    selector.getListBox().selectRow (0);
    selector.getListBox().selectRow (2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return published.count > 0; }));
    EXPECT_GE (published.last - changed, 90.0);
    runMessageLoopFor (200);
    EXPECT_EQ (published.count, 1);
    EXPECT_EQ (indicesOf (selector.selectedRowsPort.getValue()), "2");
    EXPECT_EQ (selector.lastSelectedRowPort.getValue(), 2);

    // One row at most without multiple selection.
    selector.multipleSelectionPort.setValue (false);
    runMessageLoopFor (50);
    selector.getListBox().selectRow (0, false, false);
    EXPECT_EQ (selector.getListBox().getNumSelectedRows(), 1);
    selector.multipleSelectionPort.setValue (true);
    runMessageLoopFor (50);
    selector.getListBox().selectRow (1, false, false);
    EXPECT_EQ (selector.getListBox().getNumSelectedRows(), 2);
}

TEST_F (Finding, TheResetButtonPublishesAnEmptySelection)
{
    lube::ValuesListBoxModel model;
    stuff::VerticalValueSelector selector (model, true);
    show (selector);
    ASSERT_NE (selector.getResetButton(), nullptr);
    EXPECT_EQ (selector.getResetButton()->getButtonText(), "Reset selection");
    EXPECT_EQ (selector.getListBox().getHeaderComponent(), selector.getResetButton());

    selector.valuesPort.setValue (valuesOf ({ "a", "b", "c" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selector.getListBox().getModel()->getNumRows() == 3; }));
    selector.getListBox().selectRow (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return indicesOf (selector.selectedRowsPort.getValue()) == "1"; }));

    PortCounter published (selector.selectedRowsPort);
    const auto clicked = juce::Time::getMillisecondCounterHiRes();
    selector.buttonClicked (selector.getResetButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return published.count > 0; }));
    EXPECT_GE (published.last - clicked, 90.0);
    EXPECT_TRUE (selector.selectedRowsPort.getValue().isEmpty());
}

TEST_F (Finding, AHorizontalSelectorHasAResetButtonWhileItHasAText)
{
    lube::ValuesListBoxModel model;
    stuff::HorizontalValueSelector selector (model);
    show (selector);
    EXPECT_EQ (selector.getResetButton(), nullptr);

    selector.textPort.setValue ("All albums");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selector.getResetButton() != nullptr; }));
    EXPECT_EQ (selector.getScrollBox().getHeaderComponent(), selector.getResetButton());
    EXPECT_EQ (selector.getResetButton()->getButtonText(), "All albums");

    selector.textPort.setValue ({});
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selector.getResetButton() == nullptr; }));
    EXPECT_EQ (selector.getScrollBox().getHeaderComponent(), nullptr);

    selector.textPort.setValue ("Any");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selector.getResetButton() != nullptr; }));
    EXPECT_EQ (selector.getScrollBox().getHeaderComponent(), selector.getResetButton()) << "back at the start of the strip";
}

//==============================================================================
TEST_F (Finding, TheSearchFieldPublishesADelayAfterTheLastKeystroke)
{
    stuff::AdvancedSpotlightEditor editor (500);
    show (editor, { 0, 0, 300, 24 });
    EXPECT_EQ (editor.getName(), "AdvancedSpotlightEditor");
    EXPECT_EQ (editor.juce::Component::getName(), "AdvancedSpotlight");
    EXPECT_NE (editor.getSearchButton(), nullptr);
    PortCounter published (editor.textPort);
    auto& field = editor.getTextField();

    double lastKey = 0, longestGap = 0;
    for (const auto* letter : { "a", "b", "c" })
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (lastKey > 0)
            longestGap = std::max (longestGap, now - lastKey);
        field.insertTextAtCaret (letter);
        lastKey = now;
        runMessageLoopFor (200);
    }

    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.textPort.getValue() == "abc"; }));
    EXPECT_GE (published.last - lastKey, 490.0) << "not before the delay";
    if (longestGap < 450.0)
    {
        EXPECT_EQ (published.count, 1);
    }
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getClearButton() != nullptr && editor.getClearButton()->isVisible(); }));

    // Emptying the field publishes at once, and the clear button goes.
    field.setText ({}, true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.textPort.getValue().isEmpty(); }));
    EXPECT_FALSE (editor.getLiveSearch().isWaiting());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! editor.getClearButton()->isVisible(); }));
}

TEST_F (Finding, ReturnAndEscapePublishAtOnceAndDropTheFocus)
{
    // A delay no test waits for: whatever is published came at once.
    stuff::AdvancedSpotlightEditor editor (60000);
    show (editor, { 0, 0, 300, 24 });
    auto& field = editor.getTextField();
    auto& live = editor.getLiveSearch();

    field.setText ("house", false);
    live.textEditorTextChanged (field);
    EXPECT_TRUE (live.isWaiting());
    live.textEditorReturnKeyPressed (field);
    EXPECT_EQ (editor.textPort.getValue(), "house");
    EXPECT_FALSE (live.isWaiting());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    field.setText ("techno", false);
    live.textEditorTextChanged (field);
    live.textEditorEscapeKeyPressed (field);
    EXPECT_TRUE (field.isEmpty());
    EXPECT_EQ (editor.textPort.getValue(), "");
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    // clearSearch publishes even an empty field.
    PortCounter published (editor.textPort);
    editor.clearSearch();
    EXPECT_EQ (published.count, 1);
    EXPECT_EQ (editor.textPort.getValue(), "");
}

TEST_F (Finding, TheActivePropertiesMenuReopensUntilDismissed)
{
    struct ColumnsListener : lube::ColumnsViewListener
    {
        void columnsViewChanged (lube::ColumnsView*) override { ++changed; }
        void columnsViewResetRequested (lube::ColumnsView*) override { ++reset; }
        int changed = 0, reset = 0;
    } listener;

    stuff::AdvancedSpotlightEditor editor (500);
    show (editor, { 0, 0, 300, 24 });
    editor.addColumnsViewListener (&listener);

    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    view->addColumn (std::make_unique<stuff::SpotlightColumn> (title, "Title", true));
    view->addColumn (std::make_unique<stuff::SpotlightColumn> (artist, "Artist", false));
    view->addColumn (std::make_unique<stuff::SpotlightColumn> (genre, "Genre", false));
    editor.columnsPort.setValue (view);
    EXPECT_EQ (editor.propertiesPort.getValue(), std::vector<juce::String> { "fdtitle" });

    struct Item
    {
        bool ticked, enabled;
    };
    std::vector<std::map<int, Item>> menus;
    std::vector<juce::String> order;
    const std::vector<int> answers { stuff::PopupMenuLauncher::allItemId, 0 };

    editor.getMenuLauncher().setMenuRunner ([&] (juce::PopupMenu& menu, juce::Component&)
    {
        std::map<int, Item> items;
        order.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.itemID != 0)
            {
                items[item.itemID] = { item.isTicked, item.isEnabled };
                order.push_back (item.text);
            }
        }
        menus.push_back (items);
        return answers[std::min (menus.size(), answers.size()) - 1];
    });

    editor.buttonClicked (editor.getSearchButton());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return menus.size() == 2; }));
    runMessageLoopFor (50);
    ASSERT_EQ (menus.size(), 2u) << "dismissing ends the loop";

    const auto titleItem = static_cast<int> (title.getValue());
    const auto artistItem = static_cast<int> (artist.getValue());
    EXPECT_TRUE (menus[0][titleItem].ticked);
    EXPECT_FALSE (menus[0][titleItem].enabled) << "the only active column cannot be switched off";
    EXPECT_FALSE (menus[0][artistItem].ticked);
    EXPECT_TRUE (menus[0][artistItem].enabled);
    EXPECT_EQ (order, (std::vector<juce::String> { "Artist", "Genre", "Title", "All", "Default" }));
    for (const auto id : { titleItem, artistItem, static_cast<int> (genre.getValue()) })
        EXPECT_TRUE (menus[1][id].ticked && menus[1][id].enabled) << id;

    EXPECT_EQ (listener.changed, 1);
    EXPECT_EQ (editor.propertiesPort.getValue(), (std::vector<juce::String> { "fdtitle", "fdartist", "fdgenre" }));
    editor.removeColumnsViewListener (&listener);
}

TEST_F (Finding, TheSearchFieldDrivesTheSpotlightFilter)
{
    core::Ref<TestRows> rows (new TestRows());
    rows->columnFiller = [] (lube::Columns& columns)
    {
        for (const auto id : { title, artist })
            columns.addColumn (id, text ({}));
    };
    const std::pair<const char*, const char*> tracks[] = { { "Love Song", "Night Crew" }, { "Dark Night", "Love Unit" },
                                                           { "Night Love", "Sun Band" }, { "Sunrise", "Love Unit" },
                                                           { "The \"Night Love\" Mix", "Zed" } };
    std::uint64_t id = 1;
    for (const auto& [t, a] : tracks)
    {
        core::Ref<TestRow> row (new TestRow (lube::Id (id++), rows.get()));
        row->setValue (title, text (t));
        row->setValue (artist, text (a));
        rows->addRow (row);
    }

    stuff::AdvancedSpotlightEditor editor (60000);
    show (editor, { 0, 0, 300, 24 });
    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    view->addColumn (std::make_unique<stuff::SpotlightColumn> (title, "Title", true));
    view->addColumn (std::make_unique<stuff::SpotlightColumn> (artist, "Artist", true));
    editor.columnsPort.setValue (view);

    core::Ref<stuff::SpotlightFilter> filter (new stuff::SpotlightFilter());
    filter->textInput.connectTo (editor.textPort, true);
    filter->columnNamesInput.connectTo (editor.propertiesPort, true);
    filter->rowsInput.setValue (rows);

    auto search = [&] (const juce::String& typed)
    {
        editor.getTextField().setText (typed, false);
        editor.getLiveSearch().textEditorReturnKeyPressed (editor.getTextField());
        juce::StringArray found;
        const auto out = filter->rowsOutput.getValue();
        for (int p = 0; p < out->getSize(); ++p)
            found.add (juce::String (out->getRow (p)->getId().getValue()));
        return found.joinIntoString (",");
    };

    EXPECT_EQ (search ("love night"), "1,2,3,5") << "every word in one of the columns";
    EXPECT_EQ (search ("LOVE unit"), "2,4");
    EXPECT_EQ (search ("\"night love\""), "5") << "a quoted phrase is one word, its quotes included";
    EXPECT_EQ (search ("s*rise"), "4");
    EXPECT_EQ (search (""), "1,2,3,4,5");
}

TEST (StringArrayText, ReadsBracketedListsOnly)
{
    struct Case
    {
        const char* text;
        bool read;
        std::vector<juce::String> elements;
    };

    for (const auto& c : { Case { "[a, b]", true, { "a", "b" } }, Case { "[]", true, {} }, Case { "a, b", false, {} } })
    {
        pipes::StringArrayPort port;
        EXPECT_EQ (port.setValueAsString (c.text, true), c.read) << c.text;
        if (c.read)
        {
            EXPECT_EQ (port.getValue(), c.elements) << c.text;
        }
    }
}

//==============================================================================
/** Six tracks under a navigation of genre, artist and album (year offered, hidden). */
class Navigation : public Finding
{
protected:
    void SetUp() override
    {
        Finding::SetUp();
        rows->columnFiller = [] (lube::Columns& columns)
        {
            for (const auto id : { title, artist, genre, album, year })
                columns.addColumn (id, text ({}));
        };

        const char* data[][5] = { { "1", "Night Crew", "House", "Nights", "1999" }, { "2", "Sun Band", "Techno", "Suns", "2004" },
                                  { "3", "Love Unit", "House", "Loves", "1999" },   { "4", "Zed", "Disco", "Zeds", "1979" },
                                  { "5", "Night Crew", "Techno", "Nights", "2010" }, { "6", "Sun Band", "Disco", "Suns", "1981" } };
        std::uint64_t id = 1;
        for (const auto& d : data)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id++), rows.get()));
            int i = 0;
            for (const auto column : { title, artist, genre, album, year })
                row->setValue (column, text (d[i++]));
            rows->addRow (row);
        }

        view->addColumn (std::make_unique<stuff::NavigatorColumn> (genre, "Genre", "Multiple Genres", "All Genres", true));
        view->addColumn (std::make_unique<stuff::NavigatorColumn> (artist, "Artist", "Multiple Artists", "All Artists", true));
        view->addColumn (std::make_unique<stuff::NavigatorColumn> (album, "Album", "Multiple Albums", "All Albums", true));
        view->addColumn (std::make_unique<stuff::NavigatorColumn> (year, "Year", "Multiple Years", "All Years", false));

        pipeline.enabledInput.setValue (true);
        pipeline.rowsInput.setValue (rows);
        browser.addListener (&listener);
    }

    void TearDown() override
    {
        browser.removeListener (&listener);
        Finding::TearDown();
    }

    void open()
    {
        browser.columnsPort.setValue (view);
        browser.setPipeline (&pipeline);
        show (browser, { 0, 0, 600, 300 });
        ASSERT_EQ (browser.getNumColumns(), 3);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return titleOf (0) == "All Genres (3)"; })) << titleOf (0);
    }

    juce::String titleOf (int i) { return browser.getHeader (i)->titlePort.getValue(); }
    int outputSize() { return pipeline.rowsOutput.getValue()->getSize(); }

    struct Listener : lube::ColumnsViewListener
    {
        void columnsViewChanged (lube::ColumnsView*) override { ++changed; }
        void columnsViewResetRequested (lube::ColumnsView*) override { ++reset; }
        int changed = 0, reset = 0;
    } listener;

    core::Ref<TestRows> rows { new TestRows() };
    core::Ref<lube::ColumnsView> view { new lube::ColumnsView() };
    stuff::ColumnNavigationPipeline pipeline;
    stuff::ColumnNavigationBrowser browser;
};

TEST_F (Navigation, HeadersNameTheStateOfTheirSelection)
{
    open();
    EXPECT_EQ (outputSize(), 6) << "nothing selected: every row";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return titleOf (1) == "All Artists (4)" && titleOf (2) == "All Albums (4)"; }))
        << titleOf (1) << " / " << titleOf (2);

    // Genres are Disco, House, Techno: one chosen.
    browser.getList (0)->getListBox().selectRow (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return titleOf (0) == "Genre: "; })) << titleOf (0);
    EXPECT_TRUE (browser.getHeader (0)->hasSelectedValue());
    EXPECT_EQ (browser.getHeader (0)->getSelectedValue().toString(), "House");
    EXPECT_EQ (outputSize(), 2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return titleOf (1) == "All Artists (2)"; })) << titleOf (1);

    // A left click on the header clears its list.
    auto* header = browser.getHeader (0);
    browser.headerMouseDown (header, mouseEvent (*header, 10, 10, juce::ModifierKeys::leftButtonModifier, false));
    browser.headerMouseUp (header, mouseEvent (*header, 10, 10, juce::ModifierKeys::leftButtonModifier, false));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return titleOf (0) == "All Genres (3)"; })) << titleOf (0);
    EXPECT_EQ (outputSize(), 6);

    // Three artists chosen.
    auto& artists = browser.getList (1)->getListBox();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return artists.getModel()->getNumRows() == 4; }));
    artists.selectRangeOfRows (0, 2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return titleOf (1) == "Multiple Artists (3)"; })) << titleOf (1);
    EXPECT_FALSE (browser.getHeader (1)->hasSelectedValue());
}

TEST_F (Navigation, TheVisiblePropertiesMenuReplacesAColumnInPlace)
{
    open();
    std::map<int, std::pair<bool, bool>> items;
    int answer = 0;
    browser.setMenuRunner ([&] (juce::PopupMenu& menu)
    {
        items.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID != 0)
                items[it.getItem().itemID] = { it.getItem().isTicked, it.getItem().isEnabled };
        return answer;
    });

    auto* header = browser.getHeader (1);
    const auto right = juce::ModifierKeys::rightButtonModifier;
    browser.headerMouseDown (header, mouseEvent (*header, 10, 10, right, false));
    browser.headerMouseUp (header, mouseEvent (*header, 10, 10, right, false));
    ASSERT_FALSE (items.empty());
    for (const auto id : { genre, artist, album })
        EXPECT_EQ (items[static_cast<int> (id.getValue())], std::make_pair (true, false)) << "visible: ticked and disabled";
    EXPECT_EQ (items[static_cast<int> (year.getValue())], std::make_pair (false, true));
    EXPECT_EQ (listener.changed, 0) << "dismissed";

    auto* untouched = pipeline.getExtractor (0);
    answer = static_cast<int> (year.getValue());
    browser.headerMouseDown (header, mouseEvent (*header, 10, 10, right, false));
    browser.headerMouseUp (header, mouseEvent (*header, 10, 10, right, false));
    EXPECT_EQ (listener.changed, 1);
    EXPECT_EQ (header->propertyPort.getValue(), "fdyear");
    EXPECT_EQ (view->getColumnId (1), year) << "the new column takes the old one's place";
    EXPECT_EQ (pipeline.getExtractor (1)->columnInput.getValue(), "fdyear");
    EXPECT_EQ (pipeline.getColumnFilter (1)->columnInput.getValue(), "fdyear");
    EXPECT_EQ (pipeline.getExtractor (0), untouched);
    EXPECT_EQ (pipeline.getExtractor (0)->columnInput.getValue(), "fdgenre");
    EXPECT_EQ (pipeline.getExtractor (2)->columnInput.getValue(), "fdalbum");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return titleOf (1) == "All Years (5)"; })) << titleOf (1);
}

TEST_F (Navigation, DraggingAHeaderBackToItsPlaceChangesNothing)
{
    open();
    auto* header = browser.getHeader (0);
    const auto left = juce::ModifierKeys::leftButtonModifier;
    auto* first = pipeline.getExtractor (0);

    // Events come in the header's own space, which moves with the header while it is dragged.
    auto at = [&] (int browserX, bool dragged) { return mouseEvent (*header, browserX - header->getX(), 10, left, dragged, 20); };

    browser.headerMouseDown (header, at (20, false));
    browser.headerMouseDrag (header, at (260, true));
    EXPECT_NE (browser.getHeader (0)->getX(), 0) << "the column moves live";
    browser.headerMouseDrag (header, at (22, true));
    browser.headerMouseUp (header, at (20, true));

    EXPECT_EQ (listener.changed, 0);
    EXPECT_EQ (pipeline.getExtractor (0), first);
    EXPECT_EQ (browser.getHeader (0), header);
    EXPECT_EQ (view->getColumnId (0), genre);

    // Dragged over to the last place, the column moves there.
    browser.headerMouseDown (header, at (20, false));
    browser.headerMouseDrag (header, at (520, true));
    browser.headerMouseUp (header, at (520, true));
    EXPECT_EQ (listener.changed, 1);
    EXPECT_EQ (browser.getHeader (2), header);
    EXPECT_EQ (pipeline.getExtractor (2), first);
    EXPECT_EQ (view->getColumnId (2), genre);

    // Far below the browser the drag freezes; the release still moves the column to where the
    // drag had put it.
    auto far = [&] (int browserX, int y) { return mouseEvent (*header, browserX - header->getX(), y, left, true, 20); };
    browser.headerMouseDown (header, at (420, false));
    browser.headerMouseDrag (header, far (230, 10));
    EXPECT_TRUE (header->getX() > 150 && header->getX() < 300) << "dragged into the middle: " << header->getX();
    browser.headerMouseDrag (header, far (20, browser.getHeight() + 80));
    browser.headerMouseUp (header, far (20, browser.getHeight() + 80));
    EXPECT_EQ (listener.changed, 2);
    EXPECT_EQ (browser.getHeader (1), header);
    EXPECT_EQ (pipeline.getExtractor (1), first);
    EXPECT_EQ (view->getColumnId (1), genre);
}

TEST_F (Navigation, TheRowHeightWaitsForAPipeline)
{
    browser.setRowHeight (20);
    open();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser.getList (0)->getListBox().getRowHeight() == 14; }));
    runMessageLoopFor (50);
    EXPECT_EQ (browser.getList (0)->getListBox().getRowHeight(), 14);

    browser.setRowHeight (20);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser.getList (2)->getListBox().getRowHeight() == 20; }));
}

} // namespace
