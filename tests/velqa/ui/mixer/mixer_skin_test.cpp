#include "MixerPanelFixture.h"

#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/SkinWidgetLookup.h"
#include "maquillage/StylableImageSliderComponent.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include <gtest/gtest.h>

namespace
{

using velqa::MixerComponent;
using Key = velqa::BrelvoxSettingsProvider::Key;

// A skin of the elements and scripts the mixer panel talks to; the scripts record their calls.
const char* const scripts = R"(
    <script><![CDATA[
      var calls = [];
      var decksCD = false;
      function areDecksCDVisible () { calls.push ('areDecksCDVisible'); return decksCD; }
      function setMixerLayout (n) { calls.push ('setMixerLayout(' + n + ')'); }
      function setMixerCuesVisibility (v) { calls.push ('setMixerCuesVisibility(' + v + ')'); }
      function correctPluginMixerLayout () { calls.push ('correctPluginMixerLayout()'); }
      function disableCrossFaders (v) { calls.push ('disableCrossFaders(' + v + ')'); }
    ]]></script>)";

juce::String testSkin (bool withCueBlock)
{
    juce::String snapOptions;
    for (int id = 1; id <= 8; ++id)
        snapOptions << "<option id=\"" << id << "\">" << id << "</option>";

    return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><application><head>") + scripts
         + "</head><body width=\"400px\" height=\"300px\"><block id=\"mixer\" width=\"100%\" height=\"100%\">"
           "<block id=\"masterLabel\" width=\"60px\" height=\"12px\">MASTER</block>"
           "<block id=\"masterVuMeter\" width=\"80px\" height=\"12px\"/>"
         + (withCueBlock ? "<block id=\"cueBlock\" width=\"60px\" height=\"30px\"><block id=\"cueVolume\" width=\"29px\" height=\"30px\"/></block>"
                         : "")
         + "<button id=\"snapValueSelector\" width=\"40px\" height=\"16px\">" + snapOptions + "</button>"
           "<slider-horizontal id=\"dualAudioCrossfader\" width=\"120px\" height=\"16px\"/>"
           "<block id=\"crossfader\" width=\"120px\" height=\"16px\"/>"
           "<block id=\"faderB\" width=\"20px\" height=\"108px\"/>"
           "</block></body></application>";
}

class MixerSkinTest : public zindo::test::MixerPanelTest
{
protected:
    void SetUp() override
    {
        MixerPanelTest::SetUp();
        manager = maquillage::LayoutManager::getInstance();
        ASSERT_NE (manager, nullptr);
        manager->createScriptHost();
    }

    void TearDown() override
    {
        manager->unload (true, true, true);
        MixerPanelTest::TearDown();
    }

    void load (bool withCueBlock)
    {
        manager->unload (true, true, true);
        file.getFile().replaceWithText (testSkin (withCueBlock));
        ASSERT_EQ (manager->load (file.getFile().getFullPathName(), true, true, true), maquillage::skinBuilt);
        clearCalls();
    }

    juce::String calls() { return manager->executeScript ("calls.join (' ')"); }
    void clearCalls() { manager->executeScript ("calls = [];"); }

    bool shown (const char* id)
    {
        auto* component = manager->getComponentById (id);
        return component != nullptr && component->getStyle().visible.value.read();
    }

    maquillage::LayoutManager* manager = nullptr;
    juce::TemporaryFile file { ".xml" };
};

TEST_F (MixerSkinTest, WithoutASkinARoutingChangeRunsNothing)
{
    if (manager->isLoaded())
        GTEST_SKIP() << "a skin was built earlier in this process";

    const auto before = manager->getExecutedScripts().size();
    store.setProperty (Key::routingMode, settings::PropertyValue (3));
    EXPECT_EQ (manager->getExecutedScripts().size(), before);
}

TEST_F (MixerSkinTest, TheRoutingModeSetsTheSkinsMixerLayoutAndItsMasterAndCueBlocks)
{
    load (true);

    // The panel's widgets take their places in the skin.
    ASSERT_NE (manager->getComponentById ("crossfader"), nullptr);
    EXPECT_EQ (manager->getComponentById ("crossfader")->getChild (0), panel->getSlider (MixerComponent::crossfaderWidget));
    EXPECT_EQ (manager->getComponentById ("faderB")->getChild (0), panel->getChannelWidget (1, MixerComponent::faderWidget));

    manager->executeScript ("decksCD = true;");
    store.setProperty (Key::routingMode, settings::PropertyValue (3));
    EXPECT_EQ (calls(), "areDecksCDVisible setMixerLayout(3) setMixerCuesVisibility(true) correctPluginMixerLayout()");
    EXPECT_FALSE (shown ("masterVuMeter"));
    EXPECT_FALSE (shown ("cueBlock"));

    clearCalls();
    manager->executeScript ("decksCD = false;");
    store.setProperty (Key::routingMode, settings::PropertyValue (0));
    EXPECT_EQ (calls(), "areDecksCDVisible setMixerLayout(0) setMixerCuesVisibility(false) correctPluginMixerLayout()");
    EXPECT_TRUE (shown ("masterVuMeter"));
    EXPECT_FALSE (shown ("cueBlock"));

    // Every mode, and the values a settings file may hold besides.
    const struct
    {
        int mode;
        bool decksCD;
        const char* layout;
        const char* cues;
        bool master, cue;
    } cases[] = {
        { 1, false, "setMixerLayout(0)", "true", true, true },  { 2, true, "setMixerLayout(1)", "true", true, true },
        { 4, false, "setMixerLayout(2)", "true", false, false }, { 3, false, "setMixerLayout(2)", "true", false, false },
        { 7, true, "setMixerLayout(1)", "true", true, false },  { -1, false, "setMixerLayout(0)", "true", true, false },
    };
    for (const auto& c : cases)
    {
        manager->executeScript (c.decksCD ? "decksCD = true;" : "decksCD = false;");
        clearCalls();
        store.setProperty (Key::routingMode, settings::PropertyValue (c.mode));
        EXPECT_EQ (calls(), juce::String ("areDecksCDVisible ") + c.layout + " setMixerCuesVisibility(" + c.cues
                                + ") correctPluginMixerLayout()")
            << c.mode;
        EXPECT_EQ (shown ("masterVuMeter"), c.master) << c.mode;
        EXPECT_EQ (shown ("cueBlock"), c.cue) << c.mode;
    }
}

TEST_F (MixerSkinTest, ASkinWithoutACueBlockGetsOnlyTheTwoScripts)
{
    load (false);
    store.setProperty (Key::routingMode, settings::PropertyValue (3));
    EXPECT_EQ (calls(), "areDecksCDVisible setMixerLayout(2) setMixerCuesVisibility(true)");
    EXPECT_TRUE (shown ("masterVuMeter")) << "left as it was";
}

TEST_F (MixerSkinTest, TheSnapSelectorAndTheSnapSettingFollowEachOther)
{
    load (true);
    maquillage::StylableImageButtonComponent* selector = nullptr;
    ASSERT_TRUE (velqa::findSkinImageButton ("snapValueSelector", selector));
    EXPECT_EQ (selector->getSelectedId(), 4) << "the default snap mode 3";

    selector->setSelectedId (5);
    settle();
    EXPECT_EQ (store.getProperty (Key::snapMode).getInt(), 4);

    store.setProperty (Key::snapMode, settings::PropertyValue (1));
    EXPECT_EQ (selector->getSelectedId(), 2);
    settle();
    EXPECT_EQ (store.getProperty (Key::snapMode).getInt(), 1);

    // A skin being replaced is let go before its buttons go.
    manager->notifyLayoutAboutToLoad();
    store.setProperty (Key::snapMode, settings::PropertyValue (6));
    EXPECT_EQ (selector->getSelectedId(), 2);
}

TEST_F (MixerSkinTest, AutomaticPlaybackLocksAndFreesTheSkinsCrossfaders)
{
    struct Playback : tracks_db::AutoPlaylistController
    {
        void play (tracks::Track*, int) override {}
        void stop() override {}
        void previous() override {}
        void next() override {}
        void mixDurationChanged() override {}
        bool isPlaying() const override { return false; }
        pipes::Input<pipes::IntPort>& getMixDurationPort() override { return mixDuration; }
        pipes::Input<pipes::IntPort> mixDuration;
    } playback;

    load (true);
    panel->addAutoPlaylistListener (playback);
    playback.notifyActiveChanged (true);
    playback.notifyActiveChanged (false);
    EXPECT_EQ (calls(), "disableCrossFaders(true) disableCrossFaders(false)");

    panel->removeAutoPlaylistListener (playback);
    playback.notifyActiveChanged (true);
    EXPECT_EQ (calls(), "disableCrossFaders(true) disableCrossFaders(false)");
}

TEST_F (MixerSkinTest, AVideoPluginsCrossfaderAndFadersTakeTheTakeOverMarks)
{
    struct VideoMixer : velqa::PluginManager
    {
        bool isCrossfaderLinked() const override { return false; }
        bool areVolumeFadersLinked() const override { return linked; }
        bool getControlOwner (std::uint8_t& family, std::uint8_t& instance) const override
        {
            family = 9;
            instance = 1;
            return true;
        }
        bool linked = false;
    };

    load (true);
    auto plugins = std::unique_ptr<VideoMixer> (new VideoMixer());
    auto* video = plugins.get();
    velqa::PluginManager::setInstance (std::move (plugins));

    auto* dual = dynamic_cast<maquillage::StylableImageSliderComponent*> (manager->getComponentById ("dualAudioCrossfader")->getChild (0));
    ASSERT_NE (dual, nullptr);
    panel->takeOverStateChanged (control::ControlAddress (2, 1, 4), control::ControlValue::makeNormal (0.75),
                                 control::ControlValue::makeNormal (0.5));
    EXPECT_DOUBLE_EQ (dual->getTakeOverValue(), 0.75);
    EXPECT_EQ (panel->getSlider (MixerComponent::crossfaderWidget)->getMarkerValue(), 0.5) << "not the audio crossfader";

    auto* faderB = dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (1, MixerComponent::faderWidget));
    panel->takeOverStateChanged (control::ControlAddress (9, 1, 29), control::ControlValue::makeNormal (0.3),
                                 control::ControlValue::makeNormal (1.0));
    EXPECT_DOUBLE_EQ (faderB->getMarkerValue(), 0.3);
    panel->takeOverStateChanged (control::ControlAddress (9, 1, 30), control::ControlValue::makeNormal (0.6),
                                 control::ControlValue::makeNormal (1.0));
    EXPECT_DOUBLE_EQ (faderB->getMarkerValue(), 0.3) << "the second control only while linked";
    video->linked = true;
    panel->takeOverStateChanged (control::ControlAddress (9, 1, 30), control::ControlValue::makeNormal (0.6),
                                 control::ControlValue::makeNormal (1.0));
    EXPECT_DOUBLE_EQ (faderB->getMarkerValue(), 0.6);

    // The video mixer's other controls end the handling, even the mixer's own numbers.
    panel->takeOverStateChanged (control::ControlAddress (9, 1, 11), control::ControlValue::makeNormal (0.1),
                                 control::ControlValue::makeNormal (1.0));
    EXPECT_DOUBLE_EQ (dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (0, MixerComponent::faderWidget))->getMarkerValue(), 1.0);

    velqa::PluginManager::setInstance (nullptr);
}

TEST_F (MixerSkinTest, AfterTheLayoutThePanelFindsTheSkinsMixer)
{
    load (true);
    panel->initialiseAfterLayout();
    ASSERT_NE (panel->getSkinMixerComponent(), nullptr);
    EXPECT_EQ (panel->getSkinMixerComponent(), manager->getComponentById ("mixer"));
    EXPECT_FALSE (panel->getSkinMixerComponent()->getWantsKeyboardFocus());
}

TEST_F (MixerSkinTest, AHundredPanelsOnTheSkinLeaveNoListenerBehind)
{
    load (true);
    dropPanel();

    const auto before = countListeners();

    for (int round = 0; round < 100; ++round)
    {
        MixerComponent built (&mixer, 1, skin, &store);
        manager->reload();
        built.initialiseAfterLayout();
    }

    EXPECT_TRUE (countListeners() == before);

    manager->reload();
    makePanel();
}

} // namespace
