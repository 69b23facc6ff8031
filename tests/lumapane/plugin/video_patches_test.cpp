// The plug-in's skin patches and the script texts it hands the skin: the compiled-in descriptor
// read into records, the resource look-up, the hooks that wait for activation and the scripts of
// the fullscreen window.

#include "VideoPluginSettingsFixture.h"

#include "GuiPatches.h"
#include "core/OutsideXml.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace
{
using namespace lumapane_plugin_test;
using lumapanecore::GuiPatches;

class VideoPatchesTest : public VideoPluginSettingsFixture
{
};

juce::String recordsOf (const GuiPatches& patches)
{
    juce::StringArray names;

    for (int i = 0; i < patches.getCount(); ++i)
        names.add (patches.getPatch (i)->name);

    return names.joinIntoString (",");
}
} // namespace

//==============================================================================
TEST_F (VideoPatchesTest, TheDescriptorGivesItsPatchesInTableOrderWithTheirFragments)
{
    plugin.applyGuiPatches();
    ASSERT_EQ (plugin.getGuiPatchCount(), 27);
    EXPECT_EQ (plugin.getGuiPatch (0)->name, "PatchesUnInit");
    EXPECT_EQ (plugin.getGuiPatch (0)->unloadHook, "deinitVideoGui();");
    EXPECT_EQ (plugin.getGuiPatch (26)->name, "PatchesInit");
    EXPECT_EQ (plugin.getGuiPatch (26)->loadHook, "initVideoGui();");
    EXPECT_EQ (plugin.getGuiPatch (27), nullptr);
    EXPECT_EQ (plugin.getGuiPatch (-1), nullptr);

    struct Case
    {
        int index;
        const char* name;
        const char* insertionPoint;
        int mode;
        bool structure, style, script;
    };

    // Every patch with what it brings: the files it names must resolve to text.
    const Case cases[] = {
        { 1, "InputSourceSelectorChannelA", "inputModeSelectorAComponent", 1, true, true, false },
        { 2, "InputSourceSelectorChannelB", "inputModeSelectorBComponent", 1, true, false, false },
        { 3, "VideoMixer", "mixer", 2, false, false, true },
        { 4, "ExternalModeCrossFader", "mixerLine", 3, true, false, false },
        { 5, "VideoTransitions", "mixer", 3, true, false, false },
        { 6, "InternalModeDualCrossFader", "mixer", 3, true, true, false },
        { 7, "VideoSamplerC", "samplerPadWrapperC", 3, true, true, true },
        { 8, "structure-samplerMixer1", "sampleBankSelector1", 2, true, false, false },
        { 9, "VideoSamplerD", "samplerPadWrapperD", 2, true, true, true },
        { 10, "structure-samplerMixer2", "sampleBankSelector2", 2, true, false, false },
        { 11, "VideoPlayer1", "controlDeckA", 2, false, true, true },
        { 12, "VideoPlayer1WaveformAttributes", "waveformZoneA", 4, true, false, false },
        { 13, "VideoPlayer1PeakAttributes", "peakviewA", 4, true, false, false },
        { 14, "VideoPlayer2", "controlDeckB", 2, false, true, true },
        { 15, "VideoPlayer2WaveformAttributes", "waveformZoneB", 4, true, false, false },
        { 16, "VideoPlayer2PeakAttributes", "peakviewB", 4, true, false, false },
        { 17, "VideoToolbar", "snapValueSelector", 3, true, true, true },
        { 18, "VideoToolbarRecording", "toggleRecord", 3, true, false, false },
        { 19, "VideoToolbarMuxer", "toggleRecord", 3, true, false, false },
        { 20, "structureVideoMasterVolume", "auxLabel", 3, true, false, false },
        { 21, "VideoBar", "bigSession", 2, true, true, false },
        { 22, "VideoBarSplitter", "collection", 2, true, false, false },
        { 23, "VideoFXToolbar1", "minifxOnOffA", 2, true, true, true },
        { 24, "VideoFXToolbar2", "minifxOnOffB", 3, true, false, false },
        { 25, "videoFxTitler", "fxFakeMixer", 1, true, false, false },
    };

    for (const auto& expected : cases)
    {
        SCOPED_TRACE (expected.name);
        const auto* patch = plugin.getGuiPatch (expected.index);
        ASSERT_NE (patch, nullptr);
        EXPECT_EQ (patch->name, expected.name);
        EXPECT_EQ (patch->insertionPoint, expected.insertionPoint);
        EXPECT_EQ (patch->insertionMode, expected.mode);
        EXPECT_EQ (patch->structure.isNotEmpty(), expected.structure);
        EXPECT_EQ (patch->style.isNotEmpty(), expected.style);
        EXPECT_EQ (patch->script.isNotEmpty(), expected.script);
        EXPECT_EQ (patch->scriptName.isNotEmpty(), expected.script);
        EXPECT_TRUE (patch->loadHook.isEmpty() && patch->unloadHook.isEmpty());
    }

    // What the rest of the program relies on in the fragments.
    const auto* bar = plugin.getGuiPatch (21);
    for (const auto* id : { "\"videoBar\"", "\"videoPlayer1\"", "\"videoPlayer2\"", "\"videoMasterPreview\"",
                            "\"videoMasterWindow\"", "\"videoMaster\"" })
        EXPECT_TRUE (bar->structure.contains (id)) << id;

    EXPECT_TRUE (plugin.getGuiPatch (7)->structure.contains ("\"videoSamplerC\""));
    EXPECT_TRUE (plugin.getGuiPatch (9)->structure.contains ("\"videoSamplerD\""));
    EXPECT_EQ (plugin.getGuiPatch (3)->scriptName, "guipatch\\mixer\\script.js");

    for (const auto* function : { "initVideoGui", "deinitVideoGui", "setVideoOnlyLoading", "showVideoBar",
                                  "showDualCrossfader", "showAVCouplingComboboxes", "setFullscreenOrHidden",
                                  "toggleFullscreenHidden", "isFullscreen", "hideIfMonoScreenFullscreen" })
        EXPECT_TRUE (plugin.getGuiPatch (3)->script.contains (juce::String ("function ") + function + "(")) << function;

    plugin.removeGuiPatches();
    EXPECT_EQ (plugin.getGuiPatchCount(), 0);
    EXPECT_EQ (plugin.getGuiPatch (0), nullptr);

    // The menu patch is an empty element.
    const auto menu = core::readXml (juce::String::fromUTF8 (plugin.getMenuPatchDescriptor()));
    ASSERT_TRUE (menu);
    EXPECT_EQ (menu.root->getTagName(), "menupatch");
    EXPECT_EQ (menu.root->getNumChildElements(), 0);
}

TEST (GuiPatchesTest, ActiveAttributesFeaturesAndInsertionModes)
{
    GuiPatches patches;
    patches.apply (R"(<anything>
        <patch active="0"><name>off</name></patch>
        <patch><name>plain</name><insertionMode>INSERTMODE_INSERTASATTRIBUTE</insertionMode></patch>
        <patch active="1"><name>on</name><insertionMode>INSERTMODE_INSERTAFTER</insertionMode></patch>
        <patch active="2"><name>two</name></patch>
        <patch active="yes"><name>word</name></patch>
        <patch feature="sampler"><name>sampler</name><insertionMode>insertmode_insertafter</insertionMode></patch>
        <patch feature_="record"><name>record</name><insertionMode>INSERTMODE_INSERTBEFORE</insertionMode>
          <description><structure>guipatch\nothing.xml</structure><script>guipatch\none.js</script></description>
        </patch>
      </anything>)");

    EXPECT_EQ (recordsOf (patches), "plain,on,sampler,record");
    EXPECT_EQ (patches.getPatch (0)->insertionMode, 4);
    EXPECT_EQ (patches.getPatch (1)->insertionMode, 3);
    EXPECT_EQ (patches.getPatch (2)->insertionMode, 0);  // names are matched exactly
    EXPECT_EQ (patches.getPatch (3)->insertionMode, 2);

    // A missing resource gives empty texts; the script's name is kept as given.
    EXPECT_TRUE (patches.getPatch (3)->structure.isEmpty());
    EXPECT_TRUE (patches.getPatch (3)->script.isEmpty());
    EXPECT_EQ (patches.getPatch (3)->scriptName, "guipatch\\none.js");

    const char* const names[] { "INSERTMODE_INSERTASLASTCHILD", "INSERTMODE_INSERTASFIRSTCHILD",
                                "INSERTMODE_INSERTBEFORE", "INSERTMODE_INSERTAFTER", "INSERTMODE_INSERTASATTRIBUTE" };
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_EQ (GuiPatches::insertionModeOf (names[mode]), mode);
    EXPECT_EQ (GuiPatches::insertionModeOf ("INSERTMODE_REPLACE"), 0);
    EXPECT_EQ (GuiPatches::insertionModeOf (""), 0);

    // A text that is no document leaves the list empty.
    patches.apply ("<patches><patch>");
    EXPECT_EQ (patches.getCount(), 0);
    patches.remove();
    EXPECT_EQ (patches.getCount(), 0);
}

TEST (GuiPatchesTest, ResourcesAreFoundByTheHashOfTheirFullName)
{
    // h = 31 h + c over the code points, from 0, wrapping at 32 bits.
    EXPECT_EQ (lumapanecore::resourceNameHash (""), 0u);
    EXPECT_EQ (lumapanecore::resourceNameHash ("ab"), 97u * 31u + 98u);
    std::uint32_t expected = 0;
    const juce::String name ("guipatch\\mixer\\style.xml");
    for (auto c : { 'g', 'u', 'i', 'p', 'a', 't', 'c', 'h', '\\', 'm', 'i', 'x', 'e', 'r', '\\', 's', 't', 'y', 'l', 'e', '.', 'x', 'm', 'l' })
        expected = expected * 31u + (std::uint32_t) c;
    EXPECT_EQ (lumapanecore::resourceNameHash (name), expected);
    EXPECT_EQ (lumapanecore::resourceNameHash (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"))), 0xe9u);

    const auto style = lumapanecore::findResource (name);
    ASSERT_NE (style.text, nullptr);
    EXPECT_EQ (style.size, (int) std::strlen (style.text));
    EXPECT_TRUE (core::readXml (juce::String::fromUTF8 (style.text, style.size)));

    for (const auto* missing : { "guipatch/mixer/style.xml", "GUIPATCH\\mixer\\style.xml", "guipatch\\mixer\\style", "" })
    {
        EXPECT_EQ (lumapanecore::findResource (missing).text, nullptr) << missing;
        EXPECT_EQ (lumapanecore::findResource (missing).size, 0);
        EXPECT_TRUE (lumapanecore::resourceText (missing).isEmpty());
    }
}

//==============================================================================
TEST_F (VideoPatchesTest, DeferredHooksRunOnceAtActivationInTheirOrder)
{
    change (0x2008, true);
    change (0x2008, false);
    change (0x200D, false);
    change (0x200B, true);
    change (0x200A, true);
    EXPECT_TRUE (shell.scripts.isEmpty());

    plugin.activate();
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "showAVCouplingComboboxes(true);", "showDualCrossfader(true);",
                                                   "showVideoBar(true);", "showVideoPreviewA('video');",
                                                   "showVideoPreviewB('video');", "setVideoOnlyLoading('false');" }));
    EXPECT_TRUE (shell.published.contains ("15=false"));
    const auto listened = plugin.getListenedSources();
    EXPECT_TRUE (std::any_of (listened.begin(), listened.end(), [] (auto& s) { return s.uri == "data://video/devicesA"; }));
    EXPECT_TRUE (std::any_of (listened.begin(), listened.end(), [] (auto& s) { return s.uri == "data://video/devicesB"; }));
    plugin.deactivate();
    shell.scripts.clear();

    // Consumed: a second activation replays only what does not wait.
    plugin.activate();
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "showVideoPreviewA('video');", "showVideoPreviewB('video');" }));
    plugin.deactivate();
}

TEST_F (VideoPatchesTest, ScriptTextsOfThePreviewsTheBarAndTheFullscreenWindow)
{
    plugin.activate();

    struct Case
    {
        int setting;
        juce::var value;
        juce::StringArray scripts;
    };

    const Case cases[] = {
        { 0x200F, 0x20102, { "showVideoPreviewA('video');", "showVideoPreviewB('video');" } },
        { 0x200F, 0x20100, { "showVideoPreviewA('none');", "showVideoPreviewB('none');" } },
        { 0x200F, 0x20101, { "showVideoPreviewA('cover');", "showVideoPreviewB('cover');" } },
        { 0x200D, false, { "showVideoBar(true);" } },
        { 0x200D, true, { "showVideoBar(false);" } },
        { 0x2008, true, { "setVideoOnlyLoading('true');" } },
    };

    for (const auto& expected : cases)
    {
        shell.scripts.clear();

        if (expected.value.isBool())
            change (expected.setting, (bool) expected.value);
        else
            change (expected.setting, (int) expected.value);

        EXPECT_EQ (shell.scripts, expected.scripts) << expected.scripts.joinIntoString (" ");
    }

    shell.scripts.clear();
    plugin.mainWindowActivated();
    EXPECT_EQ (shell.scripts, juce::StringArray ("hideIfMonoScreenFullscreen('videoMasterWindow');"));

    // Leaving fullscreen toggles twice, from fullscreen through hidden to a window, and only
    // while the window is fullscreen.
    shell.scripts.clear();
    shell.conditions.clear();
    plugin.leaveFullscreen();
    EXPECT_TRUE (shell.scripts.isEmpty());
    EXPECT_EQ (shell.conditions, juce::StringArray ("isFullscreen('videoMasterWindow');"));

    shell.conditionAnswer = true;
    plugin.leaveFullscreen();
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "toggleFullscreenHidden('videoMasterWindow');",
                                                   "toggleFullscreenHidden('videoMasterWindow');" }));
    plugin.deactivate();

    // Without the GUI nothing is asked.
    shell.scripts.clear();
    shell.conditions.clear();
    plugin.leaveFullscreen();
    EXPECT_TRUE (shell.scripts.isEmpty() && shell.conditions.isEmpty());
}
