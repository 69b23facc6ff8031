#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "program/AliasRegistry.h"
#include "support/SessionDesk.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace control;

// The mixer panel as it registers its first channel fader, publishing each change it takes.
class MixerPanel : public Controlled
{
public:
    explicit MixerPanel (ControlCenter& controlCenter) : centre (controlCenter)
    {
        setOwnerInfo (ControlAddress::mixer, 1, "Mixer");
        volumeA = addControl (
            new NormalMethodValueControl<MixerPanel> (*this, &MixerPanel::setVolumeA, &MixerPanel::getVolumeA), 0x5,
            "VolumeA", "Volume A", ControlDescription::input | ControlDescription::output, false);
    }

    void setVolumeA (double v)
    {
        volume = v;
        sets.push_back (v);
        centre.publishState (ControlState (volumeA, ControlValue::makeNormal (v)));
    }

    double getVolumeA() const { return volume; }

    ControlCenter& centre;
    ControlAddress volumeA;
    double volume = 0.0;
    std::vector<double> sets;
};

class StateRecorder : public StateChangeListener
{
public:
    void controlStateChanged (const ControlState& state) override { states.push_back (state); }

    std::vector<ControlState> states;
};

TEST (ControlAliases, AControlFoundByItsAliasIsPerformedAndItsStatePublished)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ControlCenter centre;
    brelvox::AliasRegistry aliases;
    MixerPanel mixer (centre);
    StateRecorder listener;

    zindo::test::defineSessionDeskModifiersAndRegisters (centre);
    centre.registerControls (mixer);
    centre.setHead (&mixer);
    centre.setAliasTranslator (&aliases);
    centre.addStateChangeListener (&listener);
    aliases.expandInstanceAliases (centre);

    ControlAddress address;
    ASSERT_TRUE (aliases.getAddressForAlias ("fam(Mixer).VolumeA", address));
    EXPECT_EQ (address.toString(), "@ctl[0x2][0x1][][0x5]");

    const Modifiers noModifiers;
    EXPECT_TRUE (centre.perform (
        ControlCommand (address, ControlAction (ControlAction::setNormal, ControlValue::makeNormal (0.7))),
        noModifiers));
    EXPECT_EQ (mixer.sets, std::vector<double> ({0.7}));
    ASSERT_EQ (listener.states.size(), 1u);
    EXPECT_EQ (listener.states[0].getAddress(), address);
    EXPECT_TRUE (listener.states[0].getValue().equals (ControlValue::makeNormal (0.7)));

    // The modifiers and registers the desk defines have their named forms too.
    ASSERT_TRUE (aliases.getAddressForAlias ("mod(ShiftSelector)", address));
    EXPECT_EQ (address, ControlAddress::makeModifier (10));
    ASSERT_TRUE (aliases.getAddressForAlias ("reg(RegisterLogic8)", address));
    EXPECT_EQ (address, ControlAddress::makeRegister (8));

    centre.removeStateChangeListener (&listener);
}

} // namespace
