// The "General" page: the audio cache row and its caption, the crossfader row's curve slider,
// the tempo range presets, the analysis buttons, the lead sliders and the folder and file rows,
// each over a store with the program's own declarations and those of the modules whose
// settings the page shows.

#include "itracks/ItracksSettingsProvider.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/PropertyComponents.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/ui/settings/BpmRangePropertyEditor.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/MediaSettingsComponent.h"
#include "velqa/ui/settings/SettingsChoiceLists.h"

#include <gtest/gtest.h>

namespace
{

using settings::PropertyValue;
using Key = velqa::BrelvoxSettingsProvider::Key;
constexpr std::uint64_t gib = 1ull << 30;

struct GeneralPageTest : zindo::test::GuiTest
{
    GeneralPageTest()
    {
        velqa::BrelvoxSettingsProvider own (0);
        store.registerProvider (own);
        tracks::TracksSettingsProvider trackModel;
        store.registerProvider (trackModel);
        tracks_db::TracksDbSettingsProvider collection;
        store.registerProvider (collection);
        itracks_settings::ItracksSettingsProvider itunes;
        store.registerProvider (itunes);
    }

    velqa::MediaSettingsComponent& open (std::uint64_t memory = 24 * gib)
    {
        page = std::make_unique<velqa::MediaSettingsComponent> (store, memory);
        return *page;
    }

    juce::Button& toggleOf (const char* name)
    {
        return static_cast<settings::BoolPropertyEditorComponent*> (page->findChild (name))->getButton();
    }

    /** Clicks the button the way a mouse click ends: its listeners hear it at once. */
    static void click (juce::Button& button) { button.setToggleState (! button.getToggleState(), juce::sendNotificationSync); }

    /** Presses the row's "Browse", picks the file in the chooser that opens and confirms it, as
        the user would; false when no chooser showed. */
    static bool chooseThrough (settings::FilePathField& field, const juce::File& chosen)
    {
        field.getBrowseButton().triggerClick();
        juce::FileChooserDialogBox* dialog = nullptr;
        zindo::test::runMessageLoopUntil ([&] {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && dialog == nullptr; ++i)
                dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i));
            return dialog != nullptr;
        }, 5000);

        if (dialog == nullptr)
            return false;

        juce::FileBrowserComponent* browser = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
            for (auto* child : c.getChildren())
                if (browser == nullptr && (browser = dynamic_cast<juce::FileBrowserComponent*> (child)) == nullptr)
                    find (*child);
        };
        find (*dialog);

        if (browser == nullptr)
            return false;

        browser->setRoot (chosen.getParentDirectory());
        browser->setFileName (chosen.getFileName());
        dialog->exitModalState (1);
        zindo::test::runMessageLoopFor (100);
        return true;
    }

    juce::ComboBox& bpmList()
    {
        return static_cast<velqa::BpmRangePropertyEditorComponent*> (page->findChild ("bpmRange"))->getComboBox();
    }

    std::pair<int, int> storedRange()
    {
        const auto* pair = store.getProperty (Key::bpmDetectionRange).getCustomAs<settings::IntPairPropertyValue>();
        return pair != nullptr ? std::pair { pair->getFirst(), pair->getSecond() } : std::pair { -1, -1 };
    }

    void storeRange (int low, int high)
    {
        store.setProperty (Key::bpmDetectionRange, PropertyValue (settings::IntPairPropertyValue (low, high)));
    }

    settings::SettingsManager store;
    std::unique_ptr<velqa::MediaSettingsComponent> page;
};

TEST (GeneralPageCache, the_size_is_60_percent_of_the_memory_in_MB_up_to_1000_and_in_GB_above)
{
    const struct
    {
        std::uint64_t memory;
        const char* text;
    } cases[] = {
        { 1 * gib, "614MB" },   { 2 * gib, "1.20GB" }, { 4 * gib, "2.40GB" },
        { 24 * gib, "14.40GB" }, { 1600ull << 20, "960MB" }, { 1800ull << 20, "1.05GB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (velqa::MediaSettingsComponent::makeCacheSizeText (c.memory), c.text) << c.memory;
}

TEST_F (GeneralPageTest, the_cache_caption_shows_the_size_and_the_toggle_follows_the_limit_but_stores_only_0_or_60)
{
    store.setProperty (Key::audioCacheLimit, PropertyValue (0));
    open (24 * gib);
    EXPECT_EQ (page->findCaption ("audioCacheLabel")->getText(), "Always cache audio in memory (max. 14.40GB):");

    auto& toggle = page->getCacheToggle();
    EXPECT_FALSE (toggle.getToggleState());

    // Set elsewhere: shown as on, and left as it was.
    store.setProperty (Key::audioCacheLimit, PropertyValue (30));
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (store.getProperty (Key::audioCacheLimit).getInt(), 30);

    click (toggle);
    EXPECT_EQ (store.getProperty (Key::audioCacheLimit).getInt(), 0);
    click (toggle);
    EXPECT_EQ (store.getProperty (Key::audioCacheLimit).getInt(), 60);
    EXPECT_TRUE (toggle.getToggleState());
}

TEST_F (GeneralPageTest, only_the_custom_crossfader_curve_shows_the_curve_slider)
{
    open();
    const auto names = velqa::makeCrossfaderCurveNames();
    ASSERT_GE (names.size(), 2);

    for (int preset = names.size(); --preset >= 0;)
    {
        store.setProperty (Key::crossfaderPreset, PropertyValue (preset));
        EXPECT_EQ (page->getCurveSlider().isVisible(), preset == 0) << names[preset];
    }

    // The replay at construction sets the slider's state too.
    store.setProperty (Key::crossfaderPreset, PropertyValue (2));
    open();
    EXPECT_FALSE (page->getCurveSlider().isVisible());
}

TEST_F (GeneralPageTest, a_stored_tempo_range_is_snapped_to_the_first_preset_from_its_low_tempo_unless_it_is_above_all)
{
    const struct
    {
        int low, high;
        const char* shown;
        std::pair<int, int> stored;
    } cases[] = {
        { 60, 130, "Standard (75 - 150)", { 75, 150 } },
        { 50, 100, "Slow (50 - 100)", { 50, 100 } },
        { 10, 300, "Slow (50 - 100)", { 50, 100 } },
        { 76, 90, "Fast (100 - 200)", { 100, 200 } },
        { 120, 180, "", { 120, 180 } },   // above every preset: nothing chosen, nothing stored
    };

    for (const auto& c : cases)
    {
        page.reset();
        storeRange (c.low, c.high);
        open();
        EXPECT_EQ (bpmList().getText(), c.shown) << c.low << "," << c.high;
        EXPECT_EQ (storedRange(), c.stored) << c.low << "," << c.high;
    }

    // While the page shows, a range above every preset leaves the list as it was.
    page.reset();
    storeRange (60, 130);
    open();
    storeRange (120, 180);
    EXPECT_EQ (bpmList().getText(), "Standard (75 - 150)");
    EXPECT_EQ (storedRange(), std::pair (120, 180));

    // Choosing an item stores its pair.
    bpmList().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (storedRange(), std::pair (100, 200));
}

TEST_F (GeneralPageTest, the_analysis_buttons_show_their_bits_and_a_click_toggles_one_bit)
{
    store.setProperty (Key::userAnalysisFlags, PropertyValue (111));
    open();
    auto& flags = page->getAnalysisFlags();
    ASSERT_EQ (flags.getNumButtons(), 4);

    juce::StringArray names;
    for (int i = 0; i < flags.getNumButtons(); ++i)
    {
        names.add (flags.getButton (i)->getName());
        EXPECT_TRUE (flags.getButton (i)->getToggleState()) << flags.getButton (i)->getName();
    }
    EXPECT_EQ (names, (juce::StringArray { "Peak", "BPM", "Gain", "Key" }));

    auto& bpm = *flags.getButton (1);
    bpm.triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return store.getProperty (Key::userAnalysisFlags).getInt() == 107; }, 2000);
    EXPECT_EQ (store.getProperty (Key::userAnalysisFlags).getInt(), 107);
    EXPECT_FALSE (bpm.getToggleState());

    // Changed elsewhere: the buttons follow; bits the page does not show stay as they are.
    store.setProperty (Key::userAnalysisFlags, PropertyValue (1 | 64));
    EXPECT_FALSE (flags.getButton (0)->getToggleState());
    EXPECT_TRUE (flags.getButton (3)->getToggleState());
    flags.getButton (0)->triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return store.getProperty (Key::userAnalysisFlags).getInt() != 65; }, 2000);
    EXPECT_EQ (store.getProperty (Key::userAnalysisFlags).getInt(), 1 | 2 | 64);

    // "Peak" is rightmost and "Key" leftmost, each a quarter of the selector less 10 pixels.
    page->setSize (600, velqa::MediaSettingsComponent::pageHeight);
    EXPECT_EQ (flags.getBounds(), juce::Rectangle<int> (210, 36, 380, 36));
    EXPECT_EQ (flags.getButton (0)->getBounds(), juce::Rectangle<int> (295, 0, 85, 20));
    EXPECT_EQ (flags.getButton (3)->getBounds(), juce::Rectangle<int> (10, 0, 85, 20));
}

TEST_F (GeneralPageTest, lead_sliders_show_seconds_and_the_path_rows_store_full_paths)
{
    store.setProperty (Key::leadIn, PropertyValue (2000));
    open();
    auto* leadIn = dynamic_cast<juce::Slider*> (page->findChild ("leadInSlider"));
    ASSERT_NE (leadIn, nullptr);
    EXPECT_EQ (leadIn->getTextFromValue (leadIn->getValue()), "2 s");
    leadIn->setValue (7.0, juce::sendNotificationSync);
    EXPECT_EQ (store.getProperty (Key::leadIn).getInt(), 7000);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("general page samples");
    const auto library = folder.getChildFile ("iTunes Music Library.xml");
    const struct
    {
        const char* row;
        int key;
        juce::File chosen;
    } rows[] = {
        { "peakDirectory", tracks_db::TracksDbSettingsProvider::peakFilesDirectory, folder.getChildFile ("Analyses") },
        { "samplesDirectory", Key::userSamplesDirectory, folder },
        { "itunesLibraryFile", itracks_settings::ItracksSettingsProvider::itunesLibraryFile, library },
    };

    folder.getChildFile ("Analyses").createDirectory();
    library.replaceWithText ("<plist/>");

    for (const auto& r : rows)
    {
        auto* field = dynamic_cast<settings::FilePathField*> (page->findChild (r.row));
        ASSERT_NE (field, nullptr) << r.row;
        EXPECT_EQ (field->getBrowseButton().getButtonText(), "Browse") << r.row;
        EXPECT_EQ (field->choosesFolders(), juce::String (r.row) != "itunesLibraryFile") << r.row;

        // What the chooser hands back is written as the full path.
        ASSERT_TRUE (chooseThrough (*field, r.chosen)) << r.row;
        EXPECT_EQ (store.getProperty (r.key).getString(), r.chosen.getFullPathName()) << r.row;
    }

    // The iTunes row sits under the samples row, laid out like it; the rows below moved down.
    page->setSize (600, velqa::MediaSettingsComponent::pageHeight);
    EXPECT_EQ (page->findChild ("itunesLibraryFile")->getBounds(), juce::Rectangle<int> (210, 275, 380, 18));
    EXPECT_EQ (page->findCaption ("itunesLibraryLabel")->getBounds(), juce::Rectangle<int> (10, 275, 230, 20));
    EXPECT_EQ (page->findCaption ("leadLabel")->getY(), 305);
    EXPECT_EQ (page->findCaption ("playedTimeLabel")->getY(), 305 + 298);
    folder.deleteRecursively();
}

TEST_F (GeneralPageTest, a_new_analysis_takes_the_analyses_and_the_tempo_range_chosen_on_the_page)
{
    velqa::initialiseBpmDetection (store);
    velqa::AnalysisTask::setUserSettings (&store);
    store.setProperty (Key::userAnalysisFlags, PropertyValue (111));
    open();

    // "BPM" and "Key" off, the slow range.
    for (int button : { 1, 3 })
    {
        auto* flag = page->getAnalysisFlags().getButton (button);
        flag->triggerClick();
        zindo::test::runMessageLoopUntil ([&] { return ! flag->getToggleState(); }, 2000);
    }
    bpmList().setSelectedId (1, juce::sendNotificationSync);

    const velqa::AnalysisTask chosen (nullptr, nullptr, velqa::AnalysisTask::userChoice);
    EXPECT_EQ (chosen.getFlags(), 111u & ~4u & ~64u);
    EXPECT_EQ (velqa::bpmDetectionMinimum(), 50);
    EXPECT_EQ (velqa::bpmDetectionMaximum(), 100);

    // A task asked for explicit analyses keeps them.
    const velqa::AnalysisTask explicitFlags (nullptr, nullptr, velqa::AnalysisTask::tempoFlag);
    EXPECT_EQ (explicitFlags.getFlags(), (std::uint32_t) velqa::AnalysisTask::tempoFlag);

    velqa::AnalysisTask::setUserSettings (nullptr);
    velqa::shutdownBpmDetection();
}

} // namespace
