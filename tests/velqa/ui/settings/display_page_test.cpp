// The "Display" page over a store with the program's, the track model's and the collection's
// settings: the history naming pattern editor (commit, revert, outside changes, the example),
// the skin layout toggles and the lists.

#include "maquillage/DataSource.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/DisplaySettingsComponent.h"
#include "velqa/ui/settings/SettingsGroups.h"
#include "vmod/Player.h"

#include <gtest/gtest.h>

namespace
{

using namespace zindo::test;
using Key = velqa::BrelvoxSettingsProvider::Key;
using velqa::DisplaySettingsComponent;
using velqa::HistoryNodeNameEditor;

constexpr int patternKey = HistoryNodeNameEditor::patternSetting;

/** Counts the writes of one key. */
struct WriteCounter : settings::SettingsListener
{
    explicit WriteCounter (int k) : key (k) {}
    void settingChanged (settings::SettingsManager*, int changed) override { writes += changed == key ? 1 : 0; }
    int key, writes = 0;
};

struct DisplayPageTest : GuiTest
{
    void SetUp() override
    {
        velqa::BrelvoxSettingsProvider program (0);
        tracks::TracksSettingsProvider tracks;
        tracks_db::TracksDbSettingsProvider collection;
        store.registerProvider (program);
        store.registerProvider (tracks);
        store.registerProvider (collection);
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->setContentNonOwned (nullptr, false);
        window.reset();
        page.reset();
        velqa::MaquillageLayoutSettings::deleteInstance();
    }

    void openPage()
    {
        page = std::make_unique<DisplaySettingsComponent> (store);
        page->setSize (540, 590);
    }

    /** The page in a window on the screen, so that the field can take the keyboard focus. */
    void showPage()
    {
        openPage();
        window = std::make_unique<juce::DocumentWindow> ("display", juce::Colours::grey, 0);
        window->setContentNonOwned (page.get(), true);
        window->addToDesktop();
        window->setVisible (true);
        window->toFront (true);
        runMessageLoopFor (100);
    }

    juce::TextEditor& field() { return page->getPatternEditor().getTextEditor(); }
    juce::String stored() { return store.getProperty (patternKey).getString(); }

    /** Types the text into the field and presses the key there, as the user does. */
    void typeAndPress (const juce::String& text, int keyCode)
    {
        field().setText (text, false);
        field().keyPressed (juce::KeyPress (keyCode));
        runMessageLoopFor (100);
    }

    settings::SettingsManager store;
    std::unique_ptr<DisplaySettingsComponent> page;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (DisplayPageTest, ACommittedPatternIsStoredMadeSafeAndTheExampleFormatsIt)
{
    const struct
    {
        const char* typed;
        const char* stored;
        const char* exampleInside;   // the example's text between its quotes
    } cases[] = {
        { "", "%c", nullptr },
        { "a%qb", "a%%b", "a%b" },
        { "set 50%", "set 50%%", "set 50%" },
        { "%Y", "%Y", nullptr },
    };

    openPage();

    for (const auto& c : cases)
    {
        typeAndPress (c.typed, juce::KeyPress::returnKey);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return stored() == c.stored; }, 2000)) << c.typed << " stored " << stored();
        EXPECT_EQ (field().getText(), c.stored) << c.typed;

        const auto example = page->getPatternEditor().getExampleLabel().getText();
        if (c.exampleInside != nullptr)
            EXPECT_EQ (example, juce::String ("Example: \"") + c.exampleInside + "\"") << c.typed;
        else
            EXPECT_TRUE (example.startsWith ("Example: \"")) << example;
    }
}

TEST_F (DisplayPageTest, EscapeAndAnyOtherFocusLossStoreNothing)
{
    store.setProperty (patternKey, settings::PropertyValue (juce::String ("%H")));
    showPage();
    WriteCounter writes (patternKey);
    store.addListener (&writes);
    writes.writes = 0;

    typeAndPress ("%A %d", juce::KeyPress::returnKey);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return stored() == "%A %d"; }, 2000));
    writes.writes = 0;

    // Escape brings the pattern this editor accepted last back.
    typeAndPress ("typed", juce::KeyPress::escapeKey);
    runMessageLoopFor (150);
    EXPECT_EQ (field().getText(), "%A %d");
    EXPECT_EQ (stored(), "%A %d");

    // The field loses the focus to another component of the program (another application
    // taking it looks the same to the field).
    juce::TextButton elsewhere ("elsewhere");
    elsewhere.setWantsKeyboardFocus (true);
    page->addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 500, 50, 20);
    field().grabKeyboardFocus();
    runMessageLoopFor (50);
    ASSERT_TRUE (field().hasKeyboardFocus (true));
    field().setText ("lost", false);
    elsewhere.grabKeyboardFocus();
    runMessageLoopFor (200);
    EXPECT_EQ (stored(), "%A %d");
    EXPECT_EQ (writes.writes, 0);
    store.removeListener (&writes);
}

TEST_F (DisplayPageTest, AChangeFromElsewhereShowsInTheFieldAndTheExample)
{
    openPage();
    store.setProperty (patternKey, settings::PropertyValue (juce::String ("Night of %Y")));
    EXPECT_EQ (field().getText(), "Night of %Y");
    EXPECT_EQ (page->getPatternEditor().getExampleLabel().getText(),
               "Example: \"Night of " + juce::String (juce::Time::getCurrentTime().getYear()) + "\"");
}

TEST_F (DisplayPageTest, TheExampleIsTheNameTheHistoryGivesAListAndABadStoredPatternIsMadeSafeFirst)
{
    // No minutes or seconds: the two names are made a moment apart.
    for (const juce::String pattern : { "%Y-%m-%d %H", "%q%Y%", "%B %A" })
    {
        store.setProperty (patternKey, settings::PropertyValue (pattern));
        openPage();
        const auto now = juce::Time::getCurrentTime();
        EXPECT_EQ (page->getPatternEditor().getExampleLabel().getText(),
                   "Example: \"" + vmod::HistoryPlayerListener::makeListName (now, pattern) + "\"")
            << pattern;
    }

    EXPECT_EQ (vmod::HistoryPlayerListener::makeListName (juce::Time::getCurrentTime(), "%q%Y%"),
               "%" + juce::String (juce::Time::getCurrentTime().getYear()) + "%");
}

TEST_F (DisplayPageTest, TheLayoutTogglesClearOrSetTheirFlagAndRunTheSkinScriptOncePerClick)
{
    auto* skin = maquillage::LayoutManager::getInstance();
    ASSERT_NE (skin, nullptr);

    const struct
    {
        int flag;
        const char* script;
        juce::ToggleButton& (DisplaySettingsComponent::*toggle)() noexcept;
    } cases[] = {
        { 256, "toggleLocatorsExtension();", &DisplaySettingsComponent::getLocatorToggle },
        { 512, "toggleSamplersExtension();", &DisplaySettingsComponent::getSamplerToggle },
    };

    for (const auto& c : cases)
    {
        // The layout's flags are read from the setting when they are first needed.
        velqa::MaquillageLayoutSettings::deleteInstance();
        store.setProperty (Key::maquillageLayout, settings::PropertyValue (150 | c.flag));
        openPage();
        auto& toggle = (page.get()->*c.toggle)();
        EXPECT_FALSE (toggle.getToggleState()) << "the flag set: the full layout";

        const int before = skin->getExecutedScripts().size();

        toggle.triggerClick();
        runMessageLoopFor (50);
        EXPECT_TRUE (toggle.getToggleState());
        EXPECT_EQ (store.getProperty (Key::maquillageLayout).getInt() & c.flag, 0) << c.script;
        ASSERT_EQ (skin->getExecutedScripts().size(), before + 1);
        EXPECT_EQ (skin->getExecutedScripts()[before], c.script);

        toggle.triggerClick();
        runMessageLoopFor (50);
        EXPECT_EQ (store.getProperty (Key::maquillageLayout).getInt() & c.flag, c.flag);
        EXPECT_EQ (skin->getExecutedScripts().size(), before + 2);
        EXPECT_EQ (store.getProperty (Key::maquillageLayout).getInt() & ~(256 | 512), 150) << "other flags kept";

        page.reset();
        openPage();
        EXPECT_FALSE ((page.get()->*c.toggle)().getToggleState()) << "read from the flags when built";
    }
}

TEST_F (DisplayPageTest, TheListsShowTheirChoicesAndTheColourChooserTheDataSourceItems)
{
    store.setProperty (Key::peakViewMarkers, settings::PropertyValue (4));
    openPage();

    juce::ComboBox* peakList = nullptr;
    juce::ComboBox* colours = nullptr;
    for (auto* child : page->getChildren())
    {
        if (auto* list = dynamic_cast<settings::ListPropertyEditorComponent*> (child); list != nullptr && list->getComboBox().getNumItems() == 5)
            peakList = &list->getComboBox();
        if (child->getName() == "data://player/waveformTypessetting editor")
            colours = dynamic_cast<juce::ComboBox*> (child);
    }
    ASSERT_NE (peakList, nullptr);
    EXPECT_EQ (peakList->getItemText (4), "  none  ");
    EXPECT_EQ (peakList->getSelectedItemIndex(), 4);

    ASSERT_NE (colours, nullptr);
    EXPECT_EQ (colours->getNumItems(), 0) << "the data source is still empty";
    EXPECT_EQ (colours->getSelectedItemIndex(), -1);

    // Items that arrive later do not refill an open chooser; the next page has them.
    auto* source = dynamic_cast<maquillage::DataSource*> (
        maquillage::DataSourceRegistry::getInstance()->getDataSource (DisplaySettingsComponent::waveformTypesUri));
    ASSERT_NE (source, nullptr);
    for (const auto* name : { "Ultra", "Classic", "Mono" })
    {
        juce::PropertySet item;
        item.setValue ("default", name);
        source->addItem (item);
    }
    EXPECT_EQ (colours->getNumItems(), 0);

    store.setProperty (DisplaySettingsComponent::wavesColoursSetting, settings::PropertyValue (2));
    page.reset();
    openPage();
    for (auto* child : page->getChildren())
        if (child->getName() == "data://player/waveformTypessetting editor")
            colours = dynamic_cast<juce::ComboBox*> (child);
    ASSERT_EQ (colours->getNumItems(), 3);
    EXPECT_EQ (colours->getText(), "Mono");
    EXPECT_TRUE (source->isSelected (2));

    colours->setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (store.getProperty (DisplaySettingsComponent::wavesColoursSetting).getInt(), 0);
    EXPECT_TRUE (source->isSelected (0));
}

TEST_F (DisplayPageTest, TheRowsLieWhereThePageLaysThemOut)
{
    openPage();   // 540 wide: w = 520, editors end at x 530, a third of w is 173

    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        { "fxsDualParameters", { 10, 25, 390, 20 } },      { "languageLabel", { 10, 55, 390, 20 } },
        { "LanguageSelector", { 357, 51, 173, 18 } },      { "showBeatGridLabel", { 10, 85, 390, 20 } },
        { "showTooltipsLabel", { 10, 115, 390, 20 } },     { "endOfTrackAlarmLabel", { 10, 145, 260, 20 } },
        { "Minimize locators", { 10, 179, 364, 20 } },     { "minimizedLocator", { 510, 179, 20, 20 } },
        { "Extend Samplers", { 10, 213, 364, 20 } },       { "minimizedSampler", { 510, 213, 20, 20 } },
        { "keyNotationLabel", { 10, 283, 390, 20 } },      { "textHeightLabel", { 10, 313, 260, 20 } },
        { "peakViewMarkersLabel", { 10, 343, 260, 20 } },  { "waveformsColoursLabel", { 10, 373, 260, 20 } },
        { "data://player/waveformTypessetting editor", { 357, 373, 173, 18 } },
        { "LoopMarkers", { 10, 403, 260, 20 } },           { "LocatorColours", { 10, 433, 260, 20 } },
    };

    for (const auto& [name, bounds] : places)
    {
        juce::Component* found = nullptr;
        for (auto* child : page->getChildren())
            if (child->getName() == name)
                found = child;
        ASSERT_NE (found, nullptr) << name;
        EXPECT_EQ (found->getBounds(), bounds) << name;
    }

    auto& pattern = page->getPatternEditor();
    EXPECT_EQ (pattern.getBounds(), juce::Rectangle<int> (10, 243, 520, 40));
    EXPECT_EQ (pattern.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 347, 20));
    EXPECT_EQ (pattern.getTextEditor().getBounds(), juce::Rectangle<int> (347, 0, 173, 20));
    EXPECT_EQ (pattern.getExampleLabel().getBounds(), juce::Rectangle<int> (0, 20, 347, 20));
}

} // namespace
