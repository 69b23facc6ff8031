// A sampler's beat clock editor and control strip: typed and stepped tempi, bends that return
// to the base tempo, the colour against the master, the bank list browsed for controllers and
// the clock's control states.

#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Controlled.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "BankCollection.h"
#include "SkinHost.h"
#include "tracks-db/RepositorySchemes.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/ui/sampler/SamplerControlComponent.h"
#include "velqa/ui/veridorozor/SyncMeter.h"

#include <gtest/gtest.h>

namespace
{

using velqa::BankBoxModel;

struct SamplerViews : zindo::test::GuiTest
{
    SamplerViews()
    {
        settings::SettingDescriptor bend (velqa::BeatClockEditor::bendValueKey);
        bend.declareSimple ("Bend Value", settings::PropertyValue (5));
        store.addDescriptor (bend);
    }

    ~SamplerViews() override
    {
        if (auto* manager = velqa::MasterDeviceManager::getInstance())
            manager->getMasterClockObject()->setClock (nullptr);
    }

    settings::SettingsManager store;
    velqa::SamplerAudioProcessor first { velqa::BeatClock::firstSamplerOwner };
    velqa::SamplerAudioProcessor second { velqa::BeatClock::secondSamplerOwner };
};

TEST_F (SamplerViews, TypedTempiAreKeptWithinTheirRangeAndTwoDecimals)
{
    velqa::BeatClockEditor editor (first, 0, &store);
    auto& label = editor.getLabel();
    EXPECT_EQ (label.getName(), "bpmDisplay");
    EXPECT_EQ (label.getText(), "120.00");

    const struct
    {
        const char* typed;
        const char* shown;
        double tempo;
    } cases[] = { { "1200", "999.00", 999.0 }, { "-5", "0.00", 0.0 }, { "not a number", "0.00", 0.0 }, { "120", "120.00", 120.0 },
                  { "120.004", "120.00", 120.0 } };

    for (const auto& c : cases)
    {
        label.setText (c.typed, juce::sendNotificationSync);
        EXPECT_EQ (label.getText(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ (editor.getClock().getBpm (false), c.tempo) << c.typed;
    }
}

TEST_F (SamplerViews, BendsReturnToTheBaseTempoWhichStepsLeaveAlone)
{
    velqa::BeatClockEditor editor (first, 0, &store);
    editor.setTempo (120.0, false);

    editor.bendUp();
    EXPECT_EQ (editor.getLabel().getText(), "126.00") << "5 % of 120";
    EXPECT_EQ (editor.getBendDirection(), 1);
    editor.endBend();
    EXPECT_EQ (editor.getLabel().getText(), "120.00");
    EXPECT_EQ (editor.getBendDirection(), 0);

    editor.tempoUp();
    EXPECT_EQ (editor.getStepDirection(), 1);
    EXPECT_EQ (editor.getLabel().getText(), "121.00");
    editor.endTempoStep();
    EXPECT_EQ (editor.getStepDirection(), 0);
    EXPECT_DOUBLE_EQ (editor.getClock().getBpm (true), 120.0) << "a step keeps the base";

    editor.bendDown();
    EXPECT_EQ (editor.getLabel().getText(), "115.00");
    editor.endBend();
    EXPECT_EQ (editor.getLabel().getText(), "120.00");
}

TEST_F (SamplerViews, TheTempoIsGreyWhereItMeetsTheMasterElseTheSamplersColour)
{
    velqa::SamplerBeatClock masterClock (velqa::BeatClock::secondSamplerOwner);
    masterClock.setTempo (120.0, false);
    auto* manager = velqa::MasterDeviceManager::getInstance();
    ASSERT_NE (manager, nullptr);
    manager->getMasterClockObject()->setClock (&masterClock);

    velqa::BeatClockEditor one (first, 0, &store), two (second, 1, &store);
    const auto colour = [] (velqa::BeatClockEditor& e) { return e.getLabel().findColour (juce::Label::textColourId); };

    one.setTempo (120.004, false);
    EXPECT_EQ (colour (one), juce::Colour (0xffcccccc));
    one.setTempo (121.0, false);
    EXPECT_EQ (colour (one), juce::Colour (0xfff0c830));
    two.setTempo (119.0, false);
    EXPECT_EQ (colour (two), juce::Colour (0xfff04630));
}

//==============================================================================
/** The sampler controller's controls as far as the strip publishes them: family Sampler (7). */
struct SamplerControls : control::Controlled
{
    SamplerControls() { setOwnerInfo (7, 1, "Sampler"); }
    int getNumControls() const override { return 5; }
    bool getControlDescription (int i, control::ControlDescription& d) const override
    {
        return describe (control::ControlAddress (7, 1, static_cast<std::uint8_t> (i + 1)), d);
    }
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    control::Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const control::ControlAddress& a, control::ControlDescription& d) const override
    {
        if (a.getFamily() != 7 || a.getInstance() != 1)
            return false;
        d.address = a;
        d.enabled = true;
        d.direction = control::ControlDescription::output;
        d.valueType = control::ControlValue::logicType;
        return true;
    }
    bool getValue (const control::ControlAddress& a, control::ControlValue& v) const override
    {
        control::ControlDescription d;
        v = control::ControlValue::makeLogic (false);
        return describe (a, d);
    }
};

struct States : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        log.add (juce::String (state.getAddress().getControl()) + "=" + (state.getValue().getLogic() ? "1" : "0"));
    }
    juce::StringArray log;
};

TEST_F (SamplerViews, TheStripPublishesTheClockStatesForItsOwner)
{
    control::ControlCenter centre;
    SamplerControls controls;
    centre.setHead (&controls);
    centre.registerControls (controls);
    States states;
    centre.addStateChangeListener (&states);

    velqa::SamplerControlComponent strip (first, 0, &store);
    strip.setOwner (&controls);
    EXPECT_EQ (strip.getDeviceBits(), 16);
    EXPECT_EQ (strip.getSyncMeter().getName(), "syncMeterSampler1");
    EXPECT_EQ (strip.getSyncMeter().getIdentifier (0), 16);

    strip.getBeatClockEditor().bendUp();
    EXPECT_EQ (states.log, juce::StringArray ({ "5=0", "4=1" })) << "bend down first, then bend up";
    states.log.clear();
    strip.getBeatClockEditor().endBend();
    EXPECT_EQ (states.log, juce::StringArray ({ "5=0", "4=0" }));

    states.log.clear();
    first.getClock().start (0.0);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return states.log.contains ("1=1"); }, 2000));
    first.getClock().stop();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return states.log.contains ("1=0"); }, 2000));

    centre.removeStateChangeListener (&states);
    centre.setHead (nullptr);
}

TEST_F (SamplerViews, TheBankListOpensForBrowsingAndClosesTwoSecondsAfterTheLast)
{
    samplertest::SkinHost skin;
    auto* layout = skin.layout;
    ASSERT_NE (layout, nullptr);

    // A skin without the bank selector: no model, and browsing does nothing.
    ASSERT_EQ (skin.load ({}), maquillage::skinBuilt);
    velqa::SamplerControlComponent strip (first, 0, &store);
    strip.layoutLoaded();
    EXPECT_EQ (strip.getBankBoxModel(), nullptr);
    strip.browseBanks (1);
    strip.toggleNewSampleBank();

    ASSERT_EQ (skin.load ("<button id='sampleBankSelector1' class='box'/><button id='saveButton1' class='box'/>"), maquillage::skinBuilt);
    zindo::test::runMessageLoopFor (100);
    ASSERT_NE (strip.getBankBoxModel(), nullptr);
    auto* selector = dynamic_cast<maquillage::StylableImageButtonComponent*> (layout->getComponentById ("sampleBankSelector1")->getChild (0));
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getTooltip(), "Select a Sample Bank");
    // The list of an open collection.
    samplertest::BankCollection banks;
    auto* model = strip.getBankBoxModel();
    model->setCollection (banks.collection);
    int shown = 0;
    selector->presentMenu = [&shown] (juce::PopupMenu&, const juce::PopupMenu::Options&) { ++shown; };

    // Three browses within two seconds: one list, kept open; it goes two seconds after the last.
    for (int i = 0; i < 3; ++i)
    {
        strip.browseBanks (1);
        zindo::test::runMessageLoopFor (600);
        EXPECT_TRUE (selector->isMenuShowing()) << i;
    }

    EXPECT_EQ (shown, 1);
    zindo::test::runMessageLoopFor (1000);
    EXPECT_TRUE (selector->isMenuShowing()) << "1.6 s after the last browse";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! selector->isMenuShowing(); }, 1500));

    // The new-bank items of an open collection's list: kind 7 counts as 1 (chromatic), -3 as 0
    // (slicing); the same again cancels the changes once they are listed.
    strip.toggleNewHotBank (7);
    EXPECT_EQ (selector->getSelectedId(), BankBoxModel::newHotChromaticBankId);
    strip.toggleNewHotBank (-3);
    EXPECT_EQ (selector->getSelectedId(), BankBoxModel::newHotSlicingBankId);
    strip.toggleNewHotBank (0);
    EXPECT_EQ (selector->getSelectedId(), BankBoxModel::newHotSlicingBankId) << "nothing to cancel";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return model->getCurrentBankId() == BankBoxModel::newHotSlicingBankId; }, 5000));
    model->showSaveButton (true);
    model->rebuildList (false);
    strip.toggleNewHotBank (0);
    EXPECT_EQ (selector->getSelectedId(), BankBoxModel::cancelChangesId);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! model->hasUnsavedChanges(); }, 5000)) << "cancelled";
    EXPECT_EQ (selector->getSelectedId(), BankBoxModel::newHotSlicingBankId) << "the bank reloaded";
    strip.toggleNewSampleBank();
    EXPECT_EQ (selector->getSelectedId(), BankBoxModel::newSampleBankId);
    model->setCollection (nullptr);
}

} // namespace
