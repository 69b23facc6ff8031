// The tool dock's column and its one open tool, the information pane's delay, rebuilds and
// stored open state, the section factory's tables and the information look's colours; the
// collection panel with the pane open, compared with its reviewed pictures.

#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "lube/Style.h"
#include "lube/Value.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "stuff/Rows.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTrack.h"
#include "support/TestTree.h"
#include "tracks-db/SharedDrawables.h"
#include "tracks/TrackQualityType.h"
#include "vmod/ColumnLayouts.h"
#include "vmod/InfoLookAndFeel.h"
#include "vmod/InfoPane.h"
#include "vmod/InfoSection.h"
#include "vmod/InfoSectionFactory.h"
#include "vmod/ToolDock.h"
#include "vmod/VModSettingsProvider.h"

#include "vmod/CollectionComponent.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"

#include "CollectionFixture.h"
#include "PanelControls.h"
#include "lube/ObjectFactory.h"
#include "stuff/ColumnTypes.h"
#include "support/GoldenImage.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/MediaFixtures.h"
#include "tracks/TracksRegistration.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/list/TableEditor.h"
#include "tracks/list/TracksContentEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cxxabi.h>
#include <functional>
#include <cstdlib>
#include <set>
#include <thread>

namespace
{
using vmod::ToolDock;

/** "ActiveTool", as the panel declares it. */
class ActiveToolProvider : public settings::SettingsProvider
{
public:
    int getNumProperties() override { return 1; }
    void getPropertyIds (juce::Array<int>& ids) override { ids.add (vmod::activeToolKey); }
    int getProperty (int key, settings::SettingDescriptor& descriptor) override
    {
        if (key != vmod::activeToolKey)
            return 0;

        descriptor.declareSimple ("ActiveTool", settings::PropertyValue (juce::String()));
        return 1;
    }
};

class CountingAction : public vmod::ToolActionButton
{
public:
    CountingAction() : vmod::ToolActionButton ("Analyze") {}
    void performAction() override { ++performed; }
    int performed = 0;
};

/** Counts its layouts. */
struct Parent : juce::Component
{
    void resized() override { ++layouts; }
    int layouts = 0;
};

class ToolDockTest : public zindo::test::GuiTest
{
protected:
    ToolDockTest()
    {
        store.registerProvider (activeTool);
        store.registerProvider (vmodSettings);
    }

    juce::String activeToolText() { return store.getProperty (vmod::activeToolKey).toString(); }

    settings::SettingsManager store;
    ActiveToolProvider activeTool;
    vmod::VModSettingsProvider vmodSettings;
};

TEST_F (ToolDockTest, OneToolOpensAtATimeAndTheColumnFollowsItsWidth)
{
    Parent parent;
    ToolDock dock (&store);
    parent.addAndMakeVisible (dock);
    dock.setSize (dock.getWidth(), 600);
    EXPECT_EQ (dock.getWidth(), 52);

    juce::Component infoContent, otherContent;
    vmod::InfoToolButton info (infoContent, 385);
    vmod::ToolButton other ("Other", &otherContent, 200);
    CountingAction action;
    dock.addToolButton (&info);
    dock.addToolButton (&other);
    dock.addToolButton (&action);
    EXPECT_EQ (info.getBounds(), juce::Rectangle<int> (0, 0, 52, 52));

    const auto before = parent.layouts;
    info.triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return info.getToggleState(); });
    EXPECT_EQ (dock.getWidth(), 439);
    EXPECT_EQ (activeToolText(), "Info");
    EXPECT_TRUE (infoContent.isVisible());
    EXPECT_EQ (infoContent.getParentComponent(), &dock);
    EXPECT_EQ (infoContent.getBounds(), juce::Rectangle<int> (1, 0, 385, 600));
    EXPECT_EQ (dock.getSeparator().getBounds(), juce::Rectangle<int> (0, 0, 1, 600));
    EXPECT_EQ (info.getX(), 439 - 52);
    EXPECT_GT (parent.layouts, before);

    // The second tool takes the place of the first, whose button goes off silently.
    other.triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return other.getToggleState(); });
    EXPECT_FALSE (info.getToggleState());
    EXPECT_FALSE (infoContent.isVisible());
    EXPECT_TRUE (otherContent.isVisible());
    EXPECT_EQ (dock.getWidth(), 254);
    EXPECT_EQ (activeToolText(), "Other");
    EXPECT_EQ (dock.getOpenButton(), &other);

    // An action runs once per click and leaves the dock as it is.
    for (int click = 0; click < 2; ++click)
        action.triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return action.performed == 2; });
    EXPECT_EQ (action.performed, 2);
    EXPECT_EQ (dock.getWidth(), 254);
    EXPECT_EQ (activeToolText(), "Other");

    // The open tool's own button closes it.
    const auto beforeClose = parent.layouts;
    other.triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return ! other.getToggleState(); });
    EXPECT_EQ (dock.getWidth(), 52);
    EXPECT_FALSE (otherContent.isVisible());
    EXPECT_FALSE (dock.getSeparator().isVisible());
    EXPECT_EQ (activeToolText(), "");
    EXPECT_GT (parent.layouts, beforeClose);
}

TEST_F (ToolDockTest, TheToolOpenAtTheLastRunOpensAgainWhenItsButtonIsAdded)
{
    for (const auto& [stored, opened] : { std::pair { "Info", true }, { "Preview", false } })
    {
        store.setProperty (vmod::activeToolKey, settings::PropertyValue (juce::String (stored)));
        ToolDock dock (&store);
        juce::Component content;
        vmod::InfoToolButton info (content, 385);
        dock.addToolButton (&info);
        zindo::test::runMessageLoopFor (30);
        EXPECT_EQ (info.getToggleState(), opened) << stored;
        EXPECT_EQ (dock.getWidth(), opened ? 439 : 52) << stored;
        EXPECT_EQ (activeToolText(), stored);
    }
}

TEST_F (ToolDockTest, AButtonsTextIsItsTranslatedName)
{
    juce::Component content;
    vmod::InfoToolButton info (content, 385);
    EXPECT_EQ (info.getButtonText(), "Info");
    EXPECT_TRUE (info.getClickingTogglesState());
    CountingAction action;
    EXPECT_FALSE (action.getClickingTogglesState());
    EXPECT_EQ (action.getContentWidth(), 0);


    // Every Info button draws the one shared 32 x 32 picture.
    auto* icon = tracks_db::getSharedDrawables().getInfoIcon();
    ASSERT_NE (icon, nullptr);
    ASSERT_NE (icon->getDrawable(), nullptr);
    EXPECT_EQ (tracks_db::getSharedDrawables().getInfoIcon(), icon);
    const auto bounds = icon->getDrawable()->getDrawableBounds();
    EXPECT_TRUE (juce::Rectangle<float> (0, 0, 32, 32).contains (bounds)) << bounds.toString();
    EXPECT_GT (bounds.getWidth(), 24.0f);
    vmod::InfoToolButton second (content, 385);
    ASSERT_NE (info.getNormalImage(), nullptr);
    ASSERT_NE (second.getNormalImage(), nullptr);
    EXPECT_EQ (info.getNormalImage()->getDrawableBounds(), icon->getDrawable()->getDrawableBounds());
    EXPECT_EQ (action.getNormalImage(), nullptr);
}

//==============================================================================
/** Rows of n tracks. */
core::Ref<stuff::Rows> tracksOf (int count)
{
    core::Ref<zindo::test::TestRows> rows (new zindo::test::TestRows());

    for (int i = 0; i < count; ++i)
        rows->addRow (new zindo::test::TestTrack (static_cast<std::uint64_t> (i + 1)));

    return core::Ref<stuff::Rows> (rows.get());
}

class InfoFactoryTest : public ToolDockTest
{
protected:
    // The factory is made once in a run: it goes with the suite, before the GUI.
    static void TearDownTestSuite()
    {
        vmod::InfoSectionFactory::deleteInstance();
        ToolDockTest::TearDownTestSuite();
    }

    vmod::InfoSectionFactory& factory() { return *vmod::InfoSectionFactory::getInstance(); }
};

/** One line per visible component under root: depth, class and bounds in root's space. Text
    is left out, so font builds that move a glyph by a pixel change nothing. */
juce::String dumpLayout (juce::Component& root)
{
    juce::String out;

    std::function<void (juce::Component&, int)> walk = [&] (juce::Component& c, int depth)
    {
        int status = 0;
        char* plain = abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status);
        const juce::String type (status == 0 && plain != nullptr ? plain : typeid (c).name());
        std::free (plain);
        const auto area = root.getLocalArea (&c, c.getLocalBounds());
        out << juce::String::repeatedString ("  ", depth) << type << " " << area.toString() << "\n";

        // A list box's rows are the widget library's own, made and reused as it scrolls.
        if (dynamic_cast<juce::ListBox*> (&c) != nullptr)
            return;

        for (auto* child : c.getChildren())
            if (child->isVisible())
                walk (*child, depth + 1);
    };

    walk (root, 0);
    return out;
}

/** Compares a layout dump with its reviewed text in goldens/; ZINDO_UPDATE_GOLDENS=1 rewrites
    it. Either way the rendering is left in the temporary folder, to be looked at. */
::testing::AssertionResult matchesLayout (juce::Component& root, const juce::String& name)
{
    const auto shot = root.createComponentSnapshot (root.getLocalBounds(), true, 1.0f);
    const auto png = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".png");
    png.deleteFile();
    {
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }

    const auto golden = juce::File (ZINDO_GOLDEN_DIR).getChildFile (name + ".layout");
    const auto dump = dumpLayout (root);

    if (std::getenv ("ZINDO_UPDATE_GOLDENS") != nullptr)
        return golden.replaceWithText (dump, false, false, "\n") ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "cannot write " << golden.getFullPathName();

    if (! golden.existsAsFile())
        return ::testing::AssertionFailure() << "no reviewed layout " << golden.getFullPathName();

    const auto expected = golden.loadFileAsString().replace ("\r\n", "\n");
    if (expected != dump)
        return ::testing::AssertionFailure() << name << " differs from its reviewed layout (rendering in " << png.getFullPathName()
                                             << ")\nexpected:\n" << expected << "actual:\n" << dump;

    return ::testing::AssertionSuccess();
}

// First of the suite: the factory's sections are as fresh as at start-up.
TEST_F (InfoFactoryTest, ThePaneForOneAndForSeveralTracksKeepsItsReviewedLayout)
{
    vmod::InfoLookAndFeel look;
    juce::Component window;
    window.setLookAndFeel (&look);
    window.setSize (388, 720);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    vmod::InfoPane pane (&store);
    window.addAndMakeVisible (pane);
    pane.setBounds (window.getLocalBounds());
    // The pane's first, empty address passes before the rows are shown by hand.
    zindo::test::runMessageLoopFor (400);

    const stuff::Uri collection ("database-tracks:///");
    pane.getContent().show (collection, nullptr, tracksOf (1));
    zindo::test::runMessageLoopFor (400);
    ASSERT_EQ (pane.getContent().getNumSections(), 8);
    EXPECT_TRUE (matchesLayout (pane, "info_pane_one_track"));

    pane.getContent().show (collection, nullptr, tracksOf (3));
    zindo::test::runMessageLoopFor (400);
    ASSERT_EQ (pane.getContent().getNumSections(), 4);
    EXPECT_TRUE (matchesLayout (pane, "info_pane_several_tracks"));

    window.removeAllChildren();
    window.setLookAndFeel (nullptr);
}

TEST_F (InfoFactoryTest, TheTablesPickTheSectionsBySourceAndCount)
{
    using Numbers = std::vector<int>;
    const Numbers single { 0, 4, 6, 14, 8, 10, 12, 16 }, several { 2, 5, 7, 15 };
    const struct
    {
        const char* uri;
        int rows;
        Numbers expected;
    } cases[] {
        { "database-tracks:///", 1, single },
        { "history-tracks:///2026/December", 1, single },
        { "prepare-tracks:///", 1, single },
        { "auto-tracks:///", 1, single },
        { "database-tracks:///Playlists/Warm%20up", 1, single },
        { "database-tracks:///", 2, several },
        { "history-tracks:///", 3, several },
        { "prepare-tracks:///", 2, several },
        { "auto-tracks:///", 2, several },
        { "itunes-tracks:///", 1, { 1 } },
        { "file-tracks:///home/music", 1, { 1 } },
        { "remote-tracks:///", 1, { 1 } },
        { "itunes-tracks:///", 2, { 3 } },
        { "file-tracks:///", 5, { 3 } },
        { "remote-tracks:///", 2, { 3 } },
        { "import-traktor:///", 1, {} },
        { "import-traktor:///", 2, {} },
        { "database-tracks:///", 0, {} },
        { "", 1, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (factory().findSectionNumbers (stuff::Uri (juce::String (c.uri)), tracksOf (c.rows)), c.expected)
            << c.uri << " x " << c.rows;

    EXPECT_TRUE (factory().createSections (stuff::Uri ("database-tracks:///"), nullptr).empty());

    const auto sections = factory().createSections (stuff::Uri ("database-tracks:///"), tracksOf (1));
    ASSERT_EQ (sections.size(), 8u);
    EXPECT_EQ (sections[0], factory().getSection (0));
    EXPECT_EQ (sections[0]->sectionId(), "summary");
    EXPECT_EQ (sections[7]->sectionId(), "relatedVideo");
    EXPECT_EQ (factory().getSectionIds(),
               juce::StringArray ({ "summary", "details", "album", "stats", "audio", "video", "file", "relatedVideo" }));
}

TEST_F (InfoFactoryTest, TheOpenStateIsStoredAndRestoredAcrossRebuilds)
{
    juce::Component window;
    window.setSize (400, 800);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    vmod::InfoContentComponent content (&store);
    window.addAndMakeVisible (content);
    content.setBounds (0, 0, 385, 10);

    const stuff::Uri collection ("database-tracks:///");
    auto one = tracksOf (1);
    content.show (collection, nullptr, one);
    ASSERT_EQ (content.getNumSections(), 8);
    EXPECT_EQ (content.getNumRebuilds(), 1);

    // By default only the summary is open.
    for (int i = 0; i < content.getNumSections(); ++i)
        EXPECT_EQ (content.isSectionOpen (i), i == 0) << i;

    content.toggleSection (content.getSectionHeader (1));
    const auto stored = store.getProperty (vmod::VModSettingsProvider::infoSections).toString();
    EXPECT_EQ (stored, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<sections>\r\n  <OPEN id=\"summary\"/>\r\n"
                       "  <OPEN id=\"details\"/>\r\n</sections>\r\n");

    // Another track of the same list: same sections, new rows.
    auto other = tracksOf (1);
    content.show (collection, nullptr, other);
    EXPECT_EQ (content.getNumRebuilds(), 1);
    EXPECT_EQ (content.getLastRows().get(), other.get());
    EXPECT_EQ (factory().getSection (0)->getRows().get(), other.get());

    // Two tracks: the batch sections, with the stored open state.
    content.show (collection, nullptr, tracksOf (2));
    EXPECT_EQ (content.getNumRebuilds(), 2);
    ASSERT_EQ (content.getNumSections(), 4);
    EXPECT_EQ (content.getSectionContent (0), factory().getSection (2));
    EXPECT_TRUE (content.isSectionOpen (0));
    EXPECT_TRUE (content.isSectionOpen (1));
    EXPECT_FALSE (content.isSectionOpen (2));
    EXPECT_EQ (factory().getSection (0)->getRows(), nullptr);

    // Nothing selected empties the list.
    content.show (collection, nullptr, tracksOf (0));
    EXPECT_EQ (content.getNumSections(), 0);

    // A text that is no XML opens nothing; the next toggle writes over it.
    store.setProperty (vmod::VModSettingsProvider::infoSections, settings::PropertyValue (juce::String ("<sections><OPEN")));
    content.show (collection, nullptr, one);
    for (int i = 0; i < content.getNumSections(); ++i)
        EXPECT_FALSE (content.isSectionOpen (i)) << i;
    content.toggleSection (content.getSectionHeader (2));
    EXPECT_TRUE (store.getProperty (vmod::VModSettingsProvider::infoSections).toString().contains ("<OPEN id=\"album\"/>"));
    window.removeAllChildren();
}

TEST_F (InfoFactoryTest, SwitchingTheLanguageRenewsEveryHeaderAndTheButton)
{
    juce::Component window;
    window.setSize (400, 800);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    vmod::InfoPane pane (&store);
    window.addAndMakeVisible (pane);
    pane.setBounds (0, 0, 385, 800);
    vmod::InfoToolButton button (pane, 385);
    auto& content = pane.getContent();
    content.show (stuff::Uri ("database-tracks:///"), nullptr, tracksOf (1));
    ASSERT_EQ (content.getNumSections(), 8);
    content.toggleSection (content.getSectionHeader (1));

    // The way the program switches: its localisation takes the table and tells its listeners.
    static const char table[] = "language: German\n\"Info\" = \"Infos\"\n\"Summary\" = \"Zusammenfassung\"\n"
                                "\"Details\" = \"Einzelheiten\"\n\"Statistics\" = \"Statistik\"\n\"File\" = \"Datei\"\n";
    auto* localisation = babylon::Localisation::getInstance();
    ASSERT_NE (localisation, nullptr);
    localisation->addLanguage (babylon::german, table, sizeof (table) - 1);
    const auto titles = [&]
    {
        juce::StringArray shown;
        for (int i = 0; i < content.getNumSections(); ++i)
            shown.add (content.getSectionHeader (i)->getTitle());
        return shown;
    };
    const auto english = titles();
    ASSERT_EQ (english[0], "Summary");

    localisation->setLanguage (babylon::german);
    const auto german = titles();
    EXPECT_EQ (german[0], "Zusammenfassung");
    EXPECT_EQ (german[1], "Einzelheiten");
    for (int i = 0; i < content.getNumSections(); ++i)
        EXPECT_EQ (german[i], juce::translate (english[i])) << i;
    EXPECT_EQ (pane.getHeader().getShownText(), "Infos");
    EXPECT_EQ (button.getButtonText(), "Infos");

    // The same sections, as open as they were.
    EXPECT_EQ (content.getNumSections(), 8);
    EXPECT_TRUE (content.isSectionOpen (0));
    EXPECT_TRUE (content.isSectionOpen (1));
    EXPECT_FALSE (content.isSectionOpen (2));

    localisation->setLanguage (babylon::english);
    EXPECT_EQ (titles(), english);
    EXPECT_EQ (button.getButtonText(), "Info");
    window.removeAllChildren();
}

TEST_F (InfoFactoryTest, TheDelayedAddressPassesOnceAfterTheLastChange)
{
    double now = 0.0;
    stuff::UriPort source;
    pipes::Delayed<stuff::UriPort, pipes::DelayFromLast> delayed (250);
    delayed.setClock ([&] { return now; });
    delayed.connectTo (source, false);

    struct Counter : pipes::ConnectionPortBaseListener
    {
        void portChanged (pipes::ConnectionPortBase*) override { ++changes; }
        int changes = 0;
    } counter;
    delayed.addListener (&counter);

    for (const auto* text : { "database-tracks:///a", "database-tracks:///b", "database-tracks:///c" })
    {
        source.setValue (stuff::Uri (juce::String (text)));
        now += 100.0;
        EXPECT_FALSE (delayed.pollDelay());
    }

    now = 200.0 + 249.0;
    EXPECT_FALSE (delayed.pollDelay());
    EXPECT_EQ (counter.changes, 0);
    now = 200.0 + 250.0;
    EXPECT_TRUE (delayed.pollDelay());
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (delayed.getValue().toString(), "database-tracks:///c");
    now += 1000.0;
    EXPECT_FALSE (delayed.pollDelay());
    EXPECT_EQ (counter.changes, 1);
    delayed.removeListener (&counter);
}

TEST_F (InfoFactoryTest, NothingIsRebuiltWhileADialogIsOpen)
{
    juce::Component window;
    window.setSize (400, 800);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    vmod::InfoPane pane (&store);
    window.addAndMakeVisible (pane);
    pane.setBounds (0, 0, 388, 800);
    stuff::UriPort source;
    pane.delayedUriPort.connectTo (source, false);

    juce::Component dialog;
    dialog.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    dialog.enterModalState (false);
    source.setValue (stuff::Uri ("database-tracks:///a"));
    zindo::test::runMessageLoopFor (400);
    EXPECT_TRUE (pane.getContent().getLastUri().isEmpty());
    dialog.exitModalState (0);
    zindo::test::runMessageLoopFor (50);

    source.setValue (stuff::Uri ("database-tracks:///b"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pane.getContent().getLastUri().toString() == "database-tracks:///b"; }));
    window.removeAllChildren();
}

//==============================================================================
TEST_F (InfoFactoryTest, ThePanesGeometryAndColours)
{
    vmod::InfoLookAndFeel look;
    vmod::InfoPane pane (&store);
    pane.setSize (388, 300);
    EXPECT_EQ (pane.getHeader().getBounds(), juce::Rectangle<int> (3, 0, 385, 25));
    EXPECT_EQ (pane.getViewport().getBounds(), juce::Rectangle<int> (3, 25, 385, 275));
    EXPECT_EQ (pane.getContent().getWidth(), pane.getViewport().getMaximumVisibleWidth());

    look.setColour (vmod::InfoPane::fillColourId, juce::Colour (0xff102030));
    look.setColour (vmod::InfoPane::stripColourId, juce::Colour (0xff405060));
    look.setColour (vmod::InfoPane::lineColourId, juce::Colour (0xff708090));
    pane.setLookAndFeel (&look);
    pane.getHeader().setVisible (false);
    pane.getViewport().setVisible (false);
    const auto image = pane.createComponentSnapshot (pane.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colour (0xff405060));
    EXPECT_EQ (image.getPixelAt (2, 100), juce::Colour (0xff708090));
    EXPECT_EQ (image.getPixelAt (200, 100), juce::Colour (0xff102030));

    // Only the information look gives the content its background.
    const auto contentImage = [] (juce::LookAndFeel& l)
    {
        vmod::InfoContentComponent content;
        content.setSize (20, 20);
        content.setLookAndFeel (&l);
        const auto shot = content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);
        content.setLookAndFeel (nullptr);
        return shot.getPixelAt (10, 10);
    };
    juce::LookAndFeel_V4 plain;
    vmod::BrightInfoLookAndFeel bright;
    EXPECT_EQ (contentImage (look), juce::Colour (0xffb8c0ca));
    EXPECT_EQ (contentImage (bright), juce::Colour (0xffb8c0ca));
    EXPECT_EQ (contentImage (plain).getAlpha(), 0);
    pane.setLookAndFeel (nullptr);
}

TEST (InfoLook, ColoursOfTheCollectionAndTheInformationLooks)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::CollectionRepositoryLookAndFeel collection;
    vmod::InfoLookAndFeel info;
    const struct
    {
        juce::LookAndFeel& look;
        int id;
        juce::Colour colour;
    } cases[] {
        { collection, 0x20200100, juce::Colour (0xff151515) },
        { collection, 0x20200104, juce::Colour (0xff696969) },
        { collection, 0x1000202, juce::Colour (0xffffa500) },
        { collection, 0x20100103, juce::Colour (40, 44, 51).darker (0.4f) },
        { info, 0x20900100, juce::Colour (0xff0c0c0c) },
        { info, 0x20900101, juce::Colour (0xff0c0c0c) },
        { info, 0x20900103, juce::Colour (0xff0c0c0c) },
        { info, 0x20900102, juce::Colour (0xff3c3c3c) },
        { info, 0x20900104, juce::Colour (0xffb8c0ca) },
        { info, 0x1000200, juce::Colour (0xff121212) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.look.findColour (c.id), c.colour) << juce::String::toHexString (c.id);
}

} // namespace

namespace
{
TEST (InfoLook, TheArtworkPicturesAndTheCollectionLooksMeasures)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::CollectionRepositoryLookAndFeel look;
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 12);
    EXPECT_EQ (look.getDefaultMenuBarHeight(), 22);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 15.0f);

    // Built once, whichever thread asks first.
    juce::Image fromThread;
    std::thread other ([&] { fromThread = vmod::CollectionRepositoryLookAndFeel::getDefaultArtworkImage(); });
    const auto artwork = vmod::CollectionRepositoryLookAndFeel::getDefaultArtworkImage();
    other.join();
    EXPECT_EQ (artwork.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_TRUE (artwork == fromThread);
    EXPECT_TRUE (vmod::getPlaceholderCover() == artwork);

    juce::Rectangle<int> area;
    const auto empty = vmod::CollectionRepositoryLookAndFeel::getEmptyArtworkImage (area);
    EXPECT_EQ (area, juce::Rectangle<int> (0, 0, 102, 102));
    EXPECT_EQ (empty.getBounds(), area);
    EXPECT_TRUE (vmod::CollectionRepositoryLookAndFeel::getEmptyArtworkImage (area) == empty);
    juce::Rectangle<int> small (0, 0, 40, 40);
    EXPECT_EQ (vmod::CollectionRepositoryLookAndFeel::getEmptyArtworkImage (small).getWidth(), 40);

    // Stars: outlined only at 0 of 5, filled only at 5 of 5; one image per size, colour and value.
    const auto starsAt = [&] (int value)
    {
        juce::Image image (juce::Image::ARGB, 80, 16, true);
        juce::Graphics g (image);
        look.drawRatingStars (g, 80, 16, 0, value, 5);
        return image;
    };
    const auto s = static_cast<int> (16 * 0.6f);
    for (int j = 0; j < 5; ++j)
    {
        const auto centreX = static_cast<int> (2.0f * (float) j + ((float) j + 0.5f) * (float) s);
        EXPECT_EQ (starsAt (0).getPixelAt (centreX, 8).getAlpha(), 0) << j;
        EXPECT_EQ (starsAt (5).getPixelAt (centreX, 8), look.findColour (0x20300702)) << j;
    }
    const auto cachedBefore = juce::ImageCache::getFromHashCode (
        static_cast<juce::int64> (("Rating-80x16-" + look.findColour (0x20300702).toString() + "-3/5").hashCode64()));
    EXPECT_FALSE (cachedBefore.isValid());
    starsAt (3);
    const auto cached = juce::ImageCache::getFromHashCode (
        static_cast<juce::int64> (("Rating-80x16-" + look.findColour (0x20300702).toString() + "-3/5").hashCode64()));
    ASSERT_TRUE (cached.isValid());
    starsAt (3);
    EXPECT_TRUE (cached == juce::ImageCache::getFromHashCode (
                               static_cast<juce::int64> (("Rating-80x16-" + look.findColour (0x20300702).toString() + "-3/5").hashCode64())));

    // One placeholder per title and artist.
    const auto placeholder = look.getMissingCoverImage ("Blue", "Miles");
    EXPECT_EQ (placeholder.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_TRUE (look.getMissingCoverImage ("Blue", "Miles") == placeholder);
    EXPECT_FALSE (look.getMissingCoverImage ("Kind of Blue", "Miles") == placeholder);

    // A 14-pixel vertical bar's arrow stays in 12 pixels.
    juce::ScrollBar bar (true);
    juce::Image arrow (juce::Image::ARGB, 20, 14, true);
    {
        juce::Graphics g (arrow);
        look.drawScrollbarButton (g, bar, 14, 14, 0, true, false, true);
    }
    EXPECT_GT (arrow.getPixelAt (6, 6).getAlpha(), 0);
    for (int y = 0; y < 14; ++y)
        for (int x = 12; x < 20; ++x)
            EXPECT_EQ (arrow.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // The expander's triangles at the origin, whatever the position given.
    for (const auto open : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        look.drawTreeviewPlusMinusBox (g, { 20.0f, 20.0f, 20.0f, 20.0f }, juce::Colours::black, open, false);
        EXPECT_EQ (image.getPixelAt (10, 10), look.findColour (0x20300405)) << open;
        EXPECT_EQ (image.getPixelAt (30, 30).getAlpha(), 0) << open;
        // Right-pointing when closed (its flat side at x 8), pointing down when open (flat at y 8).
        EXPECT_EQ (image.getPixelAt (9, 6).getAlpha() > 0, ! open) << open;
        EXPECT_EQ (image.getPixelAt (6, 9).getAlpha() > 0, open) << open;
    }
}
} // namespace

namespace
{
class AlertLook : public zindo::test::GuiTest
{
};

TEST_F (AlertLook, TheCollectionLooksAlertIsAGradientWithItsMessageCentred)
{
    vmod::CollectionRepositoryLookAndFeel look;
    look.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff303030));
    look.setColour (juce::AlertWindow::textColourId, juce::Colour (0xffffffff));
    look.setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xffff0000));
    juce::AlertWindow alert ("Title", {}, juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (&look);
    alert.setMessage ("Hi"); // laid out again, under this look's text colour
    const auto shot = alert.createComponentSnapshot (alert.getLocalBounds(), true, 1.0f);
    alert.setLookAndFeel (nullptr);

    EXPECT_EQ (shot.getPixelAt (0, shot.getHeight() / 2), juce::Colour (0xffff0000)) << "the outline";
    EXPECT_GT (shot.getPixelAt (shot.getWidth() / 2, 1).getBrightness(),
               shot.getPixelAt (shot.getWidth() / 2, shot.getHeight() - 2).getBrightness()) << "lighter at the top";

    // The message's white pixels sit as far from the left edge as from the right.
    int left = shot.getWidth(), right = -1;
    for (int y = 1; y < shot.getHeight() - 1; ++y)
        for (int x = 1; x < shot.getWidth() - 1; ++x)
            if (shot.getPixelAt (x, y).getBrightness() > 0.8f)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    ASSERT_GE (right, left) << "no message drawn";
    EXPECT_NEAR (left, shot.getWidth() - 1 - right, 4);
}

TEST (InfoLook, TheCatalogAndTheCopy)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::InfoLookAndFeel first, second;
    auto* catalog = first.getColourCatalog();
    ASSERT_NE (catalog, nullptr);
    EXPECT_EQ (catalog, second.getColourCatalog());
    const char* names[] { "BackgroundGradientStartColour", "BackgroundGradientStopColour", "LinesGradientStartColour",
                          "LinesGradientStopColour", "ValueTextColour" };
    for (int i = 0; i < 5; ++i)
    {
        const auto* entry = catalog->findEntry (0x20900100 + i);
        ASSERT_NE (entry, nullptr) << i;
        EXPECT_EQ (entry->first, "InfoSection");
        EXPECT_EQ (entry->second, names[i]);
    }

    vmod::CollectionRepositoryLookAndFeel look;
    look.setColour (0x20200100, juce::Colour (0xff123456));
    look.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff654321));
    const auto copy = look.clone();
    EXPECT_EQ (copy->findColour (0x20200100), juce::Colour (0xff123456));
    EXPECT_EQ (copy->findColour (juce::TextEditor::highlightColourId), juce::Colour (0xff654321));
}

TEST (InfoLook, TheButtonsFaceAndText)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::InfoLookAndFeel look;
    juce::TextButton button ("Apply");
    button.setLookAndFeel (&look);
    button.setSize (80, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff00ff00));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff0000));

    const auto faceAt = [&] (int x, int y)
    {
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), false, false);
        return image.getPixelAt (x, y);
    };
    EXPECT_EQ (faceAt (40, 12).getAlpha(), 255);
    EXPECT_EQ (faceAt (1, 12), faceAt (40, 12));
    button.setEnabled (false);
    EXPECT_NEAR (faceAt (40, 12).getAlpha(), 128, 1);
    button.setEnabled (true);

    // The text: the normal colour even when on, half alpha when disabled.
    const auto textColours = [&]
    {
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        look.drawButtonText (g, button, false, false);
        std::set<juce::uint32> colours;
        int maxAlpha = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 80; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 0)
                {
                    colours.insert (p.withAlpha (1.0f).getARGB());
                    maxAlpha = juce::jmax (maxAlpha, (int) p.getAlpha());
                }
        return std::pair { colours, maxAlpha };
    };
    button.setToggleState (true, juce::dontSendNotification);
    const auto [on, onAlpha] = textColours();
    EXPECT_EQ (on, std::set<juce::uint32> { 0xff00ff00 });
    EXPECT_EQ (onAlpha, 255);
    button.setEnabled (false);
    EXPECT_NEAR (textColours().second, 128, 1);
    button.setLookAndFeel (nullptr);
}
} // namespace

namespace
{
class InfoButtonFocus : public zindo::test::GuiTest
{
};

TEST_F (InfoButtonFocus, AButtonWithTheFocusOrAFocusedChildHasAnOrangeOutline)
{
    vmod::InfoLookAndFeel look;
    juce::Component window;
    window.setSize (200, 100);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    juce::TextButton button ("Apply"), other ("Other");
    juce::Component child;
    child.setWantsKeyboardFocus (true);
    button.addAndMakeVisible (child);
    child.setBounds (30, 8, 10, 8);
    for (auto* b : { &button, &other })
    {
        b->setLookAndFeel (&look);
        b->setWantsKeyboardFocus (true);
        window.addAndMakeVisible (b);
    }
    button.setBounds (0, 0, 80, 24);
    other.setBounds (100, 0, 80, 24);
    window.toFront (true);
    zindo::test::runMessageLoopFor (50);

    const auto edgeOf = [&] (juce::TextButton& b)
    {
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, b, juce::Colour (0xff202020), false, false);
        return image.getPixelAt (40, 1);
    };
    const juce::Colour orange (0xffffa500);

    other.grabKeyboardFocus();
    zindo::test::runMessageLoopUntil ([&] { return other.hasKeyboardFocus (false); });
    if (! other.hasKeyboardFocus (false))
        GTEST_SKIP() << "the display gives no keyboard focus";
    EXPECT_NE (edgeOf (button), orange);
    EXPECT_EQ (edgeOf (other), orange);

    child.grabKeyboardFocus();
    zindo::test::runMessageLoopUntil ([&] { return child.hasKeyboardFocus (false); });
    EXPECT_EQ (edgeOf (button), orange);
    EXPECT_NE (edgeOf (other), orange);

    for (auto* b : { &button, &other })
        b->setLookAndFeel (nullptr);
    window.removeAllChildren();
}
} // namespace

namespace
{
class CollectionLookPictures : public zindo::test::GuiTest
{
};

TEST_F (CollectionLookPictures, AQualityCellShowsItsLevelsIcon)
{
    auto& registry = tracks::TrackQualityRegistry::getInstance();
    for (int level = 1; level <= 8; ++level)
        registry.add (level, "Q" + juce::String (level));

    vmod::CollectionRepositoryLookAndFeel look;
    lube::Style style;
    style.setLookAndFeel (&look);

    // A 64 x 20 cell puts the 16-pixel icon at (4, 2): the face's brow at (12, 5), the middle of
    // its mouth at (12, 14).
    const auto paintCell = [&] (int level)
    {
        const lube::Value value (std::in_place_type<tracks::TrackQualityType>, level);
        juce::Image image (juce::Image::ARGB, 64, 20, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        value.getType().paint (value.getData(), g, { 0, 0, 64, 20 }, style);
        return image;
    };

    struct Case
    {
        int level;
        juce::uint32 face;
        bool openMouth;
    };
    const Case cases[] { { 2, 0xffe82323, false }, { 3, 0xffff5a00, false }, { 4, 0xffffb400, false },
                         { 5, 0xfff0ff00, false }, { 6, 0xff96ff00, false }, { 7, 0xff00ff00, true } };
    for (const auto& c : cases)
    {
        const auto cell = paintCell (c.level);
        EXPECT_EQ (cell.getPixelAt (12, 5), juce::Colour (c.face)) << c.level;
        EXPECT_EQ (cell.getPixelAt (12, 14).getBrightness() < 0.2f, c.openMouth) << c.level;
        EXPECT_EQ (cell.getPixelAt (30, 10), juce::Colours::white) << c.level << ": nothing right of the icon";
    }

    // The unknown level: a grey square with a light question mark's dot.
    const auto unknown = paintCell (1);
    EXPECT_EQ (unknown.getPixelAt (7, 10), juce::Colour (0xff5a5a5a));
    EXPECT_GT (unknown.getPixelAt (12, 14).getBrightness(), 0.8f);

    // Made once and kept; nothing outside the seven levels, so such a cell shows its name.
    const auto* seven = look.getQualityDrawable (*registry.getEntry (7));
    ASSERT_NE (seven, nullptr);
    EXPECT_EQ (look.getQualityDrawable (*registry.getEntry (7)), seven);
    EXPECT_TRUE (juce::Rectangle<float> (0, 0, 16, 16).contains (seven->getDrawableBounds()));
    EXPECT_EQ (look.getQualityDrawable (*registry.getEntry (8)), nullptr);
    EXPECT_EQ (look.getQualityDrawable (tracks::TrackQuality (0, "none")), nullptr);
    const auto eight = paintCell (8);
    EXPECT_NE (eight.getPixelAt (12, 5), juce::Colour (0xffe82323));

    tracks::TrackQualityRegistry::deleteInstance();
}
} // namespace

namespace
{
juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Equal colours, within the rounding of a gradient or of an edge's alpha. */
bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

TEST_F (CollectionLookPictures, TheCriteriaButtonsAreOurFramedIcons)
{
    vmod::CollectionRepositoryLookAndFeel look;
    struct Case
    {
        std::unique_ptr<juce::Button> button;
        const char* name;
        const char* tooltip;
        int width, height;
    };
    Case cases[] { { look.createAddCriterionButton(), "addCriterion", "Add criterion", 25, 25 },
                   { look.createClearCriteriaButton(), "clearCriteria", "Clear criteria", 25, 25 },
                   { look.createValidateButton(), "validate", "", 50, 25 },
                   { look.createRemoveCriterionButton(), "RemoveCriterionButton", "Remove criterion", 18, 18 } };

    for (auto& c : cases)
    {
        auto* button = dynamic_cast<juce::DrawableButton*> (c.button.get());
        ASSERT_NE (button, nullptr) << c.name;
        EXPECT_EQ (button->getName(), c.name);
        EXPECT_EQ (button->getTooltip(), c.tooltip) << c.name;
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << c.name;
        EXPECT_EQ (button->getEdgeIndent(), 0) << c.name;
        EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageFitted) << c.name;
        ASSERT_NE (button->getNormalImage(), nullptr) << c.name;
        ASSERT_NE (button->getOverImage(), nullptr) << c.name;
        EXPECT_NE (button->getOverImage(), button->getNormalImage()) << c.name;
        ASSERT_NE (button->getDownImage(), nullptr) << c.name;

        // On the dark panel: transparent but for the frame and the mark.
        const auto face = snapshotOf (*button);
        EXPECT_EQ (face.getPixelAt (0, 0).getAlpha(), 0) << c.name;
    }

    // The add icon's plus crosses the middle in grey; the clear icon's x leaves it out of the
    // horizontal arm.
    const auto add = snapshotOf (*cases[0].button);
    EXPECT_NEAR (add.getPixelAt (12, 12).getRed(), 0x80, 8);
    EXPECT_GT (add.getPixelAt (8, 12).getAlpha(), 200);
    EXPECT_EQ (snapshotOf (*cases[1].button).getPixelAt (8, 12).getAlpha(), 0);

    // The remove button's mark takes the smart playlist's button foreground as it is when the
    // button is made; a later change leaves the made button alone.
    look.setColour (tracks::RepositoryLookAndFeelColourCatalog::smartPlaylistButtonForegroundColourId, juce::Colour (0xffff0000));
    auto red = look.createRemoveCriterionButton();
    const auto markOf = [] (juce::Button& button)
    {
        const auto pixel = snapshotOf (button).getPixelAt (9, 9);
        EXPECT_GT (pixel.getAlpha(), 200);
        return pixel.withAlpha (1.0f);
    };
    EXPECT_TRUE (closeTo (markOf (*red), juce::Colour (0xffff0000)));
    EXPECT_TRUE (closeTo (markOf (*cases[3].button), juce::Colour (230, 230, 230))) << "the light grey it was made with";
}

TEST_F (CollectionLookPictures, TheAutoplayButtonsHaveDarkOffAndLightOnFaces)
{
    vmod::CollectionRepositoryLookAndFeel look;
    const std::pair<const char*, bool> names[] { { "Autoplay-Play", true },     { "Autoplay-Target", true },
                                                 { "Autoplay-Prev", false },    { "Autoplay-Next", false },
                                                 { "Autoplay-Repeat", true },   { "Autoplay-Shuffle", false },
                                                 { "Autoplay-Sync", true } };

    for (const auto& [name, toggles] : names)
    {
        auto made = look.createAutoplayButton (name);
        auto* button = dynamic_cast<juce::DrawableButton*> (made.get());
        ASSERT_NE (button, nullptr) << name;
        EXPECT_EQ (button->getName(), name);
        EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageFitted) << name;
        EXPECT_EQ (button->getEdgeIndent(), 0) << name;
        EXPECT_EQ (button->findColour (juce::DrawableButton::backgroundColourId), juce::Colour (0x00ffffff)) << name;
        EXPECT_EQ (button->findColour (juce::DrawableButton::backgroundOnColourId), juce::Colour (0x00ffffff)) << name;
        ASSERT_NE (button->getOverImage(), nullptr) << name;
        ASSERT_NE (button->getDownImage(), nullptr) << name;

        // The face at the places the bar gives them; its upper left corner is a bit of face, away
        // from every glyph.
        button->setSize (std::string (name) == "Autoplay-Target" ? 24 : 64, 32);
        const auto offFace = snapshotOf (*button).getPixelAt (4, 6);
        EXPECT_EQ (offFace.getAlpha(), 255) << name;
        EXPECT_LT (offFace.getBrightness(), 0.3f) << name;

        button->setToggleState (true, juce::dontSendNotification);
        const auto onFace = snapshotOf (*button).getPixelAt (4, 6);
        EXPECT_EQ (onFace.getBrightness() > 0.7f, toggles) << name;

        // Held while on: a toggle keeps a light face, shaded the other way round.
        juce::Image held (juce::Image::ARGB, button->getWidth(), 32, true);
        {
            juce::Graphics g (held);
            button->getDownImage()->drawWithin (g, held.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        EXPECT_EQ (held.getPixelAt (4, 6).getBrightness() > 0.6f, toggles) << name;
        if (toggles)
            EXPECT_LT (held.getPixelAt (4, 6).getBrightness(), onFace.getBrightness()) << name;
    }

    EXPECT_EQ (dynamic_cast<juce::DrawableButton*> (look.createAutoplayButton ("Autoplay-Other").get()), nullptr);

    // The bar: a dark gradient over a line in the headers' top line colour.
    juce::Image bar (juce::Image::ARGB, 40, 60, true);
    {
        juce::Graphics g (bar);
        look.drawAutoplayBarBackground (g, 40, 60);
    }
    EXPECT_TRUE (closeTo (bar.getPixelAt (20, 0), juce::Colour (32, 34, 36), 1)) << bar.getPixelAt (20, 0).toString();
    EXPECT_TRUE (closeTo (bar.getPixelAt (20, 58), juce::Colour (25, 27, 29), 1)) << bar.getPixelAt (20, 58).toString();
    EXPECT_EQ (bar.getPixelAt (20, 59), look.findColour (0x20100102));
}
} // namespace

namespace
{
TEST_F (CollectionLookPictures, AToggleButtonIsABoxMarkedWhileOnAndItsTextBeside)
{
    vmod::CollectionRepositoryLookAndFeel look;
    juce::ToggleButton button ("Sync to the beat");
    button.setSize (160, 24);

    // A 20-pixel box at (4, 2); its mark fills (8, 6, 12, 12).
    struct Case
    {
        const char* what;
        bool on, togglesItself, over, down, enabled;
        int markAlpha, hoverAlpha;
    };
    const Case cases[] {
        { "off", false, true, false, false, true, 0, 0 },
        { "on", true, true, false, false, true, 255, 0 },
        { "hovered", false, true, true, false, true, 0x11, 0x11 },
        { "held, toggling itself", false, true, false, true, true, 0, 0 },
        { "held, not toggling itself", false, false, false, true, true, 255, 0 },
        { "on and disabled", true, true, false, false, false, 128, 0 },
    };

    for (const auto& c : cases)
    {
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setClickingTogglesState (c.togglesItself);
        button.setEnabled (c.enabled);
        juce::Image image (juce::Image::ARGB, 160, 24, true);
        {
            juce::Graphics g (image);
            look.drawToggleButton (g, button, c.over, c.down);
        }

        EXPECT_NEAR (image.getPixelAt (14, 12).getAlpha(), c.markAlpha, 1) << c.what;
        if (c.markAlpha >= 128)
            EXPECT_TRUE (closeTo (image.getPixelAt (14, 12), juce::Colour (230, 230, 230))) << c.what;
        EXPECT_NEAR (image.getPixelAt (6, 4).getAlpha(), c.hoverAlpha, 1) << c.what << ": inside the box, outside the mark";
        if (! c.over)
            EXPECT_NEAR (image.getPixelAt (4, 12).getAlpha(), c.enabled ? 0x22 : 0x11, 1) << c.what << ": the box's outline";
        EXPECT_EQ (image.getPixelAt (2, 12).getAlpha(), 0) << c.what;

        // The text starts beside the box, in light grey, centred on the box's height.
        int firstInk = 160, top = 24, bottom = -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 25; x < 160; ++x)
                if (image.getPixelAt (x, y).getAlpha() > (c.enabled ? 200 : 100))
                {
                    firstInk = juce::jmin (firstInk, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                    if (c.enabled)
                        EXPECT_TRUE (closeTo (image.getPixelAt (x, y), juce::Colour (230, 230, 230), 6)) << c.what;
                }
        EXPECT_GE (firstInk, 26) << c.what;
        EXPECT_LT (firstInk, 40) << c.what << ": left-aligned";
        EXPECT_NEAR (top + bottom, 24, 3) << c.what << ": rows " << top << " to " << bottom;
    }
}
} // namespace

namespace
{
// The pane's own delayed address under a manual clock: quick changes of the selection make one
// rebuild, a quarter of a second after the last of them.
TEST_F (InfoFactoryTest, ThePaneRebuildsOnce250MsAfterTheLastOfQuickChanges)
{
    zindo::test::registerTestScheme ("info-delay", { { "A", "B", "C" } });
    for (const auto* path : { "info-delay://lib/A", "info-delay://lib/B", "info-delay://lib/C" })
        ASSERT_NE (stuff::findNode (stuff::Uri (juce::String (path))), nullptr) << path;

    juce::Component window;
    window.setSize (400, 400);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    vmod::InfoPane pane (&store);
    window.addAndMakeVisible (pane);
    pane.setBounds (0, 0, 388, 400);
    double now = 0.0;
    pane.delayedUriPort.setClock ([&] { return now; });
    stuff::UriPort source;
    pane.delayedUriPort.connectTo (source, false);
    zindo::test::runMessageLoopFor (50);
    auto& content = pane.getContent();
    const auto before = content.getNumRebuilds();

    for (const auto* path : { "info-delay://lib/A", "info-delay://lib/B", "info-delay://lib/C" })
    {
        source.setValue (stuff::Uri (juce::String (path)));
        zindo::test::runMessageLoopFor (20);
        now += 100.0;
        EXPECT_FALSE (pane.delayedUriPort.pollDelay()) << path;
    }

    // 249 ms after the last change (at 200 ms) nothing has passed, even with the timer running.
    now = 200.0 + 249.0;
    zindo::test::runMessageLoopFor (300);
    EXPECT_FALSE (pane.delayedUriPort.pollDelay());
    EXPECT_EQ (content.getNumRebuilds(), before);
    EXPECT_TRUE (content.getLastUri().isEmpty());

    now = 200.0 + 250.0;
    EXPECT_TRUE (pane.delayedUriPort.pollDelay());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return content.getLastUri().toString() == "info-delay://lib/C"; }, 2000));
    EXPECT_EQ (content.getNumRebuilds(), before + 1) << "one rebuild, for the last address";

    now += 1000.0;
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (content.getNumRebuilds(), before + 1);
    window.removeAllChildren();
}

// At 0 of 5 every star is an outline in the darker rating colour, nothing filled; at 5 of 5
// every star is filled.
TEST (InfoLook, NoStarsAreOutlinesAndAllStarsAreFilled)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::CollectionRepositoryLookAndFeel look;
    const auto active = look.findColour (0x20300702);
    const auto outline = active.darker (0.5f);
    const auto starsAt = [&] (int value)
    {
        juce::Image image (juce::Image::ARGB, 80, 16, true);
        juce::Graphics g (image);
        look.drawRatingStars (g, 80, 16, 0, value, 5);
        return image;
    };
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs ((int) a.getRed() - (int) b.getRed()) <= 4 && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= 4
               && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= 4;
    };

    const auto none = starsAt (0), all = starsAt (5);
    const auto s = static_cast<int> (16 * 0.6f);
    for (int j = 0; j < 5; ++j)
    {
        const auto centreX = static_cast<int> (2.0f * (float) j + ((float) j + 0.5f) * (float) s);
        int inked = 0, strongest = 0;
        juce::Colour strongestColour;
        for (int y = 0; y < 16; ++y)
            for (int x = centreX - s / 2 - 1; x <= centreX + s / 2 + 1; ++x)
                if (const auto p = none.getPixelAt (x, y); p.getAlpha() > 0)
                {
                    ++inked;
                    if (p.getAlpha() > strongest)
                    {
                        strongest = p.getAlpha();
                        strongestColour = p;
                    }
                }
        EXPECT_GT (inked, 4) << "star " << j << " has its outline";
        EXPECT_GT (strongest, 128) << j;
        EXPECT_TRUE (near (strongestColour, outline)) << j << ": " << strongestColour.toString() << " for " << outline.toString();
        EXPECT_EQ (none.getPixelAt (centreX, 8).getAlpha(), 0) << j << ": not filled";
        EXPECT_EQ (all.getPixelAt (centreX, 8), active) << j;
    }
}

// The text of an information button: a plain 14-point font fitted into (left indent, 3,
// width - left indent - right indent, height - 6), the indents taken from the font the graphics
// held before, the button's size and the edges it is connected on.
TEST (InfoLook, TheButtonTextIsFittedBetweenItsIndentsIn14Points)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::InfoLookAndFeel look;
    juce::TextButton button ("Apply");
    button.setLookAndFeel (&look);
    button.setSize (80, 24);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff00ff00));

    const auto drawn = [&] (float currentFont)
    {
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        g.setFont (juce::Font (currentFont));
        look.drawButtonText (g, button, false, false);
        return image;
    };
    const auto expected = [&] (float font, int left, int right)
    {
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff00ff00));
        g.setFont (juce::Font (font));
        g.drawFittedText (button.getButtonText(), left, 3, 80 - left - right, 24 - 6, juce::Justification::centred, 2, 0.7f);
        return image;
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // corner = 12; h = round (0.8 x the graphics' font height).
    const struct
    {
        float currentFont;
        int edges;
        int left, right;
    } cases[] = {
        { 14.0f, 0, 8, 8 },                                                                // h 11, 2 + 12 / 2
        { 14.0f, juce::Button::ConnectedOnLeft, 5, 8 },                                    // 2 + 12 / 4 on the left
        { 14.0f, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, 5, 5 },
        { 5.0f, 0, 4, 4 },                                                                 // h 4 is smaller
    };
    for (const auto& c : cases)
    {
        button.setConnectedEdges (c.edges);
        const auto image = drawn (c.currentFont);
        EXPECT_TRUE (same (image, expected (14.0f, c.left, c.right))) << c.currentFont << " " << c.edges;
        EXPECT_FALSE (same (image, expected (15.0f, c.left, c.right))) << "the size shows";
        EXPECT_FALSE (same (image, expected (14.0f, c.left + 3, c.right))) << "the indent shows";
    }
    button.setLookAndFeel (nullptr);
}

/** The collection panel as the program shows it: the track list of a real collection file,
    the tool dock with the Info button beside it, the information look on the pane and the
    collection look everywhere else, text in the font the program picks for its interface (Arial,
    here Liberation Sans), over the background of the skin's browser zone. */
class InfoPanelPictures : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    InfoPanelPictures()
    {
        // The pointer rests outside the window: nothing is drawn hovered.
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 1919.0f, 1079.0f });

        // What the program registers before its window, then the module's singletons; the
        // factory's sections are made afresh (the suite above ends them for good).
        static const bool browsingTypes = []
        {
            lube::initialiseObjectModel();
            stuff::registerBrowsingTypes();
            return true;
        }();
        juce::ignoreUnused (browsingTypes);
        vmod::InfoSectionFactory::resetInstanceForTesting();
        tracks::registerTrackModel (&store);
        vmod_test::registerPanelModules();
        vmod::registerDefaultColumnLayouts (store);
        store.registerProvider (trackSettings);
        store.registerProvider (collectionSettings);
        store.registerProvider (moduleSettings);

        collectionLook.setDefaultSansSerifTypefaceName ("Liberation Sans");
        juce::LookAndFeel::setDefaultLookAndFeel (&collectionLook);
        juce::Typeface::clearTypefaceCache();
    }

    ~InfoPanelPictures() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
        collection = nullptr;
        vmod_test::releasePanelModules();
        tracks::unregisterTrackModel();
        store.unregisterProvider (moduleSettings);
        store.unregisterProvider (collectionSettings);
        store.unregisterProvider (trackSettings);
        vmod::unregisterDefaultColumnLayouts (store);
    }

    /** Four tracks with every value the summary shows, on short silent files; the analysis, quality
        and colour columns hold what an import writes, and the second track has been analysed, rated
        good and given a green label. */
    void openTheCollection()
    {
        const struct
        {
            const char *title, *artist, *album, *genre;
            int year;
            double bpm;
            const char* key;
            int rating;
            const char *analysis, *quality, *colour;
        } tracks[] { { "Night Drive", "Ada Lune", "Coastlines", "Deep House", 2019, 122.0, "8A", 204, "MI", "PE", "ffffff" },
                     { "Paper Moons", "The Quiet Hours", "Paper Moons", "Nu Disco", 2021, 118.0, "5A", 153, "EX", "GO", "ff44a93a" },
                     { "Low Tide", "Ada Lune", "Coastlines", "Deep House", 2019, 124.0, "11B", 255, "MI", "PE", "ffffff" },
                     { "Signal Fire", "Kestrel", "Northern Lines", "Techno", 2023, 132.5, "2A", 102, "MI", "PE", "ffffff" } };

        juce::StringArray seed;
        int id = 1;

        for (const auto& t : tracks)
        {
            const auto file = tracks::test::writePcm (folder.file (juce::String (t.title) + ".wav"), 44100.0, 2, 16, 4410);
            seed.add ("INSERT INTO Music (id, fullpath, duration, name, artist, album, genre, year, bpm, key, rating, analysisStatus, quality, color, dateAdded) "
                      "VALUES (" + juce::String (id++) + ", '" + file.getFullPathName() + "', 301.0, '" + t.title + "', '" + t.artist
                      + "', '" + t.album + "', '" + t.genre + "', " + juce::String (t.year) + ", " + juce::String (t.bpm) + ", '" + t.key
                      + "', " + juce::String (t.rating) + ", '" + t.analysis + "', '" + t.quality + "', '" + t.colour + "', 1700000000)");
        }

        open (seed);
    }

    settings::SettingsManager store;
    tracks::TracksSettingsProvider trackSettings;
    tracks_db::TracksDbSettingsProvider collectionSettings;
    vmod::VModSettingsProvider moduleSettings;
    vmod::CollectionRepositoryLookAndFeel collectionLook;
    vmod::InfoLookAndFeel paneLook;
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0)
            return false;

    return true;
}

/** The panel once its picture has stopped changing: the pane and its sections take their rows
    over several asynchronous updates. */
juce::Image settledPicture (juce::Component& panel)
{
    auto last = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);

    for (int turn = 0; turn < 50; ++turn)
    {
        zindo::test::runMessageLoopFor (100);
        auto next = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);

        if (samePixels (last, next))
            return next;

        last = next;
    }

    ADD_FAILURE() << "the panel kept changing";
    return last;
}

/** The panel as the program's window shows it: in the skin's browser zone, whose background
    (0xff121316) shows wherever the panel draws nothing, as under the collection tree's footer. */
juce::Image onBrowserZone (const juce::Image& panel)
{
    juce::Image shown (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (shown);
    g.fillAll (juce::Colour (0xff121316));
    g.drawImageAt (panel, 0, 0);
    return shown;
}

TEST_F (InfoPanelPictures, ThePanelWithTheInfoPaneOpenForOneAndForSeveralTracksMatchesItsReviewedPictures)
{
    openTheCollection();
    ASSERT_NE (collection, nullptr);

    // Made as the main window makes them: the dock first, handed to the panel, which then
    // follows the collection.
    vmod::ToolDock dock (&store);
    vmod::InfoPane pane (&store);
    pane.setLookAndFeel (&paneLook);
    pane.delayedUriPort.connectTo (dock.uriInput, true);
    vmod::InfoToolButton info (pane, 385);
    dock.addToolButton (&info);
    vmod::CollectionComponent panel (&store);
    panel.setToolDock (&dock);
    panel.getCollectionPort().setValue (collection);
    panel.setBounds (0, 0, 1280, 720);
    panel.addToDesktop (0);
    panel.setVisible (true);

    auto* tracksEditor = panel.getTracksEditor();
    ASSERT_NE (tracksEditor, nullptr);
    auto* table = dynamic_cast<tracks::TableEditor*> (&tracksEditor->getTable());
    ASSERT_NE (table, nullptr);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return table->getTable() != nullptr && table->getTable()->getRowCount().getValue() == 4 && table->getHeader().getNumColumns (true) > 0; }))
        << "the collection's tracks are listed";

    // The user opens the pane, then picks the tracks in the list.
    info.triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pane.isShowing(); }));

    const struct
    {
        int first, last;
        int sections;
        const char* golden;
    } selections[] { { 1, 1, 8, "info_panel_one_track.png" }, { 0, 2, 4, "info_panel_several_tracks.png" } };

    for (const auto& s : selections)
    {
        const auto previewUpdates = table->getPreview().getUpdateCount();
        lube::IndexSelection selection { lube::Index (4) };
        selection.selectRange (lube::Index (s.first), lube::Index (s.last));
        table->setSelection (selection);

        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pane.getContent().getNumSections() == s.sections; }, 3000))
            << s.golden << ": " << pane.getContent().getNumSections() << " sections";
        // The list's artwork preview follows a single selection on a timer that focus changes
        // restart; it is left out of the pictures, which show the pane.
        EXPECT_TRUE (zindo::test::runMessageLoopUntil (
            [&] { return table->getPreview().getUpdateCount() > previewUpdates && ! table->getPreview().isTimerRunning(); }, 3000));

        // One track: the preview shows beside its artwork cell and paints all of its box inside
        // the 1-px edge (the missing cover for a track without a picture), so that its drop
        // shadow frames a picture and never an empty box over the column.
        if (s.first == s.last)
        {
            auto& preview = table->getPreview();
            EXPECT_TRUE (preview.isVisible()) << s.golden;
            const auto box = preview.createComponentSnapshot (preview.getLocalBounds(), false);
            int holes = 0;

            for (int y = 1; y < box.getHeight() - 1; ++y)
                for (int x = 1; x < box.getWidth() - 1; ++x)
                    holes += box.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;

            EXPECT_EQ (holes, 0) << s.golden << ": pixels of the " << box.getWidth() << " x " << box.getHeight()
                                 << " preview that leave the shadow's dark showing through";
        }

        table->getPreview().setVisible (false);

        EXPECT_TRUE (zindo::test::matchesGolden (onBrowserZone (settledPicture (panel)), juce::File (ZINDO_GOLDEN_DIR).getChildFile (s.golden)))
            << s.golden;
    }

    pane.setLookAndFeel (nullptr);
}
} // namespace
