#include "VideoPluginSettingsFixture.h"


#include <gtest/gtest.h>

namespace
{
using namespace lumapane_plugin_test;

class VideoSettingsTest : public VideoPluginSettingsFixture
{
};
} // namespace

//==============================================================================
TEST_F (VideoSettingsTest, DeclarationsGiveTheirNamesDefaultsDescriptionsAndGroups)
{
    EXPECT_EQ (plugin.getSettingCount(), 30);
    juce::Array<int> ids;
    plugin.getSettingIds (&ids);
    ASSERT_EQ (ids.size(), 30);

    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (ids[i], 0x2000 + i);

    // Every declaration; a translated text comes back in brackets from the shell of the fixture.
    // A default of kind 0, 1 or 2 is a custom component holding the value given.
    enum Kind
    {
        integer,
        boolean,
        camera,
        masks,
        pairs
    };

    struct Case
    {
        int id;
        const char* name;
        Kind kind;
        int value;
        const char* description;
        const char* group;
    };

    const Case cases[] = {
        { 0x2000, "Render mode", integer, 1, "hidden", "General" },
        { 0x2001, "Videobar Position", integer, 0, "hidden", "General" },
        { 0x2002, "Use VSync (Vertical Synchronization)", boolean, 1, "hidden", "General" },
        { 0x2003, "Video output ratio mode", integer, 1, "[Select video output ratio mode]", "General" },
        { 0x2004, "Video sampler ratio mode", integer, 1, "[Select video sampler ratio mode]", "General" },
        { 0x2005, "fxAudioVideo1", integer, 3, "hidden", "General" },
        { 0x2006, "fxAudioVideo2", integer, 3, "hidden", "General" },
        { 0x2007, "mixerAudioVideo", integer, 3, "hidden", "General" },
        { 0x2008, "Separate Audio/Video loading", boolean, 0, "[Enable loading of video or audio track of a media]",
          "General" },
        { 0x2009, "Enable video FX pad", boolean, 0, "hidden", "General" },
        { 0x200A, "Advanced Audio+Video FX", boolean, 0, "[Enable advanced Audio+Video (A+V) coupling on FX]", "General" },
        { 0x200B, "Split Audio/Video Crossfaders", boolean, 0, "hidden", "General" },
        { 0x200C, "Link Audio/Video Volume Faders", boolean, 1, "Link Audio/Video Volume Faders", "General" },
        { 0x200D, "Hide Video", boolean, 1, "hidden", "General" },
        { 0x200E, "Allow mono-screen fullscreen", boolean, 1, "hidden", "General" },
        { 0x200F, "playerDisplayState", integer, 0x20102, "hidden", "General" },
        { 0x2010, "Enable hardware acceleration", boolean, 0, "hidden", "General" },
        { 0x2011, "Record video output", integer, 0, "[Enable video recording, and set video quality]", "General" },
        { 0x2012, "Keep audio recording", boolean, 0, "[Keep audio as well as video recording files]", "General" },
        { 0x2013, "Video hot sampling", integer, 2, "[Set Video Hot Sampling Mode]", "General" },
        { 0x2014, "Maximum capture device quality (if supported)", integer, 4, "[Set video capture quality (if supported)]",
          "Video devices" },
        { 0x2015, "Default video track Sync Mode", integer, 1,
          "[Sync Mode for coupled Audio/Video tracks (created enabling \"Separate Audio/Video loading\" option).]",
          "General" },
        { 0x2016, "Channel A blend mode", integer, 1, "[Channel A blend mode]", "Blend mode" },
        { 0x2017, "Channel B blend mode", integer, 1, "[Channel B blend mode]", "Blend mode" },
        { 0x2018, "Channel C blend mode", integer, 0, "[Channel C blend mode]", "Blend mode" },
        { 0x2019, "Channel D blend mode", integer, 0, "[Channel D blend mode]", "Blend mode" },
        { 0x201A, "Preview video device", integer, 0, "[Currently previewed video device]", "Video devices" },
        { 0x201B, "---Live Camera preview---", camera, 0, "[]", "Video devices" },
        { 0x201C, "[---Active Transitions---]", masks, 0, "[Mark the transitions to be available in the mixer.]",
          "Transitions" },
        { 0x201D, "[---Video Effects--- ]", pairs, 0, "[Select a video effect for each audio effect.]", "Effects" },
    };

    ASSERT_EQ ((int) std::size (cases), 30);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.id));
        juce::String name, description, group;
        juce::var value;
        plugin.declareSettings (c.id, &name, &value, &description, &group);
        EXPECT_EQ (name, c.name);
        EXPECT_EQ (description, c.description);
        EXPECT_EQ (group, c.group);

        switch (c.kind)
        {
            case integer:
                EXPECT_TRUE (value.isInt());
                EXPECT_EQ ((int) value, c.value);
                break;
            case boolean:
                EXPECT_TRUE (value.isBool());
                EXPECT_EQ ((bool) value, c.value != 0);
                break;
            default:
            {
                auto* record = dynamic_cast<pluginsdk::CustomSettingComponentDescription*> (value.getObject());
                ASSERT_NE (record, nullptr);
                EXPECT_EQ (record->kind, (int) c.kind - (int) camera);

                if (c.kind == camera)
                    EXPECT_EQ (record->value, juce::var (0));
                else
                    EXPECT_EQ (record->value, juce::var (juce::String()));
            }
        }
    }

    for (const auto id : { 0x1FFF, 0x201E, 0 })
    {
        juce::String name ("x"), description ("x"), group;
        juce::var value ("x");
        plugin.declareSettings (id, &name, &value, &description, &group);
        EXPECT_EQ (name, "x");
        EXPECT_EQ (description, "x");
        EXPECT_EQ (value.toString(), "x");
        EXPECT_EQ (group, "General");
    }
}

TEST_F (VideoSettingsTest, ChoicesAndRanges)
{
    EXPECT_EQ (plugin.getSettingChoices (0x2011),
               juce::StringArray ({ "Disabled", "Very Low-quality (240p)", "Low quality (360p)", "Medium quality (480p)",
                                    "High quality (720p)", "Very High quality (1080p)" }));
    EXPECT_EQ (plugin.getSettingChoices (0x2014).size(), 5);
    EXPECT_EQ (plugin.getSettingChoices (0x2014)[0], "Very Low-quality (240p)");
    EXPECT_EQ (plugin.getSettingChoices (0x2000), juce::StringArray ({ "OpenGL", "DirectX (Default)" }));
    EXPECT_EQ (plugin.getSettingChoices (0x2004), juce::StringArray ({ "Preserve", "Crop", "Stretch" }));
    EXPECT_EQ (plugin.getSettingChoices (0x2015), juce::StringArray ({ "None", "Beat", "Bar", "Cycle" }));
    EXPECT_EQ (plugin.getSettingChoices (0x2019), juce::StringArray ({ "Layered", "Blended" }));
    EXPECT_TRUE (plugin.getSettingChoices (0x2002).isEmpty());
    EXPECT_TRUE (plugin.getSettingChoices (0x201B).isEmpty());

    // The device list follows the capture layer when its count changes.
    EXPECT_EQ (plugin.getSettingChoices (0x201A), juce::StringArray ({ "Player", "USB Camera" }));
    plugin.cameras.add ("Second Camera");
    EXPECT_EQ (plugin.getSettingChoices (0x201A).size(), 3);

    for (int id = 0x2000; id <= 0x201D; ++id)
    {
        const bool listed = id == 0x2000 || id == 0x2001 || id == 0x2003 || id == 0x2004 || id == 0x2011
                            || (id >= 0x2013 && id <= 0x201A);
        EXPECT_EQ (plugin.hasSettingChoices (id), listed) << juce::String::toHexString (id);
    }

    struct Range
    {
        int id, minimum, maximum;
    };

    for (const auto& r : { Range { 0x2002, 0, 5 }, Range { 0x200F, 0x20100, 0x20102 }, Range { 0x2001, 0, 1 },
                           Range { 0x2006, 1, 3 }, Range { 0x3000, 0, 5 } })
    {
        int minimum = -9, maximum = -9;
        plugin.getSettingRange (r.id, &minimum, &maximum);
        EXPECT_EQ (minimum, r.minimum) << r.id;
        EXPECT_EQ (maximum, r.maximum) << r.id;
    }
}

TEST_F (VideoSettingsTest, TheManagerResetsThePreviewDeviceAndCamera)
{
    plugin.setPluginSettingsManager (&shell.manager);
    EXPECT_EQ (shell.writes, juce::StringArray ({ "201a=0", "201b=0" }));
}

TEST_F (VideoSettingsTest, ReadersAndWritersOfTheStoredValues)
{
    struct Display
    {
        int index;
        const char* stored;
    };

    for (const auto& d : { Display { -1, "200f=20102" }, Display { 4, "200f=20101" }, Display { 0, "200f=20100" },
                           Display { -4, nullptr }, Display { -6, "200f=20100" } })
    {
        shell.writes.clear();
        EXPECT_TRUE (plugin.setPlayerDisplayState (d.index));
        EXPECT_EQ (shell.writes, d.stored != nullptr ? juce::StringArray (d.stored) : juce::StringArray()) << d.index;
    }

    plugin.setPlayerDisplayState (1);
    int index = -1;
    EXPECT_TRUE (plugin.getPlayerDisplayState (&index));
    EXPECT_EQ (index, 1);
    EXPECT_TRUE (plugin.isPlayerDisplayState (0x20101));
    shell.manager.setProperty (0x200F, settings::PropertyValue (12));
    index = 7;
    EXPECT_TRUE (plugin.getPlayerDisplayState (&index));
    EXPECT_EQ (index, 7);

    EXPECT_FALSE (plugin.setPlayerDisplayStateValue (0x20103));
    EXPECT_TRUE (plugin.setPlayerDisplayStateValue (0x20100));
    EXPECT_TRUE (shell.layouts.isEmpty());
    EXPECT_TRUE (plugin.setPlayerDisplayStateValue (0x20101));
    EXPECT_EQ (shell.layouts, juce::StringArray ("forced"));

    struct HotSampling
    {
        int stored, mode;
    };

    for (const auto& h : { HotSampling { 7, 3 }, HotSampling { 0, 1 }, HotSampling { 1, 2 }, HotSampling { -5, 3 } })
    {
        change (0x2013, h.stored);
        EXPECT_EQ (plugin.getHotSamplingMode(), h.mode) << h.stored;
    }

    for (const auto& [stored, quality] : std::vector<std::pair<int, int>> { { 9, 4 }, { 3, 3 }, { 0, 0 }, { -1, 4 } })
    {
        shell.manager.setProperty (0x2014, settings::PropertyValue (stored));
        EXPECT_EQ (plugin.getCaptureQuality(), quality) << stored;
    }

    for (const auto& [stored, quality] : std::vector<std::pair<int, int>> { { 0, -1 }, { 1, 0 }, { 5, 4 }, { 6, -1 } })
    {
        shell.manager.setProperty (0x2011, settings::PropertyValue (stored));
        EXPECT_EQ (plugin.getRecordingQuality(), quality) << stored;
        EXPECT_EQ (plugin.isVideoRecordingEnabled(), quality >= 0);
    }

    // Unset blend modes: A and B blended, C and D layered; a stored one wins.
    shell.manager.removeProperty (0x2016);
    shell.manager.removeProperty (0x2019);
    EXPECT_EQ (plugin.getBlendMode (0), 1);
    EXPECT_EQ (plugin.getBlendMode (1), 1);
    EXPECT_EQ (plugin.getBlendMode (2), 0);
    EXPECT_EQ (plugin.getBlendMode (3), 0);
    shell.manager.setProperty (0x2017, settings::PropertyValue (0));
    EXPECT_EQ (plugin.getBlendMode (1), 0);

    // Without a manager every reader gives its fallback.
    TestPlugin unbound { core };
    EXPECT_EQ (unbound.getOutputRatioMode(), 1);
    EXPECT_EQ (unbound.getCaptureQuality(), 4);
    EXPECT_EQ (unbound.getBlendMode (2), 0);
    EXPECT_FALSE (unbound.isVideoRecordingEnabled());
}

TEST_F (VideoSettingsTest, SplitCrossfadersDeferTheirScriptUntilActivation)
{
    plugin.getMixerGate()->audio.position = 0.25f;
    change (0x200B, true);
    EXPECT_EQ (plugin.getMixerGate()->getMode(), 1);
    EXPECT_FALSE (plugin.isCrossfaderLinked());
    EXPECT_TRUE (shell.scripts.isEmpty());

    plugin.activate();
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "showDualCrossfader(true);", "showVideoPreviewA('video');",
                                                   "showVideoPreviewB('video');" }));
    plugin.deactivate();
    shell.scripts.clear();

    // Linked again while the GUI is up: the video crossfader joins the audio one at once.
    plugin.activate();
    shell.scripts.clear();
    shell.published.clear();
    change (0x200B, false);
    EXPECT_EQ (plugin.getMixerGate()->getMode(), 3);
    EXPECT_DOUBLE_EQ (plugin.getMixerGate()->video.position.load(), 0.25);
    EXPECT_TRUE (plugin.isCrossfaderLinked());
    EXPECT_EQ (shell.published, juce::StringArray ("22=0.25"));
    EXPECT_EQ (shell.scripts, juce::StringArray ("showDualCrossfader(false);"));
    plugin.deactivate();
}

TEST_F (VideoSettingsTest, ScriptReactions)
{
    change (0x200E, false);
    EXPECT_FALSE (plugin.isOneScreenFullscreenEnabled());
    change (0x2009, true);
    change (0x2009, false);
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "var isOneScreenFullscreenEnabled = true;",
                                                   "var isVideoFxPadEnabled = true;",
                                                   "var isVideoFxPadEnabled = false;" }));
    shell.scripts.clear();

    // Only the last state of each deferred hook runs at activation, in a fixed order.
    change (0x2008, true);
    change (0x2008, false);
    change (0x200D, true);
    change (0x200A, false);
    EXPECT_EQ (shell.writes, juce::StringArray ({ "2005=3", "2006=3" }));
    EXPECT_EQ (shell.published, juce::StringArray ({ "12=3", "13=3" }));
    EXPECT_TRUE (shell.scripts.isEmpty());
    plugin.activate();
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "showAVCouplingComboboxes(false);", "showVideoBar(false);",
                                                   "showVideoPreviewA('video');", "showVideoPreviewB('video');",
                                                   "setVideoOnlyLoading('false');" }));
    shell.scripts.clear();

    change (0x200F, 0x20101);
    change (0x2003, 2);
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "showVideoPreviewA('cover');", "showVideoPreviewB('cover');" }));
    EXPECT_EQ (shell.connectionRefreshes, 1);
    plugin.deactivate();
}

TEST_F (VideoSettingsTest, BlendModesBecomeControlMessagesToTheCore)
{
    ASSERT_NE (core, nullptr);
    change (0x2016, 0);
    change (0x2019, 1);
    ASSERT_EQ (core->messages.size(), 2u);

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& message = core->messages[i];
        EXPECT_EQ (message.getKind(), ControlMessage::InputBlendMode);
        EXPECT_EQ (message.getTarget(), -1);
        ASSERT_EQ (message.getArgumentCount(), 2);
        EXPECT_EQ ((int) message.getArgument (1), i == 0 ? 0 : 3);
        EXPECT_EQ ((int) message.getArgument (2), i == 0 ? 0 : 1);
    }
}

TEST_F (VideoSettingsTest, DeviceAndFaderReactions)
{
    change (0x201A, 2);
    EXPECT_EQ (plugin.getDeviceWord() & 0xff, 2);
    EXPECT_EQ (shell.writes, juce::StringArray ("201b=2"));
    EXPECT_EQ (plugin.getLiveCameraDescription()->value, juce::var (2));

    // With a camera in use on deck A its bit stays above the previewed index in the word written.
    plugin.loadChannelDevice (0, "device://1");
    shell.writes.clear();
    change (0x201A, 1);
    EXPECT_EQ (plugin.getDeviceWord(), 0x101);
    EXPECT_EQ (shell.writes, juce::StringArray ("201b=101"));

    const float volumes[] { 0.5f, 0.25f, 0.75f, 1.0f };
    for (size_t channel = 0; channel < 4; ++channel)
        plugin.getVolumeGate()->audio.volumes[channel] = volumes[channel];
    change (0x200C, false);
    EXPECT_EQ (plugin.getVolumeGate()->getMode(), 1);
    EXPECT_DOUBLE_EQ (plugin.getVolumeGate()->video.volumes[1].load(), 1.0);
    change (0x200C, true);
    EXPECT_EQ (plugin.getVolumeGate()->getMode(), 3);
    EXPECT_DOUBLE_EQ (plugin.getVolumeGate()->video.volumes[1].load(), 0.25);
    EXPECT_TRUE (plugin.areVolumeFadersLinked());

    change (0x2005, 2);
    EXPECT_EQ (plugin.getAudioVideoMode (0), 2);
    EXPECT_EQ (plugin.getAudioVideoMode (1), 3);
    change (0x2015, 3);
    EXPECT_EQ (plugin.getDefaultVideoSyncMode(), 3);
}

TEST_F (VideoSettingsTest, CatalogueSettingsReloadOrApplyAndStoreTheSelectionBack)
{
    change (0x201C, juce::String ("reload"));
    change (0x201D, juce::String ("reload"));
    EXPECT_EQ (plugin.catalogueCalls, juce::StringArray ({ "reload 0", "reload 1" }));
    EXPECT_TRUE (shell.writes.isEmpty());
    plugin.catalogueCalls.clear();

    // Nothing to store: the stored text stays.
    change (0x201C, juce::String ("<transitions/>"));
    EXPECT_EQ (plugin.catalogueCalls, juce::StringArray ("apply 0 <transitions/>"));
    EXPECT_TRUE (shell.writes.isEmpty());

    plugin.selection = "<effects a=\"1\"/>";
    change (0x201D, juce::String ("<effects/>"));
    EXPECT_EQ (shell.writes, juce::StringArray ("201d=<effects a=\"1\"/>"));
    EXPECT_EQ (shell.manager.getProperty (0x201D).getString(), "<effects a=\"1\"/>");
}

TEST_F (VideoSettingsTest, TheTransitionCatalogueSettingReachesTheActiveTransitionList)
{
    plugin.realCatalogues = true;
    auto& registrar = core->getRegistrar();

    // "reload" stores the default document, which selects the 25 default transitions when it
    // comes back.
    change (0x201C, juce::String ("reload"));
    ASSERT_EQ (shell.writes.size(), 1);
    const auto document = shell.writes[0].fromFirstOccurrenceOf ("201c=", false, false);
    EXPECT_TRUE (document.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << document.substring (0, 80);
    change (0x201C, document);
    EXPECT_EQ (registrar.getNumItems (video::DataSourceRegistrar::transitions), 25);

    // A document that is not well-formed gives the default document back.
    shell.writes.clear();
    change (0x201C, juce::String ("<transitions><transition"));
    EXPECT_EQ (registrar.getNumItems (video::DataSourceRegistrar::transitions), 25);
    ASSERT_FALSE (shell.writes.isEmpty());
    EXPECT_EQ (shell.writes[0], "201c=" + document);
}
