// The preferences panel: its page buttons, the pages it makes once and keeps, and where it
// places them.

#include "lube/custom_components/ComponentBoxes.h"
#include "settings/PropertyComponents.h"
#include "settings/SettingsManager.h"
#include "babylon/Languages.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/core/plugin/host/PluginSettings.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/KrelixSettings.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/SettingsGroups.h"
#include "velqa/ui/settings/SettingsPanel.h"

#include <gtest/gtest.h>

namespace
{

/** What a video plug-in declares through the host: a bool, a list with choices, a range and a
    setting labelled "hidden", in the group "Video". */
struct PluginProvider : settings::SettingsProvider
{
    static constexpr int firstKey = 0x7e000000;

    int getNumProperties() override { return 4; }
    void getPropertyIds (juce::Array<int>& ids) override
    {
        for (int i = 0; i < 4; ++i)
            ids.add (firstKey + i);
    }
    int getProperty (int key, settings::SettingDescriptor& d) override
    {
        using settings::PropertyValue;
        switch (key - firstKey)
        {
            case 0: d.declare ("Mirror", PropertyValue (false), "Mirror the picture", "Video",
                               std::make_unique<settings::BoolPropertyEditor>(), 20); break;
            case 1: d.declare ("Transition", PropertyValue (1), "Transition", "Video",
                               std::make_unique<settings::ListPropertyEditor> (juce::StringArray { "Cut", "Fade" }), 20); break;
            case 2: d.declare ("Fade Time", PropertyValue (5), "Fade Time", "Video", std::make_unique<settings::IntPropertyEditor> (0, 10), 20); break;
            default: d.declare ("Overlay Text", PropertyValue (juce::String ("hello")), "hidden", "Video",
                                std::make_unique<settings::DefaultPropertyEditor>(), 20); break;
        }
        return 1;
    }
};

struct Groups
{
    bool midi = true, recording = true, remote = true, plugin = true;
};

struct SettingsPanelTest : zindo::test::GuiTest
{
    void build (Groups groups = {})
    {
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
        PluginProvider plugin;
        store.registerProvider (plugin);
        store.setAudioSettings (std::make_unique<velqa::AudioSettings> (store));
        store.setExternalControlSupported();
        store.setDisplaySettings (std::make_unique<velqa::DisplaySettings> (store));
        store.setKeyboardSettings (std::make_unique<velqa::KeyboardSettings>());
        if (groups.recording)
            store.setRecordingEnabled();
        if (groups.midi)
            store.setMidiSettings (std::make_unique<velqa::MidiSettings>(), 0);
        if (groups.remote)
            store.setRemoteSettings (std::make_unique<velqa::KrelixSettings> (store));
        if (groups.plugin)
            store.setPluginSettings (std::make_unique<velqa::PluginSettings> (&store));

        panel = std::make_unique<velqa::SettingsPanel> (store);
        panel->setSize (600, 640);
    }

    juce::StringArray buttonNames() const
    {
        juce::StringArray names;
        for (int i = 0; i < panel->getNumButtons(); ++i)
            names.add (panel->getButton (i)->getName());
        return names;
    }

    /** The slot of a wrapped page, null for an unwrapped one. */
    lube::ComponentSlot* slotOf (juce::Component* page) const
    {
        auto* box = dynamic_cast<lube::PositioningBox*> (page);
        return box != nullptr && box->getNumChildComponents() == 1 ? dynamic_cast<lube::ComponentSlot*> (box->getChildComponent (0))
                                                                    : nullptr;
    }

    settings::SettingsManager store;
    std::unique_ptr<velqa::SettingsPanel> panel;
};

TEST_F (SettingsPanelTest, NineButtonsInARowAboveTheLineAndThePage)
{
    build();
    EXPECT_EQ (buttonNames(), (juce::StringArray { "General", "Audio", "Vinyl/CD", "Display", "Recording", "Keyboard", "MIDI",
                                                   "Remote", "Video" }));
    for (int i = 0; i < panel->getNumButtons(); ++i)
    {
        EXPECT_EQ (panel->getButton (i)->getBounds(), juce::Rectangle<int> (62 * i, 0, 62, 62));
        EXPECT_EQ (panel->getButton (i)->getRadioGroupId(), 1);
        EXPECT_FALSE (panel->getButton (i)->getWantsKeyboardFocus());
    }
    EXPECT_EQ (panel->getCurrentPageName(), "General");
    EXPECT_TRUE (panel->getButton (0)->getToggleState());
    EXPECT_EQ (panel->getCurrentPageComponent()->getBounds(), juce::Rectangle<int> (0, 67, 600, 573));

    // The line under the buttons, over the whole width.
    const auto picture = panel->createComponentSnapshot (panel->getLocalBounds());
    for (const int x : { 0, 300, 599 })
        EXPECT_EQ (picture.getPixelAt (x, 64).getARGB(), 0xff808080u) << x;
}

TEST_F (SettingsPanelTest, PagesAreMadeOnceAndKeepWhatTheUserLeftOnThem)
{
    build();
    panel->setCurrentPage ("Display");
    auto* display = panel->getCurrentPageComponent();
    panel->setCurrentPage ("Audio");
    EXPECT_FALSE (display->isVisible());
    EXPECT_EQ (display->getParentComponent(), nullptr);
    panel->setCurrentPage ("Display");
    EXPECT_EQ (panel->getCurrentPageComponent(), display);
    EXPECT_TRUE (panel->findButton ("Display")->getToggleState());
    EXPECT_FALSE (panel->findButton ("Audio")->getToggleState());

    // The video page lists the plug-in's settings; a half-typed text survives a switch.
    panel->setCurrentPage ("Video");
    auto* video = dynamic_cast<settings::PropertyPage*> (panel->getCurrentPageComponent());
    ASSERT_NE (video, nullptr);
    juce::StringArray captions;
    for (int i = 0; i < video->getNumProperties(); ++i)
        captions.add (video->getLabel (i)->getText());
    // In key order, the keys as signed numbers: the program's own 0xff02 key comes first.
    EXPECT_EQ (captions, (juce::StringArray { "Activate Video:", "Mirror:", "Transition:", "Fade Time:", "Overlay Text:" }));
    EXPECT_EQ (video->getLabel (4)->getTooltip(), "hidden");

    auto* field = dynamic_cast<settings::TextEditorContainer*> (video->getEditor (4));
    ASSERT_NE (field, nullptr);
    field->getTextEditor().setText ("hello wor", false);
    panel->findButton ("Keyboard")->triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return panel->getCurrentPageName() == "Keyboard"; }, 2000);
    EXPECT_EQ (panel->getCurrentPageName(), "Keyboard");
    panel->setCurrentPage ("Video");
    EXPECT_EQ (panel->getCurrentPageComponent(), video);
    EXPECT_EQ (field->getTextEditor().getText(), "hello wor");
}

TEST_F (SettingsPanelTest, PagesAreWrappedInTheirSlots)
{
    build();
    struct Case { const char* page; const char* slot; juce::Rectangle<int> slotBounds; };
    const Case wrapped[] = {
        { "General", "audioSettingsComp", { 0, 0, 600, 573 } },
        { "Audio", "audioSettingsComp", { 0, 0, 600, 573 } },
        { "Vinyl/CD", "externalSettingsComp", { 0, 26, 600, 520 } }, // 26.5, halves to even
        { "Display", "c", { 30, 3, 540, 590 } },
        { "Recording", "c", { 30, 3, 540, 590 } },
    };
    for (const auto& c : wrapped)
    {
        panel->setCurrentPage (c.page);
        auto* slot = slotOf (panel->getCurrentPageComponent());
        ASSERT_NE (slot, nullptr) << c.page;
        EXPECT_EQ (slot->getName(), c.slot) << c.page;
        EXPECT_EQ (slot->getBounds(), c.slotBounds) << c.page;
        EXPECT_EQ (slot->getNumChildComponents(), 1) << c.page;
    }
    for (const auto* page : { "Keyboard", "MIDI", "Remote", "Video" })
    {
        panel->setCurrentPage (page);
        EXPECT_EQ (slotOf (panel->getCurrentPageComponent()), nullptr) << page;
    }

    // With a single output routing the audio page takes the smaller area.
    for (int i = 1; i < velqa::outputRoutingPresetCount; ++i)
        velqa::setRoutingPresetAvailable (i, false);
    EXPECT_EQ (panel->getWrapping ("Audio"), (std::pair<juce::String, juce::String> { "c", "50%c 52%c 540 590" }));
    for (int i = 0; i < velqa::outputRoutingPresetCount; ++i)
        velqa::setRoutingPresetAvailable (i, true);
}

TEST_F (SettingsPanelTest, MissingGroupsLeaveNoGapAndTitlesFollowTheLanguage)
{
    build ({ false, false, false, false });
    EXPECT_EQ (buttonNames(), (juce::StringArray { "General", "Audio", "Vinyl/CD", "Display", "Keyboard" }));
    EXPECT_EQ (panel->getButton (4)->getX(), 4 * 62);

    // A page that no group answers for is an empty page.
    panel->setCurrentPage ("Plug-in that is not there");
    ASSERT_NE (panel->getCurrentPageComponent(), nullptr);
    EXPECT_EQ (panel->getCurrentPageComponent()->getNumChildComponents(), 0);

    static const char table[] = "language: Test\n\"General\" = \"Allgemein\"\n\"Display\" = \"Anzeige\"\n\"Keyboard\" = \"Tastatur\"\n";
    auto* localisation = babylon::Localisation::getInstance();
    localisation->addLanguage (babylon::german, table, sizeof (table) - 1);
    localisation->setLanguage (babylon::german);
    EXPECT_EQ (panel->findButton ("General")->getButtonText(), "Allgemein");
    EXPECT_EQ (panel->findButton ("Display")->getButtonText(), "Anzeige");
    EXPECT_EQ (panel->findButton ("Keyboard")->getButtonText(), "Tastatur");
    EXPECT_EQ (panel->findButton ("Audio")->getButtonText(), "Audio");
    localisation->setLanguage (babylon::english);
    EXPECT_EQ (panel->findButton ("General")->getButtonText(), "General");
}

} // namespace
