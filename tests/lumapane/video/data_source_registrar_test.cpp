// The renderer's lists under "data://video/": the catalogues, what a selection sends to the core,
// the camera lists and the titler presets, on real data sources in a real registry with JUCE's
// message loop pumped.

#include "video/Core.h"
#include "video/DataSourceRegistrar.h"

#include "maquillage/DataSourceRegistry.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace
{

using video::ControlMessage;
using video::DataSourceRegistrar;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

/** A core that keeps what is posted to it instead of rendering. */
class PostedCore : public video::Core
{
public:
    void postMessage (const ControlMessage& message) override { posted.push_back (message); }

    std::vector<ControlMessage> posted;
};

class Registrar : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    std::unique_ptr<DataSourceRegistrar> make()
    {
        return std::make_unique<DataSourceRegistrar> (core, &registry,
            [this] { const std::lock_guard<std::mutex> guard (camerasLock); return cameras; },
            [this] { return typefaces; });
    }

    void settle()
    {
        runMessageLoopFor (30);
        core.posted.clear();
    }

    void setCameras (const juce::StringArray& names)
    {
        const std::lock_guard<std::mutex> guard (camerasLock);
        cameras = names;
    }

    maquillage::DataSource& list (const char* uri) { return *registry.getDataSource (uri); }

    PostedCore core;
    maquillage::DataSourceRegistry registry;
    std::mutex camerasLock;
    juce::StringArray cameras { "Cam One", "Cam Two" };
    juce::StringArray typefaces { "DejaVu Sans", "Liberation Sans" };
};

TEST_F (Registrar, TheCataloguesHoldTheirEntriesInUpperCaseWithTheDefaultSets)
{
    auto registrar = make();
    auto& all = list (DataSourceRegistrar::allTransitions);
    ASSERT_EQ (all.getNumItems(), 40);
    EXPECT_EQ (all.getItemText (0), "SCREEN");
    EXPECT_EQ (all.getItemText (15), "PUSH H. (INVERT)");
    EXPECT_EQ (all.getItemText (36, "iconUri"), "images/video/transitions/startburst.png");
    EXPECT_EQ (all.getItemText (36, "shaderUri"), "brelvox_transition_alphamap/?texture=transition/starburst.png");
    EXPECT_EQ (list (DataSourceRegistrar::defaultTransitions).getNumItems(), 25);

    auto& active = list (DataSourceRegistrar::transitions);
    EXPECT_EQ (active.getNumItems(), 40);
    EXPECT_EQ (active.getFirstSelectedIndex(), 0);
    EXPECT_TRUE (active.isPersistent());

    auto& allFx = list (DataSourceRegistrar::allFx);
    ASSERT_EQ (allFx.getNumItems(), 20);
    EXPECT_EQ (allFx.getItemText (0), "NONE");
    EXPECT_EQ (allFx.getItemText (19), "NONE");
    EXPECT_EQ (allFx.getItemText (14, "shaderUri"), "brelvox_fx_swirl/&time=1");
    EXPECT_EQ (list (DataSourceRegistrar::fx).getNumItems(), 15);
    EXPECT_EQ (list (DataSourceRegistrar::defaultFx).getNumItems(), 15);
    EXPECT_EQ (list (DataSourceRegistrar::fx).getItemText (14), "NONE");

    for (const auto* uri : { DataSourceRegistrar::sampler1MixerType, DataSourceRegistrar::sampler2MixerType })
    {
        auto& types = list (uri);
        ASSERT_EQ (types.getNumItems(), 3);
        EXPECT_EQ (types.getItemText (0) + types.getItemText (1) + types.getItemText (2), "SPLITLAYEREDBLENDED");
        EXPECT_EQ (types.getItemText (2, "shaderUri"), "brelvox_sampler_mixer_blended/");
        EXPECT_EQ (types.getFirstSelectedIndex(), 0);
    }

    EXPECT_EQ (list (DataSourceRegistrar::mixerAV).getItemText (2), "A+V");
    EXPECT_EQ (list (DataSourceRegistrar::fx2AV).getItemText (2), "AUDIO+VIDEO");
    EXPECT_EQ (list (DataSourceRegistrar::fx1AV).getItemText (1, "selectedIconUri"), "images/video/AV/AV_video_bright.png");
    EXPECT_EQ (list (DataSourceRegistrar::fx1AV).getFirstSelectedIndex(), -1);

    for (const auto* uri : { "data://video/devicesA", "data://video/devicesD" })
    {
        auto& devices = list (uri);
        ASSERT_EQ (devices.getNumItems(), 3);
        EXPECT_EQ (devices.getItemText (0), "Player");
        EXPECT_EQ (devices.getItemText (2), "Cam Two");
        EXPECT_EQ (devices.getProperties().getValue ("default"), ">>>Video Input");
        EXPECT_EQ (devices.getFirstSelectedIndex(), 0);
    }

    auto& text = list (DataSourceRegistrar::titlerText);
    ASSERT_EQ (text.getNumItems(), 3);
    EXPECT_EQ (text.getItemText (1), "Cancel changes");
    EXPECT_FALSE (text.getItem (2).getBoolValue ("selectableEntryType", true));
    EXPECT_EQ (list (DataSourceRegistrar::fontStyle).getItemText (2), "ITALIC");
}

TEST_F (Registrar, TheLinkListsNameTheThreeCouplingModesTheEffectOnesWithTheirIcons)
{
    auto registrar = make();

    struct Entry
    {
        const char* name;
        const char* icon;
        const char* selectedIcon;
    };

    const Entry mixer[] = { { "AUDIO", "", "" }, { "VIDEO", "", "" }, { "A+V", "", "" } };
    const Entry fx[] = {
        { "AUDIO", "images/video/AV/AV_audio_dark.png", "images/video/AV/AV_audio_bright.png" },
        { "VIDEO", "images/video/AV/AV_video_dark.png", "images/video/AV/AV_video_bright.png" },
        { "AUDIO+VIDEO", "images/video/AV/AV_linked_dark.png", "images/video/AV/AV_linked_bright.png" },
    };

    for (const auto& [uri, entries] : { std::pair { DataSourceRegistrar::mixerAV, mixer },
                                        std::pair { DataSourceRegistrar::fx1AV, fx },
                                        std::pair { DataSourceRegistrar::fx2AV, fx } })
    {
        SCOPED_TRACE (uri);
        auto& links = list (uri);
        ASSERT_EQ (links.getNumItems(), 3);
        EXPECT_TRUE (links.isPersistent());
        EXPECT_EQ (links.getFirstSelectedIndex(), -1);

        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ (links.getItemText (k), entries[k].name) << k;
            EXPECT_EQ (links.getItemText (k, "iconUri"), entries[k].icon) << k;
            EXPECT_EQ (links.getItemText (k, "selectedIconUri"), entries[k].selectedIcon) << k;
        }
    }
}

TEST_F (Registrar, TheFontListSelectsTheLastArialInAnyCaseOrTheFirstEntry)
{
    struct Case
    {
        juce::StringArray names;
        int selected;
    };

    const Case cases[] = {
        { { "DejaVu Sans", "arial", "Liberation Sans", "ARIAL", "Noto" }, 3 },
        { { "DejaVu Sans", "Arial Black" }, 0 },
        { {}, -1 },
    };

    for (const auto& c : cases)
    {
        typefaces = c.names;
        auto registrar = make();
        EXPECT_EQ (list (DataSourceRegistrar::fontFamily).getFirstSelectedIndex(), c.selected) << c.names.joinIntoString (",");
    }
}

TEST_F (Registrar, SelectingATransitionWrapsAndSendsItsShaderToTheCore)
{
    auto registrar = make();
    settle();

    struct Case
    {
        int asked;
        int selected;
        bool animated;
    };

    const Case cases[] = {
        { 40, 0, false },  // SCREEN, selected already: the core still hears of it
        { -1, 39, false },
        { 5, 5, true },    // RIPPLE
        { 1, 1, false },   // FADE
        { 9, 9, true },    // STROBE
    };

    auto& active = list (DataSourceRegistrar::transitions);

    for (const auto& c : cases)
    {
        registrar->selectTransition (c.asked);
        runMessageLoopUntil ([&] { return ! core.posted.empty(); }, 2000);
        ASSERT_EQ (core.posted.size(), 1u) << c.asked;
        EXPECT_EQ (core.posted[0].getKind(), ControlMessage::Transition);
        EXPECT_EQ (core.posted[0].getTarget(), -1);
        EXPECT_EQ (core.posted[0].getArgument (1).toString(), active.getItemText (c.selected, "shaderUri"));
        EXPECT_EQ (registrar->getSelectedTransitionIndex(), c.selected);
        EXPECT_EQ (registrar->isTransitionAnimated(), c.animated) << c.asked;
        core.posted.clear();
    }

    active.setSelected (-1, true, false);
    EXPECT_EQ (registrar->getSelectedTransitionUri(), "brelvox_transition_screen/") << "nothing selected means entry 0";

    registrar->selectSamplerMixerType (1, -1);
    registrar->selectSamplerMixerType (2, 0);
    runMessageLoopUntil ([&] { return ! core.posted.empty(); }, 2000);
    ASSERT_EQ (core.posted.size(), 1u);
    EXPECT_EQ (core.posted[0].getKind(), ControlMessage::SamplerMixerType);
    EXPECT_EQ (core.posted[0].getTarget(), 6);
    EXPECT_EQ (core.posted[0].getArgument (1).toString(), "brelvox_sampler_mixer_blended/");
    EXPECT_EQ (registrar->getSamplerMixerTypeIndex (1), 2);
    EXPECT_EQ (registrar->getSamplerMixerTypeIndex (2), -1);
    EXPECT_EQ (registrar->getSamplerMixerTypeUri (5), "");
}

TEST_F (Registrar, ACameraTakenByOneInputIsUnavailableToTheOthersUntilPlayerFreesIt)
{
    auto registrar = make();
    settle();
    auto& b = list ("data://video/devicesB");
    b.setSelected (2, true, true);
    runMessageLoopFor (30);

    for (const auto* uri : { "data://video/devicesA", "data://video/devicesC", "data://video/devicesD" })
    {
        EXPECT_FALSE (list (uri).isAvailable (3)) << uri << ": position s + 1";
        EXPECT_TRUE (list (uri).isAvailable (2)) << uri;
        EXPECT_TRUE (list (uri).isAvailable (1)) << uri << ": Player";
    }

    EXPECT_TRUE (b.isAvailable (3));

    b.setSelected (0, true, true);
    runMessageLoopFor (30);
    EXPECT_TRUE (list ("data://video/devicesA").isAvailable (3));
    EXPECT_TRUE (core.posted.empty()) << "device choices send nothing to the core";
}

TEST_F (Registrar, ALostCameraRefillsTheListsOnTheNextCheckWithoutASelection)
{
    auto registrar = make();
    settle();

    registrar->timerCallback (DataSourceRegistrar::deviceCheckTimer);
    runMessageLoopFor (100);
    EXPECT_EQ (list ("data://video/devicesC").getFirstSelectedIndex(), 0) << "unchanged cameras refill nothing";

    setCameras ({ "Cam Two" });
    registrar->timerCallback (DataSourceRegistrar::deviceCheckTimer);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list ("data://video/devicesA").getNumItems() == 2; }, 5000));

    for (const auto* uri : { "data://video/devicesA", "data://video/devicesB", "data://video/devicesC", "data://video/devicesD" })
    {
        EXPECT_EQ (list (uri).getItemText (1), "Cam Two") << uri;
        EXPECT_EQ (list (uri).getFirstSelectedIndex(), -1) << uri;
    }

    setCameras ({ "Cam Three" });  // same count, another name
    registrar->checkDevices();
    EXPECT_EQ (list ("data://video/devicesB").getItemText (1), "Cam Three");
}

TEST_F (Registrar, PresetSelectionsSendTheirValuesDefaultsOrNothingForCommands)
{
    auto registrar = make();
    settle();
    auto& text = list (DataSourceRegistrar::titlerText);

    text.setSelected (0, true, true);  // "New Preset": a command
    runMessageLoopFor (30);
    EXPECT_TRUE (core.posted.empty());

    text.setSelected (-1, true, true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return core.posted.size() >= 11; }, 2000));
    ASSERT_EQ (core.posted.size(), 11u);

    const std::pair<int, juce::var> defaults[] = {
        { 46, "" }, { 51, "ffffffff" }, { 52, "ff000000" }, { 53, "Arial" }, { 54, 0 }, { 50, 36 },
        { 47, 0.5 }, { 48, 0.0 }, { 49, 1.0 }, { 56, 0.5 }, { 57, 0.5 },
    };

    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ (core.posted[i].getKind(), defaults[i].first) << i;
        EXPECT_EQ (core.posted[i].getTarget(), 10);
        EXPECT_EQ (core.posted[i].getArgument (1).toString(), defaults[i].second.toString()) << i;
        EXPECT_EQ (core.posted[i].getArgument (1).isDouble(), defaults[i].second.isDouble()) << i;
    }

    core.posted.clear();
    auto& image = list (DataSourceRegistrar::titlerImage);
    registrar->storeImagePreset ("/tmp/logo.png", 9, 0.4, 0.8);
    runMessageLoopFor (30);
    EXPECT_EQ (image.getFirstSelectedIndex(), 0) << "nothing selected: New Preset";
    EXPECT_FALSE (image.getItem (0).containsKey ("imagePath"));
    EXPECT_TRUE (core.posted.empty());

    juce::PropertySet preset;
    preset.setValue ("default", "Logo");
    image.addItem (preset, false);
    image.setSelected (3, true, false);
    registrar->storeImagePreset ("/tmp/logo.png", 9, 0.4, 0.8);
    EXPECT_EQ (image.getItemText (3, "imagePath"), "/tmp/logo.png");
    EXPECT_TRUE (image.getItem (3).getBoolValue ("userEditableEntryType", false));

    image.setSelected (3, false, false);
    image.setSelected (3, true, true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return core.posted.size() >= 4; }, 2000));
    EXPECT_EQ (core.posted[0].getKind(), ControlMessage::ImageTitlerPath);
    EXPECT_EQ (core.posted[0].getArgument (1).toString(), "/tmp/logo.png");
    EXPECT_EQ (core.posted[1].getKind(), ControlMessage::ImageTitlerPlacement);
    EXPECT_EQ ((int) core.posted[1].getArgument (1), 9);
    EXPECT_DOUBLE_EQ ((double) core.posted[3].getArgument (1), 0.8);
}

TEST_F (Registrar, PersistentListsComeBackAtTheNextStartAndTheActiveTransitionsStartOnEntryZero)
{
    {
        auto registrar = make();
        list (DataSourceRegistrar::sampler1MixerType).setSelected (2, true, false);
        list (DataSourceRegistrar::mixerAV).setSelected (1, true, false);
        list (DataSourceRegistrar::transitions).setSelected (7, true, false);
        registry.storePersistentStates();
    }

    auto registrar = make();
    EXPECT_EQ (list (DataSourceRegistrar::sampler1MixerType).getFirstSelectedIndex(), 2);
    EXPECT_EQ (list (DataSourceRegistrar::mixerAV).getFirstSelectedIndex(), 1);
    EXPECT_EQ (list (DataSourceRegistrar::transitions).getFirstSelectedIndex(), 0);
    EXPECT_EQ (list (DataSourceRegistrar::fontStyle).getFirstSelectedIndex(), 0);
}

} // namespace
