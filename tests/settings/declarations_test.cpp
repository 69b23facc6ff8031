#include "SettingsTestSupport.h"

#include "core/DisplaySession.h"
#include "settings/PropertyComponents.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace settings;
using settings::test::TableProvider;

namespace
{

// An editor that counts its live copies, to see that declarations clone and delete theirs.
struct TrackedEditor : PropertyEditor
{
    explicit TrackedEditor (int& liveCount) : live (liveCount) { ++live; }
    TrackedEditor (const TrackedEditor& other) : PropertyEditor (other), live (other.live) { ++live; }
    ~TrackedEditor() override { --live; }

    PropertyEditor* clone() const override { return new TrackedEditor (*this); }
    bool accepts (const PropertyValue&) const override { return true; }
    std::unique_ptr<juce::Component> createComponent (PropertyValue&) override { return std::make_unique<juce::Component>(); }

    int& live;
};

class CountingManager : public SettingsManager
{
public:
    void settingsModified() override { ++modifications; }
    int modifications = 0;
};

struct DeclarationsTest : ::testing::Test
{
    DeclarationsTest() { core::openDisplaySession(); }

    static juce::StringArray labels (const PropertyPage& page)
    {
        juce::StringArray texts;
        for (int i = 0; i < page.getNumProperties(); ++i)
            texts.add (page.getLabel (i)->getText());
        return texts;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    CountingManager manager;
};

} // namespace

TEST_F (DeclarationsTest, AShortDeclarationIsInternalWithTheDefaultEditor)
{
    SettingDescriptor d (6);
    d.declareSimple ("launchCount", PropertyValue (0));

    EXPECT_TRUE (d.isInternal());
    EXPECT_TRUE (d.isPersistent());
    EXPECT_NE (dynamic_cast<DefaultPropertyEditor*> (d.getEditor()), nullptr);
    EXPECT_EQ (d.getTooltip(), "");
    EXPECT_EQ (d.getGroup(), "");
    EXPECT_EQ (d.getEditorHeight(), 0);
    EXPECT_EQ (d.getDefaultValue().getInt(), 0);
    EXPECT_EQ (d.getCurrentValue().getInt(), 0);
}

TEST_F (DeclarationsTest, DeclaringAgainKeepsTheLastTextsAndDeletesTheEarlierEditor)
{
    int live = 0;
    {
        SettingDescriptor d (1);
        d.declare ("first", PropertyValue (1), "tip 1", "General", std::make_unique<TrackedEditor> (live), 20);
        d.declare ("second", PropertyValue (2), "tip 2", "Display", std::make_unique<TrackedEditor> (live), 24, "sub");
        EXPECT_EQ (live, 1);
        EXPECT_EQ (d.getName(), "second");
        EXPECT_EQ (d.getTooltip(), "tip 2");
        EXPECT_EQ (d.getGroup(), "Display");
        EXPECT_EQ (d.getSubgroup(), "sub");
        EXPECT_EQ (d.getEditorHeight(), 24);
        EXPECT_EQ (d.getCurrentValue().getInt(), 2);

        SettingDescriptor copy (d);  // the copy clones the editor
        EXPECT_EQ (live, 2);
        EXPECT_NE (copy.getEditor(), d.getEditor());
    }
    EXPECT_EQ (live, 0);
}

TEST_F (DeclarationsTest, PagesShowInternalAndVisibleSettingsApart)
{
    TableProvider provider;
    provider.add (1, "Security Mode", PropertyValue (false), "General")
            .add (2, "Refresh Rate", PropertyValue (60), "Display")
            .add (3, [] (SettingDescriptor& d)
            {
                d.declare ("Refresh Rate Hidden", PropertyValue (30), {}, "Display", std::make_unique<DefaultPropertyEditor>(), 20);
                d.setInternal (true);
            })
            .add (4, [] (SettingDescriptor& d) { d.declareSimple ("mainWindowSize", PropertyValue ("1280,720")); })
            .add (5, "Skin Zoom", PropertyValue (100), "Display")
            .add (6, [] (SettingDescriptor& d)
            {
                d.declare ("Deck Count", PropertyValue (2), {}, "Display", std::make_unique<DefaultPropertyEditor>(), 20, "Decks");
            })
            .add (7, [] (SettingDescriptor& d)
            {
                d.declare ("Sample Rate", PropertyValue (44100), {}, "Audio", std::make_unique<DefaultPropertyEditor>(), 20);
                d.setPersistent (false);  // transient settings are still shown
            });
    manager.registerProvider (provider);

    auto display = manager.createGroupPage ("Display", {});
    EXPECT_EQ (labels (*display), (juce::StringArray { "Refresh Rate:", "Skin Zoom:" }));
    EXPECT_EQ (display->getPlacement(), "50%c 0 540 590");
    EXPECT_EQ (display->getLabel (0)->getTooltip(), "Refresh Rate tip");
    EXPECT_NE (display->getEditor (0), nullptr);
    EXPECT_EQ (display->getEditorHeight (0), 20);

    EXPECT_EQ (labels (*manager.createGroupPage ("Display", "Decks")), juce::StringArray { "Deck Count:" });
    EXPECT_EQ (labels (*manager.createGroupPage ("display", {})), juce::StringArray());  // case-sensitive
    EXPECT_EQ (labels (*manager.createGroupPage ("Audio", {})), juce::StringArray { "Sample Rate:" });

    auto internal = manager.createInternalPage();
    EXPECT_EQ (labels (*internal), (juce::StringArray { "Refresh Rate Hidden:", "mainWindowSize:" }));
    EXPECT_EQ (internal->getEditorHeight (1), 20);

    auto search = manager.createSearchPage();
    EXPECT_EQ (search->getNumProperties(), 5);
    search->setSearchText ("rate");
    EXPECT_TRUE (search->isPropertyShown (1));   // "Refresh Rate"
    EXPECT_FALSE (search->isPropertyShown (0));  // "Security Mode"

    juce::StringArray groups { "Audio" };
    manager.collectGroupNames (groups);
    EXPECT_EQ (groups, (juce::StringArray { "Audio", "General", "Display" }));
}

TEST_F (DeclarationsTest, GroupPagesShowTranslatedTexts)
{
    TableProvider provider;
    provider.add (1, "Security Mode", PropertyValue (false), "General");
    manager.registerProvider (provider);

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (juce::String (juce::CharPointer_UTF8 (
        "language: French\n"
        "\"Security Mode\" = \"Mode s\xc3\xa9" "curis\xc3\xa9\"\n"
        "\"Security Mode tip\" = \"Demande avant de quitter\"\n")), false));

    auto page = manager.createGroupPage ("General", {});
    auto internalOrSearch = manager.createSearchPage();
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    EXPECT_EQ (page->getLabel (0)->getText(), juce::String (juce::CharPointer_UTF8 ("Mode s\xc3\xa9" "curis\xc3\xa9:")));
    EXPECT_EQ (page->getLabel (0)->getTooltip(), "Demande avant de quitter");
    EXPECT_EQ (internalOrSearch->getLabel (0)->getText(), "Security Mode:");  // search page: untranslated
}

TEST_F (DeclarationsTest, TheDefaultEditorShowsAndWritesTheCurrentValue)
{
    TableProvider provider;
    provider.add (2, "count", PropertyValue (3));
    manager.registerProvider (provider);

    auto editor = manager.getDescriptor (2).createEditorComponent();
    auto* container = dynamic_cast<TextEditorContainer*> (editor.get());
    ASSERT_NE (container, nullptr);
    auto* field = &container->getTextEditor();
    EXPECT_EQ (field->getText(), "3");

    manager.setProperty (2, PropertyValue (8));
    EXPECT_EQ (field->getText(), "8");

    field->setText ("12");
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    zindo::test::runMessageLoopUntil ([&] { return manager.getProperty (2).getInt() == 12; }, 2000);
    EXPECT_EQ (manager.getProperty (2).getInt(), 12);
}

TEST_F (DeclarationsTest, RecentCollectionsKeepEightFullPathsNewestFirst)
{
    manager.createRecentSessions();
    auto& recent = *manager.getRecentSessions();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("collections");
    const auto file = [&] (int i) { return folder.getChildFile ("Collection " + juce::String (i) + ".zindodb"); };

    recent.addFile (file (1));
    recent.addFile (file (2));
    recent.addFile (file (1));  // moves to the front, once
    EXPECT_EQ (recent.getNumFiles(), 2);
    EXPECT_EQ (recent.getFile (0), file (1));
    EXPECT_EQ (manager.modifications, 3);

    juce::PropertySet set;
    manager.storeTo (set);
    EXPECT_EQ (set.getValue ("recentCollections"), file (1).getFullPathName() + "\n" + file (2).getFullPathName());

    for (int i = 3; i <= 9; ++i)
        recent.addFile (file (i));
    EXPECT_EQ (recent.getNumFiles(), 8);
    EXPECT_EQ (recent.getFile (0), file (9));
    EXPECT_EQ (recent.getFile (7), file (1));  // file 2, the oldest, went

    recent.removeFile (file (5));
    EXPECT_EQ (manager.modifications, 10);  // removing waits for the next write-back
    EXPECT_EQ (recent.getNumFiles(), 7);
    EXPECT_EQ (recent.getFile (0), file (9));
    EXPECT_EQ (recent.getFile (3), file (6));
    EXPECT_EQ (recent.getFile (4), file (4));

    manager.loadFrom (set);
    EXPECT_EQ (recent.getNumFiles(), 2);
    EXPECT_EQ (recent.getFile (1), file (2));

    set.removeValue ("recentCollections");
    manager.loadFrom (set);
    EXPECT_EQ (recent.getNumFiles(), 0);
}

TEST (IntPropertyEditors, TheSliderEditsInDisplayedUnitsAndResetsOnlyWithinTheRange)
{
    struct Case { int minimum, maximum, doubleClick; double scale; bool resets; };

    for (const auto c : { Case { 12, 32, 19, 1.0, true }, Case { 0, 60, 61, 0.001, false }, Case { 5, 9, 4, 1.0, false } })
    {
        PropertyValue value (juce::roundToInt (c.minimum / c.scale));
        IntPropertyEditor editor (c.minimum, c.maximum, c.doubleClick, c.scale);
        const auto component = editor.createComponent (value);
        auto* slider = dynamic_cast<juce::Slider*> (component.get());
        ASSERT_NE (slider, nullptr);
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearBar);
        EXPECT_EQ (slider->getMinimum(), c.minimum);
        EXPECT_EQ (slider->getMaximum(), c.maximum);
        EXPECT_EQ (slider->isDoubleClickReturnEnabled(), c.resets) << c.doubleClick;
        if (c.resets)
            EXPECT_EQ (slider->getDoubleClickReturnValue(), c.doubleClick);

        slider->setValue (c.maximum, juce::sendNotificationSync);
        EXPECT_TRUE (value.isInt());
        EXPECT_EQ (value.getInt(), juce::roundToInt (c.maximum / c.scale)) << "stored in the setting's own unit";

        value.setInt (juce::roundToInt (c.minimum / c.scale));
        EXPECT_EQ (slider->getValue(), c.minimum) << "follows the setting";
    }

    IntPropertyEditor plain (1, 4);
    EXPECT_EQ (plain.getDoubleClickValue(), 0) << "the two-number form has no reset";
    EXPECT_EQ (plain.getDisplayScale(), 1.0);
}

TEST (IntPropertyEditors, ADoubleSettingTakesTheSliderValueAsIs)
{
    PropertyValue value (2.0);
    IntPropertyEditor editor (0, 10);
    editor.setSliderStyle (5); // a rotary knob dragged vertically
    const auto component = editor.createComponent (value);
    auto* slider = dynamic_cast<juce::Slider*> (component.get());
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider->getValue(), 2.0);
    slider->setValue (7.0, juce::sendNotificationSync);
    EXPECT_TRUE (value.isDouble());
    EXPECT_EQ (value.getDouble(), 7.0);
}

TEST (FilePropertyEditors, TheFlagPicksAFolderOrAFileAndTheLastTextNamesTheBrowseButton)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const struct
    {
        int flags;
        const char* wildcard;
        const char* buttonText;
        bool folders;
        const char* shownText;
    } cases[] = {
        { 0, "", "", true, "..." },
        { FilePropertyEditor::chooseFile, "*.xml", "Browse", false, "Browse" },
        { FilePropertyEditor::chooseFile, "", "", false, "..." },
    };
    for (const auto& c : cases)
    {
        PropertyValue value (juce::String ("/music/library.xml"));
        FilePropertyEditor editor ("Choose", c.flags, c.wildcard, c.buttonText);
        const auto component = editor.createComponent (value);
        auto* field = dynamic_cast<FilePathField*> (component.get());
        ASSERT_NE (field, nullptr) << c.flags;
        EXPECT_EQ (field->choosesFolders(), c.folders) << c.flags;
        EXPECT_EQ (field->getWildcard(), c.wildcard);
        EXPECT_EQ (field->getBrowseButton().getButtonText(), c.shownText);
        EXPECT_EQ (&field->getValue(), &value);

        // The path's text field shows the value, the button sits at the right.
        field->setSize (300, 18);
        auto* text = dynamic_cast<juce::TextEditor*> (field->getChildComponent (0));
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (text->getText(), "/music/library.xml");
        EXPECT_EQ (field->getBrowseButton().getRight(), 300);
        EXPECT_EQ (text->getRight(), field->getBrowseButton().getX());
    }
}
