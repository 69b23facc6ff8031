#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "stuff/RepositoryLookAndFeel.h"
#include "stuff/SkinManager.h"
#include "stuff/TitleBars.h"

#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "lube/custom_components/SwitchBox.h"
#include "stuff/Uri.h"

#include <gtest/gtest.h>

namespace
{

using Catalog = stuff::RepositoryLookAndFeelColourCatalog;

juce::Image paintedBy (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

class Look : public zindo::test::GuiTest
{
};

TEST_F (Look, TheBrowserColoursAreCataloguedWithTheirGroupsNamesAndDefaults)
{
    auto* catalog = Catalog::getInstance();
    ASSERT_NE (catalog, nullptr);
    EXPECT_EQ (Catalog::getOwnColourIds().size(), 28u);

    for (const auto id : Catalog::getOwnColourIds())
        EXPECT_NE (catalog->findEntry (id), nullptr) << juce::String::toHexString (id);

    EXPECT_NE (catalog->findEntry (lube::LubeLookAndFeelColourCatalog::tableEditorLinesColourId), nullptr) << "the chain holds lube's ids";

    stuff::RepositoryLookAndFeel look;
    EXPECT_EQ (look.getColourCatalog(), catalog);

    struct Case
    {
        int id;
        const char* group;
        const char* name;
        juce::uint32 colour;
    };
    const Case cases[] = {
        { 0x20300302, "NodeDock", "HighlightColour", 0x80d3d3d3 },
        { 0x20300304, "NodeDock", "ScrollButtonInactiveColour", 0xffff0000 },
        { 0x20300500, "RepositoryResizerBar", "TopLineColour", 0xff555555 },
        { 0x20300800, "SeparatorBar", "LineColour", 0xff555555 },
        { 0x20300600, "SubtleResizerBar", "OutlineColour", 0xff555555 },
        { 0x20300403, "TreeEditor", "PassiveHighlightColour", look.findColour (juce::TextEditor::highlightColourId).darker (0.5f).getARGB() },
        { 0x20300200, "ColumnNavigator", "LinesColour", look.findColour (0x20200108).getARGB() },
        { 0x20300702, "Rating", "ActiveForegroundColour", look.findColour (juce::Slider::thumbColourId).getARGB() },
    };

    for (const auto& c : cases)
    {
        const auto* entry = catalog->findEntry (c.id);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->first, c.group);
        EXPECT_EQ (entry->second, c.name);
        EXPECT_EQ (look.findColour (c.id).getARGB(), c.colour) << c.name;
    }

    // A clone carries the colour table.
    look.setColour (Catalog::separatorBarLineColourId, juce::Colours::red);
    const auto copy = look.clone();
    EXPECT_EQ (copy->findColour (Catalog::separatorBarLineColourId), juce::Colours::red);
    EXPECT_NE (dynamic_cast<stuff::RepositoryLookAndFeel*> (copy.get()), nullptr);
}

TEST_F (Look, TheDockHighlightColourDrawsTheHighlightTheHoveredScrollButtonAndTheInsertionMark)
{
    stuff::RepositoryLookAndFeel look;

    // A skin changes a colour by its catalogue names.
    int id = 0;
    for (const auto& [colourId, entry] : look.getColourCatalog()->getEntries())
        if (entry.first == "NodeDock" && entry.second == "HighlightColour")
            id = colourId;
    ASSERT_EQ (id, Catalog::nodeDockHighlightColourId);
    look.setColour (id, juce::Colour (0xff2080c0));

    const auto dock = paintedBy (20, 20, [&look] (juce::Graphics& g) { look.drawNodeDockBackground (g, 20, 20, true); });
    const auto hovered = paintedBy (20, 20, [&look] (juce::Graphics& g) { look.drawNodeDockScrollButton (g, 20, 20, 17, true, false, true); });
    const auto mark = paintedBy (20, 4, [&look] (juce::Graphics& g) { look.drawNodeDockInsertionMark (g); });

    EXPECT_EQ (dock.getPixelAt (5, 5), juce::Colour (0xff2080c0));
    EXPECT_EQ (hovered.getPixelAt (2, 2), juce::Colour (0xff2080c0)) << "outside the arrow";
    EXPECT_EQ (mark.getPixelAt (10, 2), juce::Colour (0xff2080c0));
}

TEST_F (Look, TreeItemsRatingStarsAndSeparatorsFollowTheirMeasures)
{
    stuff::RepositoryLookAndFeel look;
    look.setColour (Catalog::treeEditorTextColourId, juce::Colours::red);

    // Without an icon the text starts at x 15.
    const auto item = paintedBy (200, 14, [&look] (juce::Graphics& g) { look.drawNodeTreeItem (g, 200, 14, "WWWW", nullptr, false, false); });
    int firstInk = -1;
    for (int x = 0; x < 200 && firstInk < 0; ++x)
        for (int y = 0; y < 14; ++y)
            if (item.getPixelAt (x, y).getAlpha() > 0)
            {
                firstInk = x;
                break;
            }
    EXPECT_GE (firstInk, 15);
    EXPECT_LE (firstInk, 17);
    EXPECT_EQ (stuff::RepositoryLookAndFeel::getNodeTreeItemFontHeight (14), 13);
    EXPECT_EQ (stuff::RepositoryLookAndFeel::getNodeTreeItemFontHeight (8), 10);

    struct Case
    {
        juce::Rectangle<int> area;
        int options, count;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { { 0, 0, 100, 10 }, 0, 5, { 31, 0, 38, 10 } },
        { { 10, 3, 100, 10 }, stuff::RepositoryLookAndFeel::ratingLeft, 5, { 14, 3, 38, 10 } },
        { { 10, 3, 100, 10 }, stuff::RepositoryLookAndFeel::ratingRight, 5, { 62, 0, 38, 10 } },
        { { 0, 0, 100, 20 }, 0, 3, { 30, 0, 40, 20 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (look.getRatingStarsArea (c.area, c.options, c.count), c.expected) << c.area.toString();

    look.setColour (Catalog::separatorBarLineColourId, juce::Colours::red);
    for (const bool vertical : { true, false })
    {
        const auto line = paintedBy (8, 8, [&] (juce::Graphics& g) { look.drawSeparatorBar (g, 8, 8, vertical); });
        EXPECT_EQ (vertical ? line.getPixelAt (0, 5) : line.getPixelAt (5, 0), juce::Colours::red) << vertical;
        EXPECT_EQ ((vertical ? line.getPixelAt (1, 5) : line.getPixelAt (5, 1)).getAlpha(), 0) << vertical;
    }
}

// A node's marks (the samplers holding a bank) take room after the label, in framed tags.
TEST_F (Look, ANodesMarksAreFramedTagsAfterItsLabel)
{
    stuff::RepositoryLookAndFeel look;
    look.setColour (Catalog::treeEditorTextColourId, juce::Colours::red);
    const juce::StringArray one { "S1" }, two { "S1", "S2" };

    EXPECT_EQ (stuff::RepositoryLookAndFeel::getNodeTreeItemMarksWidth ({}, 16), 0);
    const int oneWidth = stuff::RepositoryLookAndFeel::getNodeTreeItemMarksWidth (one, 16);
    const int twoWidth = stuff::RepositoryLookAndFeel::getNodeTreeItemMarksWidth (two, 16);
    EXPECT_GT (oneWidth, 10);
    EXPECT_GT (twoWidth, oneWidth + 10);

    const auto inkColumns = [] (const juce::Image& image) {
        int first = -1, last = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        return std::pair { first, last };
    };
    const auto painted = paintedBy (twoWidth, 16, [&] (juce::Graphics& g) { look.drawNodeTreeItemMarks (g, twoWidth, 16, two, false, false); });
    const auto [first, last] = inkColumns (painted);
    EXPECT_GE (first, 2);
    EXPECT_LT (last, twoWidth);
    EXPECT_GT (last, oneWidth) << "the second tag follows the first";
    EXPECT_EQ (painted.getPixelAt (first, 8).withAlpha ((juce::uint8) 255).getRed(), 255) << "in the item's text colour";

    // Too narrow a row draws only the tags that fit.
    const auto narrow = paintedBy (twoWidth, 16, [&] (juce::Graphics& g) { look.drawNodeTreeItemMarks (g, oneWidth, 16, two, false, false); });
    EXPECT_LT (inkColumns (narrow).second, oneWidth);
}

TEST_F (Look, TheTableHeaderMarksTheSortedColumnWithATriangle)
{
    stuff::RepositoryLookAndFeel look;
    look.setColour (lube::LubeLookAndFeelColourCatalog::tableEditorHeaderSelectionColourId, juce::Colours::blue);
    look.setColour (lube::LubeLookAndFeelColourCatalog::tableEditorHeaderSortingIndicatorColourId, juce::Colours::red);
    juce::TableHeaderComponent header;

    for (const auto flags : { juce::TableHeaderComponent::sortedForwards, juce::TableHeaderComponent::sortedBackwards })
    {
        const auto column = paintedBy (100, 20, [&] (juce::Graphics& g)
                                       { look.drawTableHeaderColumn (g, header, "", 1, 100, 20, false, false, flags); });
        EXPECT_EQ (column.getPixelAt (50, 10), juce::Colours::blue);
        // The triangle spans 7 pixels from x 87.25, between y 8 and 12: pointing up when sorted
        // forwards, down when sorted backwards.
        const bool up = flags == juce::TableHeaderComponent::sortedForwards;
        EXPECT_EQ (column.getPixelAt (90, up ? 11 : 8), juce::Colours::red) << "at the base " << flags;
        EXPECT_EQ (column.getPixelAt (88, up ? 8 : 11), juce::Colours::blue) << "beside the apex " << flags;
        EXPECT_EQ (column.getPixelAt (90, up ? 6 : 14), juce::Colours::blue) << "beyond the apex " << flags;
    }
}

TEST_F (Look, TheSkinManagerFallsBackToLetteredTextButtons)
{
    auto* skins = stuff::SkinManager::getInstance();
    ASSERT_NE (skins, nullptr);

    struct Case
    {
        std::unique_ptr<juce::Button> button;
        const char* name;
        const char* caption;
        bool toggles;
    };
    Case cases[] = {
        { skins->createNavigationButton(), "DefaultNavigationButton", "F", true },
        { skins->createRefreshButton(), "DefaultRefreshButton", "R", false },
        { skins->createSpotlightButton(), "SpotlightButton", "S", false },
        { skins->createRepositoryButton ("database-tracks"), "PaneCloseButton", "C", false },
        { skins->createRepositoryButton ("file-tracks"), "PaneCloseButton", "C", false },
    };

    for (auto& c : cases)
    {
        ASSERT_NE (dynamic_cast<juce::TextButton*> (c.button.get()), nullptr) << c.name;
        EXPECT_EQ (c.button->getName(), c.name);
        EXPECT_EQ (c.button->getButtonText(), c.caption);
        EXPECT_EQ (c.button->getTooltip(), "");
        c.button->triggerClick();
        zindo::test::runMessageLoopFor (20);
        EXPECT_EQ (c.button->getToggleState(), c.toggles) << c.name;
    }

    // A skin's factory answers first; a factory that answers nothing leaves the fallback.
    juce::String asked;
    skins->setButtonFactory (stuff::SkinManager::repositoryButton, [&asked] (const juce::String& scheme)
    {
        asked = scheme;
        return scheme == "file-tracks" ? std::make_unique<juce::ToggleButton> ("Files") : nullptr;
    });
    EXPECT_EQ (skins->createRepositoryButton ("file-tracks")->getName(), "Files");
    EXPECT_EQ (asked, "file-tracks");
    EXPECT_EQ (skins->createRepositoryButton ("database-tracks")->getName(), "PaneCloseButton");
    skins->setButtonFactory (stuff::SkinManager::repositoryButton, {});
}

TEST_F (Look, ATitleBarMakesRoomForTheApplicationTitleOnlyInsideAWideSwitchBox)
{
    struct Case
    {
        int width;
        bool inSwitchBox;
        bool titleShown;
        juce::Rectangle<int> title, label;
    };
    const Case cases[] = {
        { 300, true, true, { 145, 0, 0, 25 }, { 5, 0, 135, 25 } },
        { 284, true, false, {}, { 5, 0, 274, 25 } },
        { 300, false, false, {}, { 5, 0, 290, 25 } },
        { 1000, false, false, {}, { 5, 0, 990, 25 } },
    };

    for (const auto& c : cases)
    {
        lube::SwitchBox box;
        juce::Component plain;
        stuff::DefaultTitleBar bar ("Playlists");
        (c.inSwitchBox ? static_cast<juce::Component&> (box) : plain).addAndMakeVisible (bar);
        bar.setBounds (0, 0, c.width, 25);
        bar.resized();

        EXPECT_EQ (bar.getApplicationTitle().isVisible(), c.titleShown) << c.width;
        if (c.titleShown)
            EXPECT_EQ (bar.getApplicationTitle().getBounds(), c.title) << c.width;
        EXPECT_EQ (bar.getLabel().getBounds(), c.label) << c.width;
        EXPECT_EQ (bar.getLabel().getText(), "Playlists");
        EXPECT_EQ (bar.getLabel().getFont().getHeight(), 18.0f);
        EXPECT_TRUE (bar.getLabel().getFont().isBold());
        EXPECT_EQ (bar.getTitleWidth(), bar.getLabel().getFont().getStringWidth ("Playlists"));
    }
}

class NodeTitleBar : public zindo::test::GuiTest
{
protected:
    NodeTitleBar()
    {
        zindo::test::registerTestScheme ("title-tracks", { { "Music", "Mix Tape" } });
        zindo::test::registerTestScheme ("other-tracks", { { "Files" } });
        music = stuff::findNode (stuff::Uri ("title-tracks://lib/Music"));
        tape = stuff::findNode (stuff::Uri ("title-tracks://lib/Mix%20Tape"));
        files = stuff::findNode (stuff::Uri ("other-tracks://lib/Files"));
        tape->setRenamable (true);

        static const char table[] = "language: Test\n\"Music\" = \"Musik\"\n\"Mix Tape\" = \"Kassette\"\n\"Files\" = \"Dateien\"\n";
        babylon::Localisation::getInstance()->addLanguage (babylon::german, table, sizeof (table) - 1);
        babylon::Localisation::getInstance()->setLanguage (babylon::english);
        parent.setSize (400, 200);
        parent.addAndMakeVisible (bar);
        source.setValue (music);
        bar.nodeInput.connectTo (source, true);
    }

    ~NodeTitleBar() override
    {
        babylon::Localisation::getInstance()->setLanguage (babylon::english);
        bar.nodeInput.disconnect();
        music = tape = files = nullptr;
    }

    juce::String shown() { return bar.getTitleBar().getLabel().getText(); }

    void show (const core::Ref<stuff::Node>& node)
    {
        source.setValue (node);
        zindo::test::runMessageLoopFor (30);
    }

    core::Ref<stuff::Node> music, tape, files;
    stuff::NodePort source;
    juce::Component parent;
    stuff::DefaultNodeTitleBar bar;
};

TEST_F (NodeTitleBar, AUserNamedNodeStaysUntranslatedAndOthersFollowTheLanguage)
{
    ASSERT_NE (music, nullptr);
    ASSERT_NE (tape, nullptr);
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (shown(), "Music");
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 400, 25));

    babylon::Localisation::getInstance()->setLanguage (babylon::german);
    EXPECT_EQ (shown(), "Musik") << "translated again on a language change";
    show (tape);
    EXPECT_EQ (shown(), "Mix Tape") << "a user-named node shows its name as typed";
    babylon::Localisation::getInstance()->setLanguage (babylon::english);
    babylon::Localisation::getInstance()->setLanguage (babylon::german);
    EXPECT_EQ (shown(), "Mix Tape") << "also after a language change";

    tape->rename ("Summer");
    EXPECT_EQ (shown(), "Summer") << "a rename shows at once";
    EXPECT_EQ (bar.getTitleBar().getName(), "Summer");

    show (music);
    EXPECT_EQ (shown(), "Musik");
}

TEST_F (NodeTitleBar, TheRepositoryButtonIsMadeOnceAndHiddenInsideASwitchBox)
{
    zindo::test::runMessageLoopFor (30);
    auto* button = bar.getRepositoryButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "PaneCloseButton");
    EXPECT_TRUE (button->isVisible());
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (5, 2, 35, 22));
    EXPECT_EQ (bar.getTitleBar().getBounds(), juce::Rectangle<int> (45, 0, 355, 25));

    show (files);
    EXPECT_EQ (bar.getRepositoryButton(), button) << "a node of another repository keeps the first button";
    EXPECT_EQ (shown(), "Files");

    show (nullptr);
    EXPECT_EQ (shown(), "");
    EXPECT_EQ (bar.getCurrentNode(), nullptr);
    EXPECT_EQ (bar.getRepositoryButton(), button) << "the button stays";

    lube::SwitchBox box;
    box.setSize (400, 200);
    box.addAndMakeVisible (parent);
    bar.resized();
    EXPECT_FALSE (button->isVisible());
    EXPECT_EQ (bar.getTitleBar().getBounds(), juce::Rectangle<int> (0, 0, 400, 25));
}

} // namespace
