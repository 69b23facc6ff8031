// The sampler controller as control device of the Sampler family: its 151 controls against
// the table, what they do to the real sampler and its pads, the quad-decks gating, and what
// it publishes, republishes and resets.

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "support/MessageLoop.h"
#include "BankCollection.h"
#include "SkinHost.h"
#include "control/Modifiers.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "tracks/ReferenceKey.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/player/FocusComponent.h"
#include "support/TestTrack.h"
#include "lube/types/ObjectType.h"
#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"
#include "velqa/engine/sampler/SlotTesting.h"
#include "velqa/ui/sampler/SamplePadComponent.h"
#include "velqa/ui/sampler/SamplePlayerComponent.h"
#include "velqa/ui/sampler/StripView.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "vsp/Vsp.h"
#include "velqa/ui/sampler/SamplerComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;
using velqa::SamplerComponent;

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        const auto& a = state.getAddress();
        entries.push_back ({ a.getInstance(), a.getControl(), state.getValue() });
    }

    std::vector<int> controls (std::uint8_t instance) const
    {
        std::vector<int> ids;
        for (const auto& e : entries)
            if (e.instance == instance)
                ids.push_back (e.control);
        return ids;
    }

    struct Entry
    {
        std::uint8_t instance, control;
        ControlValue value;
    };
    std::vector<Entry> entries;
};

struct SamplerControls : zindo::test::GuiTest
{
    SamplerControls()
    {
        declare (velqa::BeatClockEditor::bendValueKey, "Bend Value", settings::PropertyValue (5));
        declare (SamplerComponent::syncLinkKey, "Sync Link", settings::PropertyValue (true));
        declare (SamplerComponent::deckModeKey, "Deck Mode", settings::PropertyValue (1));
        declare (SamplerComponent::playerCEnabledKey, "playerCEnabled", settings::PropertyValue (false));
        declare (SamplerComponent::playerDEnabledKey, "playerDEnabled", settings::PropertyValue (false));

        for (int i = 0; i < 8; ++i)
        {
            players.push_back (std::make_unique<velqa::SamplePlayer> (1, i));
            players.back()->setAudioProcessor (sampler.getSamplePlayer (i));
            pads.push_back (players.back().get());
        }

        if (auto* manager = velqa::MasterDeviceManager::getInstance())
            manager->addDevice (&sampler);

        component = std::make_unique<SamplerComponent> (sampler, pads, 1, &store);
        centre.setHead (component.get());
        centre.registerControls (*component);
        component->attachPadViews();
        centre.addStateChangeListener (&published);
    }

    ~SamplerControls() override
    {
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
        component.reset();

        if (auto* manager = velqa::MasterDeviceManager::getInstance())
            manager->removeDevice (&sampler);

        for (auto& p : players)
            p->setAudioProcessor (nullptr);
    }

    void declare (int key, const char* name, const settings::PropertyValue& value)
    {
        settings::SettingDescriptor d (key);
        d.declareSimple (name, value);
        store.addDescriptor (d);
    }

    bool act (int control, const ControlAction& action)
    {
        return centre.perform (control::ControlCommand (ControlAddress (ControlAddress::sampler, 2, static_cast<std::uint8_t> (control)), action),
                               control::Modifiers());
    }

    ControlValue read (int control) const
    {
        ControlValue v;
        component->getValue (ControlAddress (ControlAddress::sampler, 2, static_cast<std::uint8_t> (control)), v);
        return v;
    }

    settings::SettingsManager store;
    control::ControlCenter centre;
    velqa::SamplerAudioProcessor sampler { velqa::BeatClock::secondSamplerOwner };
    std::vector<std::unique_ptr<velqa::SamplePlayer>> players;
    std::vector<velqa::SamplePlayer*> pads;
    std::unique_ptr<SamplerComponent> component;
    Published published;
};

juce::String kindName (std::int32_t type)
{
    switch (type)
    {
        case ControlValue::triggerType: return "Trigger";
        case ControlValue::logicType: return "Logic";
        case ControlValue::integerType: return "Integer";
        case ControlValue::normalType: return "Normal";
        case ControlValue::polarType: return "Polar";
        case ControlValue::stringType: return "String";
        default: return "?";
    }
}

TEST_F (SamplerControls, TheTableHoldsTheGoldenRowsAndPad3VolumeIsId63OfTheSecondSampler)
{
    const auto golden = juce::File (ZINDO_GOLDENS_DIR).getChildFile ("sampler_controls.golden");
    juce::StringArray expected;
    expected.addLines (golden.loadFileAsString().trimEnd());
    ASSERT_EQ (expected.size(), 151);

    juce::StringArray actual;
    for (int id = 0; id <= 152; ++id)
    {
        control::ControlDescription d;
        if (! component->describe (ControlAddress (ControlAddress::sampler, 2, static_cast<std::uint8_t> (id)), d))
            continue;
        const char* direction = d.direction == 3 ? "InOut" : d.direction == 2 ? "Out" : "In";
        actual.add (juce::String (id) + "|" + d.name + "|" + d.description + "|" + kindName (d.valueType) + "|" + direction + "|"
                    + (d.hidden ? "hidden" : ""));
    }

    for (int i = 0; i < juce::jmax (expected.size(), actual.size()); ++i)
        EXPECT_EQ (actual[i], expected[i]) << i;

    ASSERT_TRUE (act (63, ControlAction (ControlAction::setNormal, ControlValue::makeNormal (0.5))));
    EXPECT_FLOAT_EQ (pads[2]->getVolume(), 0.5f);
    EXPECT_DOUBLE_EQ (read (63).getDouble(), 0.5);
    EXPECT_FLOAT_EQ (pads[0]->getVolume(), 1.0f) << "only pad 3";
}

TEST_F (SamplerControls, PadNumbersModesAndRollsWrapWithANonNegativeRemainder)
{
    EXPECT_EQ (read (10).getInteger(), 1) << "a fresh sampler has pad 1 active";

    const struct
    {
        int control, value, expect;
    } cases[] = {
        { 10, 0, 8 }, { 10, 9, 1 }, { 10, -1, 7 }, { 10, 4, 4 },
        { 31, 4, 1 }, { 31, 0, 3 }, { 31, 2, 2 }, { 31, 1, 1 },
        { 34, 12, 0 }, { 34, -1, 11 }, { 34, 5, 5 },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (act (c.control, ControlAction (ControlAction::setInteger, ControlValue::makeInteger (c.value))));
        EXPECT_EQ (read (c.control).getInteger(), c.expect) << c.control << " set to " << c.value;
    }

    // Mode 4 is TOGGLE (0), 0 HOLD (2), on the pad itself.
    act (31, ControlAction (ControlAction::setInteger, ControlValue::makeInteger (4)));
    EXPECT_EQ (pads[0]->getPlaybackMode(), 0);
    act (31, ControlAction (ControlAction::setInteger, ControlValue::makeInteger (0)));
    EXPECT_EQ (pads[0]->getPlaybackMode(), 2);

    // The active-pad controls follow the active pad: pad 4 here.
    act (10, ControlAction (ControlAction::setInteger, ControlValue::makeInteger (4)));
    act (17, ControlAction (ControlAction::setLogic, ControlValue::makeLogic (true)));
    EXPECT_TRUE (pads[3]->isMuted());
    EXPECT_FALSE (pads[0]->isMuted());
    EXPECT_TRUE (read (32 + 45).getLogic());
    EXPECT_EQ (component->getPadControlId (18, pads[3]), 78);
    EXPECT_EQ (component->getPadControlId (18, nullptr), 18);

    // Pitch bend: -1..1 over the slot's 0..1 parameter.
    act (40, ControlAction (ControlAction::setPolar, ControlValue::makePolar (-0.5)));
    EXPECT_NEAR (read (40).getDouble(), -0.5, 1.0e-6);
    EXPECT_NEAR (sampler.getSamplePlayer (0)->getParameter (velqa::SamplePlayerAudioProcessor::pitchBendParam), 0.25f, 1.0e-6f);
}

TEST_F (SamplerControls, MatchBpmPulsesTheFeedbackControlWhoseReadStaysFalse)
{
    published.entries.clear();
    ASSERT_TRUE (act (8, ControlAction (ControlAction::trigger)));
    ASSERT_FALSE (published.entries.empty());
    EXPECT_EQ (published.entries.back().control, 150);
    EXPECT_EQ (published.entries.back().value.getType(), ControlValue::triggerType);
    EXPECT_FALSE (read (150).getLogic());
}

TEST_F (SamplerControls, InQuadModeWithItsDeckShownTheSamplerSwallowsEveryAction)
{
    // The second sampler's place shows deck D.
    store.setProperty (SamplerComponent::playerDEnabledKey, settings::PropertyValue (true));
    EXPECT_TRUE (act (63, ControlAction (ControlAction::setNormal, ControlValue::makeNormal (0.25))));
    EXPECT_FLOAT_EQ (pads[2]->getVolume(), 1.0f);
    EXPECT_TRUE (act (10, ControlAction (ControlAction::setInteger, ControlValue::makeInteger (3))));
    EXPECT_EQ (component->getActivePadNumber(), 1);

    // Dual decks: the actions reach the table again (the sampler is disabled by the mode change,
    // so it is enabled here as the desk does when it shows it).
    store.setProperty (SamplerComponent::deckModeKey, settings::PropertyValue (0));
    component->setEnabled (true);
    EXPECT_TRUE (act (63, ControlAction (ControlAction::setNormal, ControlValue::makeNormal (0.25))));
    EXPECT_FLOAT_EQ (pads[2]->getVolume(), 0.25f);
}

TEST_F (SamplerControls, RepublishingSkipsInputsAndResettingLeavesTheReadOnlyPadStates)
{
    published.entries.clear();
    component->republishOutputs (false);

    std::vector<int> expected;
    for (int id = 1; id <= 151; ++id)
    {
        control::ControlDescription d;
        if (component->describe (ControlAddress (ControlAddress::sampler, 2, static_cast<std::uint8_t> (id)), d) && d.isOutput())
            expected.push_back (id);
    }
    EXPECT_EQ (expected.size(), 151u - 7u - 9u * 3u) << "seven general and three pad inputs per pad";
    EXPECT_EQ (published.controls (2), expected);

    published.entries.clear();
    component->resetOutputs();
    std::vector<int> reset { 1, 2, 3, 4, 5, 7, 10, 151, 15, 16, 17, 18, 19, 20, 21, 25 };
    for (int n = 0; n < 8; ++n)
        for (int offset : { 0, 1, 2, 3, 4, 5, 6, 10 })
            reset.push_back (30 + 15 * n + offset);
    EXPECT_EQ (published.controls (2), reset);
}

TEST_F (SamplerControls, SyncLinkOffSwitchesSyncOffAndLeavingQuadModeDisablesTheSampler)
{
    ASSERT_TRUE (act (7, ControlAction (ControlAction::setLogic, ControlValue::makeLogic (true))));
    EXPECT_TRUE (sampler.isSyncEnabled());
    EXPECT_TRUE (read (7).getLogic());

    published.entries.clear();
    store.setProperty (SamplerComponent::syncLinkKey, settings::PropertyValue (false));
    EXPECT_FALSE (sampler.isSyncEnabled());
    ASSERT_FALSE (published.controls (2).empty());
    EXPECT_EQ (published.controls (2).back(), 7);
    EXPECT_FALSE (published.entries.back().value.getLogic());

    published.entries.clear();
    store.setProperty (SamplerComponent::syncLinkKey, settings::PropertyValue (true));
    EXPECT_TRUE (published.entries.empty()) << "turned on, nothing is published";

    // Another device that plays can take the role over.
    velqa::SamplerAudioProcessor other { velqa::BeatClock::firstSamplerOwner };
    velqa::MasterDeviceManager::getInstance()->addDevice (&other);
    other.getClock().start (0.0);
    ASSERT_TRUE (act (6, ControlAction (ControlAction::trigger)));
    EXPECT_TRUE (read (151).getLogic());

    published.entries.clear();
    store.setProperty (SamplerComponent::deckModeKey, settings::PropertyValue (0));
    EXPECT_FALSE (component->isEnabled());
    EXPECT_FALSE (sampler.isMaster()) << "the sampler leaving the screen gives the master role up";
    velqa::MasterDeviceManager::getInstance()->removeDevice (&other);
    const auto ids = published.controls (2);
    EXPECT_NE (std::find (ids.begin(), ids.end(), 151), ids.end());
    EXPECT_EQ (ids.size() >= 80u ? std::vector<int> (ids.end() - 8, ids.end()) : std::vector<int>(),
               (std::vector<int> { 135, 136, 137, 138, 139, 140, 141, 145 }))
        << "the outputs reset last";
    control::ControlDescription d;
    component->describe (ControlAddress (ControlAddress::sampler, 2, 63), d);
    EXPECT_FALSE (d.enabled) << "a disabled sampler's controls report disabled";
}

TEST_F (SamplerControls, BecomingMasterPublishesItAndEmptiesTheReferenceKey)
{
    auto* key = tracks::ReferenceKey::getInstance();
    ASSERT_NE (key, nullptr);
    key->setKey ("8A");

    velqa::SamplerAudioProcessor other { velqa::BeatClock::firstSamplerOwner };
    velqa::MasterDeviceManager::getInstance()->addDevice (&other);
    other.becomeMaster();
    key->setKey ("8A");

    published.entries.clear();
    ASSERT_TRUE (act (6, ControlAction (ControlAction::trigger)));
    ASSERT_FALSE (published.entries.empty());
    EXPECT_EQ (published.entries.back().control, 151);
    EXPECT_TRUE (published.entries.back().value.getLogic());
    EXPECT_TRUE (key->getKey().isEmpty());

    key->setKey ("8A");
    published.entries.clear();
    other.becomeMaster();
    ASSERT_FALSE (published.controls (2).empty());
    EXPECT_FALSE (published.entries.back().value.getLogic());
    EXPECT_EQ (key->getKey(), "8A") << "losing the role leaves the key alone";
    velqa::MasterDeviceManager::getInstance()->removeDevice (&other);
}

struct Requests : velqa::SyncRequestSink
{
    bool postSyncRequest (const velqa::SyncRequest& r) override
    {
        posted.push_back (r);
        return true;
    }
    std::vector<velqa::SyncRequest> posted;
};

TEST_F (SamplerControls, TheFirstStartAlignsToThePairedDeckWithoutSyncLinkAndSyncsWithIt)
{
    auto* syncer = velqa::Syncer::getInstance();
    ASSERT_NE (syncer, nullptr);
    Requests requests;
    syncer->setRequestSink (&requests);
    velqa::SamplerBeatClock deckB (velqa::BeatClock::secondSamplerOwner + 1);
    component->setPairedDeckClock ([&] { return static_cast<velqa::BeatClock*> (&deckB); });

    store.setProperty (SamplerComponent::syncLinkKey, settings::PropertyValue (false));
    component->syncOnFirstStart();
    ASSERT_EQ (requests.posted.size(), 1u);
    EXPECT_EQ (requests.posted[0].target, &sampler.getClock());
    EXPECT_EQ (requests.posted[0].reference, &deckB);
    EXPECT_FALSE (sampler.isSyncEnabled());

    store.setProperty (SamplerComponent::syncLinkKey, settings::PropertyValue (true));
    component->syncOnFirstStart();
    EXPECT_TRUE (sampler.isSyncEnabled()) << "with Sync Link the sampler follows the master";

    // The sampler's own clock as reference is no alignment.
    sampler.setSyncEnabled (false);
    store.setProperty (SamplerComponent::syncLinkKey, settings::PropertyValue (false));
    requests.posted.clear();
    component->setPairedDeckClock ([&] { return static_cast<velqa::BeatClock*> (&sampler.getClock()); });
    component->syncOnFirstStart();
    EXPECT_TRUE (requests.posted.empty());
    syncer->setRequestSink (nullptr);
}

TEST_F (SamplerControls, TriggerNewHotBankClampsItsKindAndASecondTriggerCancels)
{
    samplertest::SkinHost skin;
    auto* layout = skin.layout;
    ASSERT_NE (layout, nullptr);
    ASSERT_EQ (skin.load ("<button id='sampleBankSelector2' class='box'/><button id='saveButton2' class='box'/>"), maquillage::skinBuilt);
    zindo::test::runMessageLoopFor (100);
    auto* selector = dynamic_cast<maquillage::StylableImageButtonComponent*> (layout->getComponentById ("sampleBankSelector2")->getChild (0));
    ASSERT_NE (selector, nullptr);

    samplertest::BankCollection banks;
    auto* model = component->getBankBoxModel();
    ASSERT_NE (model, nullptr);
    model->setCollection (banks.collection);

    // The selector tells the bank model asynchronously.
    const auto hot = [this] (int kind) { act (14, ControlAction (ControlAction::setInteger, ControlValue::makeInteger (kind))); };
    const auto settles = [] (const std::function<bool()>& done) { return zindo::test::runMessageLoopUntil (done, 5000); };
    hot (5);
    EXPECT_EQ (selector->getSelectedId(), velqa::BankBoxModel::newHotChromaticBankId);
    EXPECT_TRUE (settles ([&] { return component->getHotStartMode() == 5; }));
    hot (-3);
    EXPECT_EQ (selector->getSelectedId(), velqa::BankBoxModel::newHotSlicingBankId);
    EXPECT_TRUE (settles ([&] { return component->getHotStartMode() == 1; }));

    // With changes listed, the same again selects "Cancel changes": the bank reloads unchanged.
    model->showSaveButton (true);
    model->rebuildList (false);
    ASSERT_TRUE (selector->hasItem (velqa::BankBoxModel::cancelChangesId));
    hot (-3);
    EXPECT_EQ (selector->getSelectedId(), velqa::BankBoxModel::cancelChangesId) << "the same again cancels";
    EXPECT_TRUE (settles ([&] { return ! model->hasUnsavedChanges(); }));
    EXPECT_EQ (selector->getSelectedId(), velqa::BankBoxModel::newHotSlicingBankId);

    act (13, ControlAction (ControlAction::trigger));
    EXPECT_EQ (selector->getSelectedId(), velqa::BankBoxModel::newSampleBankId);
    EXPECT_TRUE (settles ([&] { return component->getHotStartMode() == 0; }));

    // Leaving quad decks mode selects "New Sample Bank", or cancels the changes when it is selected.
    model->showSaveButton (true);
    model->rebuildList (false);
    store.setProperty (SamplerComponent::deckModeKey, settings::PropertyValue (0));
    EXPECT_EQ (selector->getSelectedId(), velqa::BankBoxModel::cancelChangesId);
    EXPECT_TRUE (settles ([&] { return ! model->hasUnsavedChanges(); }));
    EXPECT_EQ (selector->getSelectedId(), velqa::BankBoxModel::newSampleBankId);
    model->setCollection (nullptr);
}

TEST_F (SamplerControls, TheGroupedHotStartAsksForwardThenBackwardUntilAPadRefuses)
{
    const struct
    {
        const char* name;
        std::vector<int> answers; // by pad position
        bool result, over;
        const char* asked;
    } cases[] = {
        { "every pad answers 2", { 2, 2, 2, 2, 2, 2, 2, 2 }, true, false, "3:0 4:1 5:2 6:3 7:4 8:5 2:-1 1:-2" },
        { "pad 5 refuses", { 2, 2, 2, 2, 0, 2, 2, 2 }, false, false, "3:0 4:1 5:2" },
        { "pad 1 answers 1", { 1, 2, 2, 2, 2, 2, 2, 2 }, true, true, "3:0 4:1 5:2 6:3 7:4 8:5 2:-1 1:-2" },
        { "the pressed pad's 1 does not count", { 2, 2, 1, 2, 2, 2, 2, 2 }, true, false, "3:0 4:1 5:2 6:3 7:4 8:5 2:-1 1:-2" },
        { "the pressed pad refuses", { 2, 2, 0, 2, 2, 2, 2, 2 }, false, false, "3:0" },
    };

    component->setHotStartMode (5);

    for (const auto& c : cases)
    {
        juce::StringArray asked;
        component->setHotStartAsker ([&] (velqa::SamplePlayer& pad, int offset, int mode)
        {
            EXPECT_EQ (mode, 5);
            const int number = component->getPadNumber (&pad);
            asked.add (juce::String (number) + ":" + juce::String (offset));
            return c.answers[static_cast<std::size_t> (number - 1)];
        });

        for (auto* pad : pads)
            pad->setCaptureMode (0);

        bool over = true;
        EXPECT_EQ (component->prepareHotStart (pads[2], over), c.result) << c.name;
        EXPECT_EQ (over, c.over) << c.name;
        EXPECT_EQ (asked.joinIntoString (" "), c.asked) << c.name;
        if (c.result && ! c.over)
            EXPECT_EQ (pads[7]->getCaptureMode(), 5) << c.name << ": every pad keeps the mode pending";
    }

    // A sampler passed over by the master choice starts no hot bank and leaves the flag alone.
    sampler.setSecondary (true);
    bool over = true;
    EXPECT_FALSE (component->prepareHotStart (pads[2], over));
    EXPECT_TRUE (over);
    sampler.setSecondary (false);
}

// The pad views of the second sampler over the fixture's pads, in a skin with the pads' roll
// selectors.
struct PadViews : SamplerControls
{
    std::unique_ptr<velqa::SamplePlayerComponent> view (int position)
    {
        auto made = std::make_unique<velqa::SamplePlayerComponent> (*pads[(size_t) position], juce::Colours::orange, 0x20, position);
        made->attachTo (component.get());
        return made;
    }

    juce::StringArray scriptsSince (int first) const
    {
        const auto& all = skin.layout->getExecutedScripts();
        juce::StringArray out;
        for (int i = first; i < all.size(); ++i)
            out.add (all[i]);
        return out;
    }

    // The values published under the pad's own control id.
    std::vector<ControlValue> publishedAs (int control) const
    {
        std::vector<ControlValue> out;
        for (const auto& e : published.entries)
            if (e.instance == 2 && e.control == control)
                out.push_back (e.value);
        return out;
    }

    samplertest::SkinHost skin;
};

TEST_F (PadViews, TriggerModeDisablesTheRollSelectorAndFullHidesTheRollDisplay)
{
    auto third = view (2), fifth = view (4);
    ASSERT_EQ (skin.load ("<button id='S2P3-RollFqcy' class='box'/><button id='S2P5-RollFqcy' class='box'/>"), maquillage::skinBuilt);
    zindo::test::runMessageLoopFor (50);
    third->layoutLoaded();
    fifth->layoutLoaded();
    ASSERT_NE (third->getRollSelector(), nullptr);
    ASSERT_NE (fifth->getRollSelector(), nullptr);
    EXPECT_EQ (third->getRollSelector()->findItem (12)->text, "Full");
    EXPECT_EQ (third->getRollSelector()->getTooltip(), "Pad Rolling Frequency");

    // TRIGGER on pad 3: the selector goes grey, its wrapper hides, Rolling Frequency is -1.
    const int before = skin.layout->getExecutedScripts().size();
    published.entries.clear();
    third->playbackModeChanged (pads[2], 1);
    EXPECT_FALSE (third->getRollSelector()->isEnabled());
    EXPECT_TRUE (scriptsSince (before).contains ("changeRollWrapperFqcyVisibility(2, 3, false);"));
    const auto rolls = publishedAs (SamplerComponent::firstPadBase + 15 * 2 + SamplerComponent::offsetRoll);
    ASSERT_FALSE (rolls.empty());
    EXPECT_EQ (rolls.back().getInteger(), -1);
    EXPECT_EQ (publishedAs (SamplerComponent::firstPadBase + 15 * 2 + SamplerComponent::offsetMode).back().getInteger(), 2);

    // "Full" on pad 5 after "1/4": roll frequency 11 and the roll display hidden.
    fifth->getRollSelector()->setSelectedId (4);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pads[4]->getRollingFrequency() == 3; }, 5000));
    const int beforeFull = skin.layout->getExecutedScripts().size();
    fifth->getRollSelector()->setSelectedId (12);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pads[4]->getRollingFrequency() == 11; }, 5000));
    EXPECT_TRUE (scriptsSince (beforeFull).contains ("changeRollFqcyVisibility(2, 5, false);"));
}

TEST_F (PadViews, MutePublishesOnlyWhenTheSkinShowedTheOtherState)
{
    auto first = view (0);
    ASSERT_EQ (skin.load ({}), maquillage::skinBuilt);
    const int muteId = SamplerComponent::firstPadBase + SamplerComponent::offsetMute;

    // The skin answers nothing but "true" as true: its mute element counts as not lit.
    int before = skin.layout->getExecutedScripts().size();
    published.entries.clear();
    first->muteChanged (pads[0], true);
    EXPECT_EQ (scriptsSince (before).joinIntoString ("|"), "isComponentActive('S2P1-Mute');|changeMuteVisibility(2, 1,true);");
    ASSERT_EQ (publishedAs (muteId).size(), 1u);
    EXPECT_TRUE (publishedAs (muteId)[0].getLogic());

    before = skin.layout->getExecutedScripts().size();
    published.entries.clear();
    first->muteChanged (pads[0], false);
    EXPECT_EQ (scriptsSince (before).joinIntoString ("|"), "isComponentActive('S2P1-Mute');");
    EXPECT_TRUE (publishedAs (muteId).empty());
}

TEST_F (PadViews, NeedleSearchIsPublishedOncePerStepOfThePosition)
{
    auto second = view (1);
    const int needleId = SamplerComponent::firstPadBase + 15 + SamplerComponent::offsetNeedleSearch;
    published.entries.clear();

    for (double ratio : { 0.5, 0.503, 0.505, 0.505 })
        second->publishNeedle (ratio);

    const auto needles = publishedAs (needleId);
    ASSERT_EQ (needles.size(), 2u) << "64, 64.4 and 64.6 round to 64, 64 and 65";
    EXPECT_DOUBLE_EQ (needles[0].getDouble(), 0.5);
    EXPECT_DOUBLE_EQ (needles[1].getDouble(), 0.505);

    // Detached, a pad publishes nothing.
    second->attachTo (nullptr);
    published.entries.clear();
    second->publishNeedle (0.9);
    EXPECT_TRUE (published.entries.empty());
}

TEST_F (PadViews, ThreePlayModeClicksComeBackToTheFirstMode)
{
    auto first = view (0);
    EXPECT_EQ (&first->getPadComponent().getSamplePlayer(), pads[0]);
    EXPECT_EQ (first->getPadComponent().getPadView(), first.get());
    const int start = pads[0]->getPlaybackMode();
    for (int i = 0; i < 3; ++i)
    {
        first->getPlayModeButton().triggerClick();
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pads[0]->getPlaybackMode() == (start + i + 1) % 3; }, 5000)) << i;
        first->playbackModeChanged (pads[0], pads[0]->getPlaybackMode());
    }
    EXPECT_EQ (first->getPlayModeState(), start);
}

// The pads of the second sampler, their drops reaching the fixture's pads, filled and emptied
// in place (no audio engine runs here).
struct Pads : SamplerControls
{
    Pads()
    {
        saved = velqa::SamplePadComponent::services();
        auto& services = velqa::SamplePadComponent::services();
        services.findPad = [this] (int sampler, int pad) { return sampler == 1 && pad >= 0 && pad < 8 ? pads[(size_t) pad] : nullptr; };
        services.load = [] (velqa::SamplePlayer& p, const core::Ref<tracks::Track>& t) { p.replaceLoadedTrack (t); return true; };
        services.unload = [] (velqa::SamplePlayer& p) { p.replaceLoadedTrack (nullptr); };
        for (int i = 0; i < 8; ++i)
            padViews.push_back (std::make_unique<velqa::SamplePadComponent> (*pads[(size_t) i], juce::Colours::orange, i, nullptr));
    }

    ~Pads() override
    {
        padViews.clear();
        for (auto* p : pads)
            p->replaceLoadedTrack (nullptr);
        velqa::SamplePadComponent::services() = saved;
    }

    juce::String held() const
    {
        juce::StringArray out;
        for (auto* p : pads)
            out.add (p->getLoadedTrack() != nullptr ? juce::String ((int) p->getLoadedTrack()->getId().getValue()) : "-");
        return out.joinIntoString (" ");
    }

    velqa::SamplePadComponent::Services saved;
    std::vector<std::unique_ptr<velqa::SamplePadComponent>> padViews;
};

TEST_F (Pads, DragDescriptionsNameAnotherPadOnlyWhenTheyParse)
{
    auto& third = *padViews[2];
    EXPECT_EQ (third.getDragDescription(), "S2P2");
    EXPECT_FALSE (third.isInterestedInDrop ("S2P2")) << "its own description";
    EXPECT_TRUE (third.isInterestedInDrop ("S2P5"));
    EXPECT_TRUE (third.isInterestedInDrop ("S1P2"));
    for (const char* bad : { "S2P22", "S2X2", "SxP2", "", "P2S2" })
        EXPECT_FALSE (third.isInterestedInDrop (bad)) << bad;

    // A pad the desk does not have is not touched.
    pads[2]->replaceLoadedTrack (new zindo::test::TestTrack (7));
    third.handleDrop ("S1P4", false);
    EXPECT_EQ (held(), "- - 7 - - - - -");
}

TEST_F (Pads, DropsMoveSwapAndCopyBetweenPads)
{
    struct Case
    {
        const char* before;
        int target;
        const char* source;
        bool ctrl;
        const char* after;
    } cases[] = {
        { "7 - - - - - - -", 1, "S2P0", false, "- 7 - - - - - -" },   // a loaded pad onto an empty one moves
        { "7 8 - - - - - -", 1, "S2P0", false, "8 7 - - - - - -" },   // two loaded pads swap
        { "7 - - - - - - -", 0, "S2P1", true, "- - - - - - - -" },    // Ctrl with an empty source empties
        { "- - - - - - - -", 0, "S2P1", false, "- - - - - - - -" },   // nothing on either side
        { "7 - - - - - - -", 0, "S2P0", false, "7 - - - - - - -" },   // onto itself
    };

    for (const auto& c : cases)
    {
        const auto before = juce::StringArray::fromTokens (c.before, " ", "");
        for (int i = 0; i < 8; ++i)
            pads[(size_t) i]->replaceLoadedTrack (before[i] == "-" ? nullptr : new zindo::test::TestTrack ((std::uint64_t) before[i].getIntValue()));

        padViews[(size_t) c.target]->handleDrop (c.source, c.ctrl);
        EXPECT_EQ (held(), c.after) << c.before << " " << c.source << " onto " << c.target;
    }
}

// Dropped file texts are outside input: only absolute paths of existing regular files are
// handed on, each as it is written, whatever characters it holds.
TEST (PadFileDrops, OnlyAbsolutePathsOfExistingRegularFilesReachTheImport)
{
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto kick = folder.getChildFile ("kick.wav"), odd = folder.getChildFile ("a;b $(x) `y`.wav");
    ASSERT_TRUE (kick.replaceWithText ("RIFF"));
    ASSERT_TRUE (odd.replaceWithText ("RIFF"));
    const auto k = kick.getFullPathName(), o = odd.getFullPathName();
    // A name that holds the separator, beside a file named as its first half.
    const auto piped = folder.getChildFile ("left|right.wav"), half = folder.getChildFile ("left");
    ASSERT_TRUE (piped.replaceWithText ("RIFF"));
    const auto p = piped.getFullPathName();

    const struct
    {
        juce::String text, expected;
    } cases[] = {
        { k, k },
        { k + "|" + o, k + "|" + o },
        { "kick.wav|" + k, k },                                  // relative
        { folder.getChildFile ("gone.wav").getFullPathName(), "" }, // missing
        { folder.getFullPathName(), "" },                         // a folder
        { "||" + k + "|", k },
        { "", "" },
        { p, p },
        { k + "|" + p + "|" + o, k + "|" + p + "|" + o },
        { p + "|" + folder.getChildFile ("gone.wav").getFullPathName(), p },
    };
    for (const auto& c : cases)
        EXPECT_EQ (velqa::SamplePadComponent::droppedFilePaths (c.text).joinIntoString ("|"), c.expected) << c.text;
    // The shortest run that names a file is taken: with "left" there too, the text is ambiguous.
    ASSERT_TRUE (half.replaceWithText ("RIFF"));
    EXPECT_EQ (velqa::SamplePadComponent::droppedFilePaths (half.getFullPathName() + "|" + k).joinIntoString ("\n"),
               half.getFullPathName() + "\n" + k);

    folder.deleteRecursively();
}

TEST_F (Pads, TheMenuGreysTheTickedPitchModeAndTheUnsyncedNone)
{
    auto& pad = *padViews[0];
    const auto stateOf = [&] (const juce::String& text) {
        const auto menu = pad.createMenu();
        juce::PopupMenu::MenuItemIterator items (menu);
        while (items.next())
            if (items.getItem().text == text)
                return juce::String (items.getItem().isEnabled ? "enabled" : "grey") + (items.getItem().isTicked ? " ticked" : "");
        return juce::String ("missing");
    };

    pads[0]->setSynced (false);
    EXPECT_EQ (stateOf ("None (disabled)"), "grey ticked");
    EXPECT_EQ (stateOf ("Master Tempo"), "enabled");
    EXPECT_EQ (stateOf ("Unload Sample"), "enabled");
    EXPECT_EQ (stateOf ("Rename"), "enabled");
    EXPECT_EQ (stateOf ("Save to disk"), "missing") << "only for a recorded sample without a file";

    pad.menuChosen (velqa::SamplePadComponent::masterTempoItem);
    EXPECT_TRUE (pads[0]->isSynced());
    EXPECT_EQ (pads[0]->getWarpMode(), 1);
    EXPECT_EQ (stateOf ("Master Tempo"), "grey ticked");
    EXPECT_EQ (stateOf ("None (disabled)"), "enabled");

    pad.menuChosen (velqa::SamplePadComponent::firstRollItem + 4);
    EXPECT_EQ (pads[0]->getRollingFrequency(), 4);
}

TEST_F (Pads, EscapeInTheNameEditorKeepsTheTitleAndReturnRenamesTheTrack)
{
    auto& pad = *padViews[1];
    core::Ref<tracks::Track> track (new zindo::test::TestTrack (3));
    pads[1]->replaceLoadedTrack (track);
    pad.setTitle ("Kick");

    pad.startNameEdition();
    EXPECT_EQ (pad.getNameEditor().getText(), "Kick");
    pad.getNameEditor().setText ("Snare");
    pad.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (pad.getTitle().getButtonText(), "Kick");
    EXPECT_TRUE (track->getValue (tracks::TrackPropertyIds::name).isUndefined());

    pad.startNameEdition();
    pad.getNameEditor().setText ("Snare");
    pad.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (track->getValue (tracks::TrackPropertyIds::name).toString(), "Snare");
    EXPECT_EQ (pad.getTitle().getButtonText(), "Snare");

    // A name longer than the title is whole in its tooltip.
    pad.setTitle ("Snare Roll Long Build-Up 128");
    EXPECT_EQ (pad.getTitle().getTooltip(), "Snare Roll Long Build-Up 128");
}

TEST_F (Pads, TheDropItemControlReachesThePadAndTheActivePadFollowsTheSampler)
{
    std::vector<std::unique_ptr<velqa::SamplePlayerComponent>> views;
    std::vector<velqa::SamplePlayerComponent*> attached;
    for (int i = 0; i < 8; ++i)
    {
        views.push_back (std::make_unique<velqa::SamplePlayerComponent> (*pads[(size_t) i], juce::Colours::orange, 0x20, i));
        attached.push_back (views.back().get());
    }
    component->attachPadViews (attached);

    component->setActivePad (3);
    EXPECT_TRUE (views[3]->isActive());
    EXPECT_FALSE (views[0]->isActive());

    // "Pad2DropItem" with the first pad's description moves its sample to pad 2.
    pads[0]->replaceLoadedTrack (new zindo::test::TestTrack (9));
    const int dropItem = SamplerComponent::firstPadBase + 15 + SamplerComponent::offsetDropItem;
    act (dropItem, ControlAction (ControlAction::setString, ControlValue::makeString ("S2P0")));
    EXPECT_EQ (held(), "- 9 - - - - - -");

    component->attachPadViews ({});
}

TEST_F (Pads, TheStripShowsNoPeaksForAnEmptySampleAndVeilsAMutedPad)
{
    auto& strip = padViews[0]->getStrip();
    padViews[0]->setBounds (0, 0, 120, 60);
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 120, 60));
    strip.sampleChanged (pads[0]);
    EXPECT_FALSE (strip.isPeakLineShown()) << "a sample of length 0";
    EXPECT_FALSE (strip.isPlayHeadShown());

    const auto centreAlpha = [&] { return strip.createComponentSnapshot (strip.getLocalBounds()).getPixelAt (60, 30).getAlpha(); };
    EXPECT_EQ (centreAlpha(), 0);
    strip.muteChanged (pads[0], true);
    EXPECT_NEAR (centreAlpha(), 128, 2) << "50 % black";
    strip.muteChanged (pads[0], false);
    EXPECT_EQ (centreAlpha(), 0);

    // Analysis progress: the three-pixel bar over a shorter waveform, gone at the end.
    strip.analysisProgress (40.0);
    EXPECT_TRUE (strip.getLoadingBar().isVisible());
    EXPECT_EQ (strip.getLoadingBar().getBounds(), juce::Rectangle<int> (0, 0, 120, 3));
    EXPECT_EQ (strip.getTimeLinePlayer().getBounds(), juce::Rectangle<int> (0, 3, 120, 57));
    EXPECT_DOUBLE_EQ (strip.getLoadingBar().getProgress(), 0.4);
    strip.analysisFinished();
    EXPECT_FALSE (strip.getLoadingBar().isVisible());
    EXPECT_EQ (strip.getTimeLinePlayer().getBounds(), juce::Rectangle<int> (0, 0, 120, 60));
}

TEST_F (Pads, ArtworkOnlyOnTheFirstFourPadsAndTheLoopOnlyWhilePlaying)
{
    for (int pad = 1; pad <= 8; ++pad)
    {
        EXPECT_EQ (velqa::ArtworkTimeLine::mayShowArtwork (pad, 1, false), pad <= 4) << pad;
        EXPECT_FALSE (velqa::ArtworkTimeLine::mayShowArtwork (pad, 1, true)) << "a sample recorded in memory";
        EXPECT_FALSE (velqa::ArtworkTimeLine::mayShowArtwork (pad, 0, false)) << "not an audio track";
    }

    velqa::Loop engaged;
    engaged.set (1000.0, 500.0);
    engaged.setActive (true);
    velqa::Loop idle = engaged;
    idle.setActive (false);
    const struct
    {
        const velqa::Loop* loop;
        int state;
        bool loaded, shown;
    } cases[] = { { &engaged, 0, true, true }, { &engaged, 2, true, true }, { &engaged, 1, true, false },
                  { &idle, 0, true, false }, { &engaged, 0, false, false } };
    auto& marker = padViews[0]->getStrip().getLoopLayer();
    for (const auto& c : cases)
    {
        marker.update (*c.loop, c.state, c.loaded);
        EXPECT_EQ (marker.isShowingLoop(), c.shown) << c.state << " " << c.loaded;
    }
}

// The artwork of an audio track fills the strip of the first four pads, and a picture that
// arrives later (a collection track's retrieval) replaces it.
TEST_F (Pads, TheFirstFourPadsShowTheirTracksArtworkAndFollowItsChanges)
{
    const auto artworkOf = [] (juce::Colour colour) {
        juce::Image picture (juce::Image::RGB, 8, 8, false);
        picture.clear (picture.getBounds(), colour);
        return lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                            core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (picture)));
    };
    const auto audioTrack = [&] (std::uint64_t id, juce::Colour colour) {
        core::Ref<tracks::Track> track (new zindo::test::TestTrack (id));
        track->setValue (tracks::TrackPropertyIds::mediaType, lube::Value (1));
        track->setValue (tracks::TrackPropertyIds::artwork, artworkOf (colour));
        return track;
    };
    const auto centre = [&] (int pad) {
        auto& strip = padViews[(size_t) pad]->getStrip();
        return strip.createComponentSnapshot (strip.getLocalBounds()).getPixelAt (60, 30);
    };

    for (int pad : { 0, 4 })
    {
        padViews[(size_t) pad]->setBounds (0, 0, 120, 60);
        pads[(size_t) pad]->replaceLoadedTrack (audioTrack ((std::uint64_t) pad + 1, juce::Colours::red));
        padViews[(size_t) pad]->getStrip().sampleChanged (pads[(size_t) pad]);
    }

    auto& first = padViews[0]->getStrip().getArtworkLayer();
    EXPECT_TRUE (first.isShown());
    EXPECT_EQ (centre (0), juce::Colours::red);
    EXPECT_FALSE (padViews[4]->getStrip().getArtworkLayer().isShown()) << "pad 5";
    EXPECT_EQ (centre (4).getAlpha(), 0);

    pads[0]->getLoadedTrack()->setValue (tracks::TrackPropertyIds::artwork, artworkOf (juce::Colours::blue));
    EXPECT_EQ (centre (0), juce::Colours::blue) << "the picture that arrives later";
    pads[0]->getLoadedTrack()->setValue (tracks::TrackPropertyIds::artwork, lube::Value());
    EXPECT_FALSE (first.isShown());

    // A track of another media type, and an emptied pad, show none; the old track is let go.
    core::Ref<tracks::Track> old = pads[0]->getLoadedTrack();
    auto video = audioTrack (9, juce::Colours::red);
    video->setValue (tracks::TrackPropertyIds::mediaType, lube::Value (2));
    pads[0]->replaceLoadedTrack (video);
    padViews[0]->getStrip().sampleChanged (pads[0]);
    EXPECT_FALSE (first.isShown());
    old->setValue (tracks::TrackPropertyIds::artwork, artworkOf (juce::Colours::green));
    EXPECT_FALSE (first.isShown()) << "no longer the pad's track";
    pads[0]->replaceLoadedTrack (nullptr);
    padViews[0]->getStrip().sampleChanged (pads[0]);
    EXPECT_FALSE (first.isShown());
}

// A pad played by its processor keeps its sample: its title starts no drag, and drops onto it
// or from it do nothing, where the same pad stopped takes them.
TEST_F (Pads, APlayingPadStartsNoDragAndTakesNoDrop)
{
    auto* processor = sampler.getSamplePlayer (0);
    processor->setMediaSource (slottest::makeSource (slottest::level (0.1f, 441000), 120.0f));
    processor->processIdle();
    processor->reset();
    processor->setSync (false);
    processor->setLoopingWanted (true);
    processor->prepareToPlay (44100.0, 512);
    const auto run = [&] (float state) {
        processor->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, state);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
            processor->processBlock (block, midi);
    };

    pads[0]->replaceLoadedTrack (new zindo::test::TestTrack (7));
    pads[1]->replaceLoadedTrack (new zindo::test::TestTrack (8));
    run (0.0f);
    ASSERT_TRUE (pads[0]->isPlaying());
    EXPECT_FALSE (padViews[0]->getTitle().mayStartDrag()) << "the title's drag asks this first";
    padViews[0]->handleDrop ("S2P1", false);
    EXPECT_EQ (held(), "7 8 - - - - - -") << "a drop onto the playing pad";
    padViews[1]->handleDrop ("S2P0", false);
    EXPECT_EQ (held(), "7 8 - - - - - -") << "a drop from the playing pad";
    padViews[0]->handleDrop ("S2P1", true);
    EXPECT_EQ (held(), "7 8 - - - - - -") << "a Ctrl-drop onto the playing pad";

    run (0.5f);
    ASSERT_FALSE (pads[0]->isPlaying());
    EXPECT_TRUE (padViews[0]->getTitle().mayStartDrag());
    padViews[0]->handleDrop ("S2P1", false);
    EXPECT_EQ (held(), "8 7 - - - - - -") << "the stopped pad swaps";

    processor->releaseResources();
}

TEST_F (Pads, ThePeakLineTakesTheResultsLeftAndRightRowsAndNothingFromAResultWithoutGrain)
{
    vsp::initialise(); // the peak buffers live on the vector back end, as in the program
    auto& strip = padViews[0]->getStrip();
    core::Ref<tracks_db::AnalysisResult> result (new tracks_db::AnalysisResult());
    std::vector<std::uint8_t> rows[5];
    const std::uint8_t* channels[5];
    for (int c = 0; c < 5; ++c)
    {
        rows[c].assign (40, static_cast<std::uint8_t> (10 * (c + 1)));
        channels[c] = rows[c].data();
    }
    result->setPeaks (channels, 40, 5.0);
    strip.rebuildPeaks (result.get());
    ASSERT_NE (strip.getPeakLine().getPeakBuffer(), nullptr);
    EXPECT_EQ (strip.getPeakLine().getPeakBuffer()->getNumSamples(), 40);
    EXPECT_EQ (strip.getPeakLine().getPeakBuffer()->getChannel (1)[39], 20);

    core::Ref<tracks_db::AnalysisResult> empty (new tracks_db::AnalysisResult());
    strip.rebuildPeaks (empty.get());
    EXPECT_EQ (strip.getPeakLine().getPeakBuffer(), nullptr) << "no peaks";
}

TEST_F (Pads, PeakSectionsOfOutsideAnalysisFilesNeverDivideByZero)
{
    const auto section = velqa::StripView::peakSection (5.0, 44100.0, 1000.0, 500.0);
    ASSERT_TRUE (section.has_value());
    EXPECT_EQ (section->first, 200);
    EXPECT_EQ (section->count, 100) << "22050 samples over periods of 221, rounded up";

    for (const auto& [period, rate] : { std::pair { 0.0, 44100.0 }, std::pair { 5.0, 0.0 }, std::pair { -5.0, 44100.0 },
                                        std::pair { std::nan (""), 44100.0 }, std::pair { 0.001, 100.0 } })
        EXPECT_FALSE (velqa::StripView::peakSection (period, rate, 0.0, 500.0).has_value()) << period << " " << rate;
}

} // namespace
