#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "stuff/ColumnKinds.h"
#include "stuff/ColumnTypes.h"
#include "stuff/ColumnsViewSettings.h"
#include "stuff/GroupingType.h"
#include "stuff/TableHeaderColumnsView.h"

#include "lube/IdRegistry.h"
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

namespace
{

constexpr lube::Id name { 2 }, artist { 3 }, album { 4 }, genre { 5 }, bpm { 10 }, artwork { 27 };

void registerNames()
{
    auto* registry = lube::IdRegistry::getInstance();
    for (const auto& [id, text] : { std::pair { name, "name" }, { artist, "artist" }, { album, "album" }, { genre, "genre" },
                                    { bpm, "bpm" }, { artwork, "artwork" } })
        registry->add (text, id);
    stuff::registerBrowsingTypes();
}

core::Ref<lube::ColumnsView> headerView (std::initializer_list<std::pair<lube::Id, const char*>> columns)
{
    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    for (const auto& [id, label] : columns)
        view->addColumn (std::make_unique<stuff::TableHeaderColumn> (id, label, 100, label, true));
    return view;
}

juce::String idsOf (const lube::ColumnsView* view)
{
    if (view == nullptr)
        return "none";

    juce::StringArray ids;
    for (const auto id : view->getColumnIds())
        ids.add (lube::IdRegistry::getInstance()->getName (id));
    return ids.joinIntoString (",");
}

TEST (ColumnDocuments, AreXmlWithTheClassAndTheRegisteredNamesAndReadBack)
{
    registerNames();
    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    view->addColumn (std::make_unique<stuff::TableHeaderColumn> (artwork, "Artwork", 120, "Artwork", true, false, false));
    view->addColumn (std::make_unique<stuff::TableHeaderColumn> (name, "Title", 260, "Title", true));
    view->addColumn (std::make_unique<stuff::TableHeaderColumn> (bpm, "BPM", 60, "Tempo", false));
    view->setSort (name, true);

    const auto text = stuff::writeColumnsViewDocument (*view);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_TRUE (text.contains ("<ColumnsView class=\"TableHeaderColumn\" sortId=\"2\" sortForwards=\"1\">")) << text;
    EXPECT_TRUE (text.contains ("<c id=\"artwork\" label=\"Artwork\" headerSize=\"120\" headerLabel=\"Artwork\"")) << text;
    EXPECT_TRUE (text.contains ("headerResizable=\"0\"")) << text;
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 5) << "not on one line";

    const auto back = stuff::readColumnsViewDocument (text);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (idsOf (back.get()), "artwork,name,bpm");
    EXPECT_EQ (back->getSortId(), name);
    EXPECT_TRUE (back->isSortForwards());
    const stuff::ColumnsAccessor columns (back);
    EXPECT_EQ (columns.getHeaderSize (artwork), 120);
    EXPECT_FALSE (columns.isHeaderResizable (artwork));
    EXPECT_TRUE (columns.isHeaderSortable (name));
    EXPECT_FALSE (columns.isColumnVisible (bpm));
    EXPECT_EQ (columns.getColumnMenuText (bpm), "Tempo (BPM)") << "a label that differs from its header label";
    EXPECT_EQ (columns.getColumnMenuText (name), "Title");

    // Flags read as set only for exactly 1; defaults for missing attributes; unknown ids dropped.
    const auto odd = stuff::readColumnsViewDocument (
        "<ColumnsView class=\"TableHeaderColumn\" sortForwards=\"2\"><c id=\"name\" headerVisible=\"2\"/>"
        "<x id=\"artist\"/><c id=\"nosuchproperty\" headerVisible=\"1\"/></ColumnsView>");
    ASSERT_NE (odd, nullptr);
    EXPECT_EQ (idsOf (odd.get()), "name,artist") << "every child element is read, whatever its name";
    EXPECT_FALSE (odd->isSortForwards());
    EXPECT_FALSE (stuff::ColumnsAccessor (odd).isColumnVisible (name));
    EXPECT_TRUE (stuff::ColumnsAccessor (odd).isHeaderResizable (artist));
    EXPECT_EQ (stuff::readColumnsViewDocument ("not xml"), nullptr);
    EXPECT_EQ (stuff::readColumnsViewDocument ("<!DOCTYPE a [<!ENTITY x \"y\">]><ColumnsView/>"), nullptr) << "entities are refused";

    core::Ref<lube::ColumnsView> navigator (new lube::ColumnsView());
    navigator->addColumn (std::make_unique<stuff::NavigatorColumn> (genre, "Genre", "Multiple Genres", "Any Genre", true));
    const auto readNavigator = stuff::readColumnsViewDocument (stuff::writeColumnsViewDocument (*navigator));
    EXPECT_EQ (stuff::ColumnsAccessor (readNavigator).getHeaderLabel (genre), "Any Genre");
    EXPECT_EQ (stuff::ColumnsAccessor (readNavigator).getMultipleLabel (genre), "Multiple Genres");

    core::Ref<lube::ColumnsView> spotlight (new lube::ColumnsView());
    spotlight->addColumn (std::make_unique<stuff::SpotlightColumn> (name, "Title", true));
    spotlight->addColumn (std::make_unique<stuff::SpotlightColumn> (bpm, "BPM", false));
    stuff::ColumnsAccessor searched (stuff::readColumnsViewDocument (stuff::writeColumnsViewDocument (*spotlight)));
    EXPECT_EQ (searched.countActiveColumns(), 1);
    searched.toggleColumnActive (bpm);
    EXPECT_TRUE (searched.isColumnActive (bpm));
}

struct EditCount : lube::ValueEditorListener
{
    void valueEdited (lube::ValueEditor*) override { ++edits; }
    int edits = 0;
};

class Grouping : public zindo::test::GuiTest
{
};

TEST_F (Grouping, IsPickedFromACombinationBoxOfOneItem)
{
    const auto& type = stuff::GroupingType::getInstance();
    // Editors share their value: it lives on the heap.
    core::Ref<lube::Value> grouping (new lube::Value (std::in_place_type<stuff::GroupingType>, juce::String ("Warm-up")));
    std::unique_ptr<lube::ValueEditor> made (type.createEditor (grouping->getData()));
    auto* editor = dynamic_cast<stuff::GroupingType::Editor*> (made.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (type.isEditorFor (grouping->getData(), editor));
    EXPECT_FALSE (type.isEditorFor (grouping->getData(), nullptr));

    EditCount count;
    editor->addValueEditorListener (&count);
    ASSERT_TRUE (editor->setSubject (grouping.get()));
    EXPECT_EQ (editor->getText(), "Warm-up");
    EXPECT_FALSE (editor->isTextEditable());
    ASSERT_EQ (editor->getNumItems(), 1);
    EXPECT_EQ (editor->getItemText (0), "N/I");
    EXPECT_EQ (editor->getItemId (0), 1);

    editor->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (grouping->toString(), "N/I");
    EXPECT_TRUE (grouping->isType<stuff::GroupingType>());
    EXPECT_EQ (count.edits, 1);

    *grouping = lube::Value (std::in_place_type<stuff::GroupingType>, juce::String ("Peak"));
    EXPECT_EQ (editor->getText(), "Peak") << "a change of the value shows";
    editor->setSubject (nullptr);
    editor->removeValueEditorListener (&count);
}

class ColumnSettings : public zindo::test::GuiTest
{
protected:
    ColumnSettings()
    {
        registerNames();
        table.setBounds (0, 0, 800, 300);
        table.addToDesktop (0);
        table.setVisible (true);
        headerSettings.headerColumnsPort.setValue (nullptr);
        view.columnsInput.connectTo (headerSettings.headerColumnsPort, true);
    }

    ~ColumnSettings() override { table.removeFromDesktop(); }

    static void SetUpTestSuite()
    {
        GuiTest::SetUpTestSuite();
        // The default documents name their columns: the names first, whichever test runs first.
        registerNames();
        // The profiles are registered once, before the settings manager reads them.
        auto* provider = stuff::TableHeaderColumnSettingsProvider::getInstance();
        music = provider->addProfile ("Music", stuff::writeColumnsViewDocument (*headerView ({ { name, "Title" }, { artist, "Artist" }, { album, "Album" } })));
        playlist = provider->addProfile ("Playlist", stuff::writeColumnsViewDocument (*headerView ({ { name, "Title" }, { bpm, "BPM" } })));
    }

    void registerSettings() { manager.registerProvider (*stuff::TableHeaderColumnSettingsProvider::getInstance()); }

    juce::String shownOrder()
    {
        juce::StringArray ids;
        auto& header = table.getHeader();
        for (int i = 0; i < header.getNumColumns (true); ++i)
            ids.add (lube::IdRegistry::getInstance()->getName (lube::Id (static_cast<std::uint64_t> (header.getColumnIdOfIndex (i, true)))));
        return ids.joinIntoString (",");
    }

    static inline int music = 0, playlist = 0;
    settings::SettingsManager manager;
    juce::TableListBox table;
    stuff::TableHeaderColumnsView view { table };
    stuff::TableHeaderColumnsViewSettings headerSettings { table, view, nullptr, manager };
};

struct SettingCount : settings::SettingsListener
{
    void settingChanged (settings::SettingsManager*, int) override { ++changes; }
    int changes = 0;
};

TEST_F (ColumnSettings, ProfilesTakeTheirIdsInRegistrationOrderAndDeclareTheirDocuments)
{
    EXPECT_EQ (static_cast<std::uint32_t> (music), 0xEE88FF22u);
    EXPECT_EQ (static_cast<std::uint32_t> (playlist), 0xEE88FF23u);
    auto* spotlights = stuff::SpotlightColumnSettingsProvider::getInstance();
    auto* navigators = stuff::ColumnNavigationColumnsViewSettingsProvider::getInstance();
    const auto spotlight = spotlights->addProfile ("Music", {});
    const auto navigator = navigators->addProfile ("Music", {});
    const auto secondNavigator = navigators->addProfile ("Playlist", {});
    EXPECT_EQ (static_cast<std::uint32_t> (spotlight), 0xFF88FF22u);
    EXPECT_EQ (static_cast<std::uint32_t> (navigator), 0xFF88DD33u);
    EXPECT_EQ (static_cast<std::uint32_t> (secondNavigator), 0xFF88DD34u);

    registerSettings();
    manager.registerProvider (*spotlights);
    manager.registerProvider (*navigators);
    EXPECT_EQ (manager.getDescriptor (music).getName(), "TableHeader-Music");
    EXPECT_EQ (manager.getDescriptor (playlist).getName(), "TableHeader-Playlist");
    EXPECT_EQ (manager.getDescriptor (spotlight).getName(), "Spotlight-Music");
    EXPECT_EQ (manager.getDescriptor (navigator).getName(), "Navigator-Music");
    EXPECT_EQ (manager.getDescriptor (secondNavigator).getName(), "Navigator-Playlist");
    EXPECT_EQ (manager.getProperty (playlist).getString(),
               stuff::TableHeaderColumnSettingsProvider::getInstance()->getDefaultDocument (playlist));

    int id = 0;
    EXPECT_FALSE (stuff::TableHeaderColumnSettingsProvider::getInstance()->findProfile ("music", id)) << "case-sensitive";
}

TEST_F (ColumnSettings, AStoredLayoutIsReconciledWithTheDefaultByItsColumnCount)
{
    registerSettings();

    struct Case
    {
        std::initializer_list<std::pair<lube::Id, const char*>> stored;
        const char* loaded;
    };
    const Case cases[] = {
        { { { album, "Album" }, { name, "Title" } }, "album,artist,name" },   // the missing column at its default position
        { { { artist, "Artist" } }, "name,artist,album" },                    // two missing columns back, in place
        { { { album, "Album" }, { genre, "Genre" }, { name, "Title" }, { artist, "Artist" } }, "album,name,artist" }, // the extra one goes
        { { { bpm, "BPM" }, { genre, "Genre" }, { name, "Title" } }, "bpm,genre,name" }, // as many: used unchanged
    };

    for (const auto& c : cases)
    {
        manager.setProperty (music, settings::PropertyValue (stuff::writeColumnsViewDocument (*headerView (c.stored))));
        headerSettings.load (music);
        EXPECT_EQ (idsOf (headerSettings.columnsViewPort.getPointer()), c.loaded);
    }

    manager.setProperty (music, settings::PropertyValue ("this is no XML"));
    headerSettings.load (music);
    EXPECT_EQ (headerSettings.columnsViewPort.getPointer(), nullptr) << "not the default either";
    EXPECT_EQ (headerSettings.headerColumnsPort.getPointer(), nullptr);
}

TEST_F (ColumnSettings, TheProfileLoadsAResizeIsWrittenOnceAndTheDefaultComesBackAtOnce)
{
    registerSettings();
    SettingCount count;
    manager.addListener (&count);

    headerSettings.profilePort.setValue ("Music");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return shownOrder() == "name,artist,album"; })) << shownOrder();
    const auto* loaded = headerSettings.columnsViewPort.getPointer();
    zindo::test::runMessageLoopFor (50);
    count.changes = 0;

    table.getHeader().setColumnWidth (3, 222);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&count] { return count.changes > 0; }));
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (count.changes, 1) << "written once";
    EXPECT_EQ (headerSettings.columnsViewPort.getPointer(), loaded) << "the write does not reload the view";
    EXPECT_TRUE (manager.getProperty (music).getString().contains ("headerSize=\"222\""));

    // "Default": the setting goes back and the header shows the default at once.
    table.getHeader().moveColumn (4, 0);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return manager.getProperty (music).getString().indexOf ("album") < manager.getProperty (music).getString().indexOf ("\"name\""); }));
    headerSettings.columnsViewResetRequested (headerSettings.columnsViewPort.getPointer());
    EXPECT_EQ (manager.getProperty (music).getString(), manager.getDefault (music).getString());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return shownOrder() == "name,artist,album"; })) << shownOrder();
    EXPECT_EQ (table.getHeader().getColumnWidth (3), 100);

    // Another profile, and one that no profile has: the view stays, nothing is saved.
    headerSettings.profilePort.setValue ("Playlist");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return shownOrder() == "name,bpm"; })) << shownOrder();
    count.changes = 0;
    headerSettings.profilePort.setValue ("No such profile");
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (shownOrder(), "name,bpm");
    table.getHeader().setColumnWidth (10, 77);
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (count.changes, 0);
    manager.removeListener (&count);
}

TEST_F (ColumnSettings, AHiddenViewReloadsOnlyWhenShownAgain)
{
    registerSettings();
    headerSettings.profilePort.setValue ("Music");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return shownOrder() == "name,artist,album"; }));

    table.setVisible (false);
    manager.setProperty (music, settings::PropertyValue (stuff::writeColumnsViewDocument (*headerView ({ { album, "Album" }, { artist, "Artist" }, { name, "Title" } }))));
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (idsOf (headerSettings.columnsViewPort.getPointer()), "name,artist,album") << "not while hidden";

    table.setVisible (true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return shownOrder() == "album,artist,name"; })) << shownOrder();
}

} // namespace
