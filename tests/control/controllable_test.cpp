#include "control/Control.h"
#include "control/Controlled.h"
#include "control/LegacyDevice.h"
#include "control/Modifiers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace control;
using A = ControlAction;
using V = ControlValue;

// A panel with one control of each kind, recording what its setters receive.
class Panel : public Controlled
{
public:
    explicit Panel (Controllable* next = nullptr) : Controlled (next)
    {
        setOwnerInfo (ControlAddress::mixer, 1, "Mixer");
        volume = addControl (new NormalMethodValueControl<Panel> (*this, &Panel::setVolume, &Panel::getVolume), 0x5,
                             "VolumeA", "Volume A", ControlDescription::input | ControlDescription::output, false);
        step = addControl (new IntegerMethodValueControl<Panel> (*this, &Panel::setStep, &Panel::getStep), 0x6, "Step",
                           "Step", ControlDescription::input, false);
        mute = addControl (new LogicMethodInputControl<Panel> (*this, &Panel::setMute), 0x7, "Mute", "Mute",
                           ControlDescription::input, true);
        meter = addControl (new NormalMethodOutputControl<Panel> (*this, &Panel::getMeter), 0x8, "Meter", "Meter",
                            ControlDescription::output, false);
        title = addControl (new StringMethodInputControl<Panel> (*this, &Panel::setTitle), 0x9, "Title", "Title",
                            ControlDescription::input, false);
        cue = addControl (0xa, "Cue", "Cue", new TriggerMethodInputControl<Panel> (*this, &Panel::cueNow));
    }

    void setVolume (double v) { volumeSets.push_back (v); }
    double getVolume() const { return volumeValue; }
    void setStep (std::int32_t v) { stepSets.push_back (v); }
    std::int32_t getStep() const { return stepValue; }
    void setMute (bool v) { muteSets.push_back (v); }
    double getMeter() const { return meterValue; }
    void setTitle (const juce::String& t) { titles.add (t); }
    void cueNow() { ++cues; }

    ControlAddress volume, step, mute, meter, title, cue;
    double volumeValue = 0.5, meterValue = 1.7;
    std::int32_t stepValue = 5;
    std::vector<double> volumeSets;
    std::vector<std::int32_t> stepSets;
    std::vector<bool> muteSets;
    juce::StringArray titles;
    int cues = 0;
};

bool performOn (Controllable& target, const ControlAddress& address, const ControlAction& action)
{
    const Modifiers noModifiers;
    return target.perform (ControlCommand (address, action), noModifiers);
}

TEST (Controlled, RegisteredControlsGetTheOwnersAddressAndCategory)
{
    Panel panel;

    EXPECT_EQ (panel.volume.toString(), "@ctl[0x2][0x1][][0x5]");
    ASSERT_EQ (panel.getNumControls(), 6);

    ControlDescription d;
    ASSERT_TRUE (panel.getControlDescription (0, d));
    EXPECT_EQ (d.valueType, V::normalType);
    EXPECT_TRUE (d.value.equals (V::makeNormal (0.0)));
    EXPECT_EQ (d.category, "Mixer");
    EXPECT_EQ (d.direction, 3);
    EXPECT_EQ (d.toString(), "@ctl[0x2][0x1][][0x5] .: Normal (VolumeA, of Mixer)");

    ASSERT_TRUE (panel.getControlDescription (2, d));
    EXPECT_TRUE (d.hidden);
    ASSERT_TRUE (panel.getControlDescription (5, d));
    EXPECT_EQ (d.valueType, V::triggerType);
    EXPECT_EQ (d.direction, 1);
    EXPECT_FALSE (panel.getControlDescription (6, d));
    EXPECT_FALSE (panel.getControlDescription (-1, d));

    d.group = "Volumes";
    EXPECT_EQ (d.toString(), "@ctl[0x2][0x1][][0xa] .: Trigger (Cue, of Mixer, in Volumes)");

    panel.setEnabled (false);
    ASSERT_TRUE (panel.describe (panel.volume, d));
    EXPECT_FALSE (d.enabled);
}

TEST (Controlled, ValuesAreReadThroughTheOutputSideOnly)
{
    Panel panel;
    V value;

    EXPECT_TRUE (panel.getValue (panel.meter, value));
    EXPECT_TRUE (value.equals (V::makeNormal (1.0))) << "a Normal result is clamped";
    EXPECT_TRUE (panel.getValue (panel.step, value));
    EXPECT_TRUE (value.equals (V::makeInteger (5)));
    EXPECT_TRUE (panel.getValue (panel.cue, value));
    EXPECT_EQ (value.getType(), V::triggerType);

    value = V::makeInteger (9);
    EXPECT_FALSE (panel.getValue (panel.mute, value)) << "a Logic control with only an input side";
    EXPECT_FALSE (panel.getValue (ControlAddress (ControlAddress::mixer, 1, 0x55), value));
    EXPECT_TRUE (value.equals (V::makeInteger (9)));
}

TEST (Controlled, AnActionIsAppliedToTheCurrentValueAndAlwaysReachesTheSetter)
{
    Panel panel;

    EXPECT_TRUE (performOn (panel, panel.step, A::getStepUp()));
    EXPECT_EQ (panel.stepSets, std::vector<std::int32_t> ({6}));

    // Unchanged values still reach the owner.
    EXPECT_TRUE (performOn (panel, panel.mute, A (A::setLogic, V::makeLogic (true))));
    EXPECT_TRUE (performOn (panel, panel.mute, A (A::setLogic, V::makeLogic (true))));
    EXPECT_EQ (panel.muteSets, std::vector<bool> ({true, true}));

    EXPECT_TRUE (performOn (panel, panel.title, A (A::setString, V::makeString ("Deep"))));
    EXPECT_EQ (panel.titles, juce::StringArray ("Deep"));

    EXPECT_TRUE (performOn (panel, panel.cue, A::getTrigger()));
    EXPECT_EQ (panel.cues, 1);

    // Without a control centre a Normal value control takes the action as it is.
    EXPECT_TRUE (performOn (panel, panel.volume, A (A::setNormalTakeOver, V::makeNormal (0.9), 7)));
    EXPECT_EQ (panel.volumeSets, std::vector<double> ({0.9}));

    // An output-only control is performed on but has nothing to receive the value.
    EXPECT_TRUE (performOn (panel, panel.meter, A (A::setNormal, V::makeNormal (0.2))));

    panel.setEnabled (false);
    const Modifiers noModifiers;
    EXPECT_FALSE (panel.performAction (ControlCommand (panel.step, A::getStepUp()), noModifiers));
    EXPECT_EQ (panel.stepSets.size(), 1u);
}

// A link that knows nothing of its own unless given a panel's controls, and counts the calls.
class Link : public Panel
{
public:
    using Panel::Panel;

    bool describe (const ControlAddress& address, ControlDescription& description) const override
    {
        ++describes;
        return knows && Panel::describe (address, description);
    }

    bool performAction (const ControlCommand& command, const Modifiers& modifierState) override
    {
        ++actions;
        return Panel::performAction (command, modifierState);
    }

    bool knows = false;
    mutable int describes = 0;
    int actions = 0;
};

// links[i] points to links[i + 1]; the last one to nothing.
std::vector<std::unique_ptr<Link>> makeChain (int length)
{
    std::vector<std::unique_ptr<Link>> links (static_cast<size_t> (length));
    for (auto i = static_cast<size_t> (length); i-- > 0;)
        links[i] = std::make_unique<Link> (i + 1 < links.size() ? links[i + 1].get() : nullptr);
    return links;
}

TEST (ControlChain, AnUnknownAddressAsksEachLinkOnceEvenInACycle)
{
    for (const bool closed : {false, true})
    {
        auto links = makeChain (3);
        if (closed)
            links[2]->setNextControllable (links[0].get());

        EXPECT_FALSE (performOn (*links[0], links[0]->volume, A (A::setNormal, V::makeNormal (0.3))));
        for (const auto& link : links)
            EXPECT_EQ (link->describes, 1) << (closed ? "cycle" : "open chain");
    }
}

TEST (ControlChain, TheOwnerMayStandAtMost100LinksBehindTheFirst)
{
    for (const auto& [behind, performed] : {std::pair (100, true), std::pair (101, false)})
    {
        auto links = makeChain (behind + 1);
        auto& owner = *links.back();
        owner.knows = true;

        EXPECT_EQ (performOn (*links[0], owner.step, A::getStepUp()), performed) << behind;
        EXPECT_EQ (owner.stepSets.size(), performed ? 1u : 0u);
    }
}

TEST (ControlChain, ADisabledLinkIsSkippedAndTheWalkGoesOn)
{
    auto links = makeChain (3);
    links[1]->knows = links[2]->knows = true;
    links[1]->setEnabled (false);

    EXPECT_TRUE (performOn (*links[0], links[2]->step, A::getStepUp()));
    EXPECT_EQ (links[1]->actions, 0);
    EXPECT_EQ (links[2]->stepSets.size(), 1u);
}

TEST (LegacyDevice, AnswersItsFamilyAndInstanceInAnyGroup)
{
    struct Device final : LegacyDevice
    {
        Device() : LegacyDevice (1, 2) {}

        bool getControlValue (std::uint8_t control, V& value) const override
        {
            value = V::makeInteger (control);
            return true;
        }

        bool describeControl (const ControlAddress& address, ControlDescription& description) const override
        {
            description = ControlDescription (address, "Control" + juce::String (address.getControl()));
            return true;
        }
    } device;

    for (const auto* text : {"@ctl[0x1][0x2][0x7][0x3]", "@ctl[0x1][0x2][][0x3]"})
    {
        ControlAddress address;
        ASSERT_TRUE (address.parse (text));

        ControlDescription d;
        V value;
        EXPECT_TRUE (device.describe (address, d)) << text;
        EXPECT_EQ (d.name, "Control3");
        EXPECT_TRUE (device.getValue (address, value));
        EXPECT_TRUE (value.equals (V::makeInteger (3)));
    }

    for (const auto* text : {"@ctl[0x1][0x1][][0x3]", "@ctl[0x2][0x2][][0x3]", "@mod[0x2]"})
    {
        ControlAddress address;
        ASSERT_TRUE (address.parse (text));
        ControlDescription d;
        V value;
        EXPECT_FALSE (device.describe (address, d)) << text;
        EXPECT_FALSE (device.getValue (address, value)) << text;
    }
}

// An editor whose application commands are its own: the framework invokes them on it.
class Editor : public Panel
{
public:
    Editor()
    {
        juce::ApplicationCommandInfo open (0x2001);
        open.setInfo ("Open", "Open a file...", "File", juce::ApplicationCommandInfo::isTicked);
        addApplicationCommand (open);

        juce::ApplicationCommandInfo none (0);
        none.setInfo ("Nothing", "", "File", 0);
        addApplicationCommand (none);
    }

    using Panel::perform;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override
    {
        invoked.add (invocation.commandID);
        return true;
    }

    juce::Array<juce::CommandID> invoked;
};

TEST (ControllableCommands, ApplicationAddressesAreTheCommandsOfTheTarget)
{
    Editor editor;

    juce::Array<juce::CommandID> commands;
    editor.getAllCommands (commands);
    EXPECT_EQ (commands, juce::Array<juce::CommandID> (0x2001));

    juce::ApplicationCommandInfo info (0x2001);
    info.flags = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks | juce::ApplicationCommandInfo::isDisabled;
    editor.getCommandInfo (0x2001, info);
    EXPECT_EQ (info.shortName, "Open");
    EXPECT_EQ (info.description, "Open a file...");
    EXPECT_EQ (info.categoryName, "Application");
    EXPECT_EQ (info.flags,
               juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks | juce::ApplicationCommandInfo::isTicked);

    juce::ApplicationCommandInfo unknown (0x3003);
    unknown.shortName = "Kept";
    unknown.flags = 0x55;
    editor.getCommandInfo (0x3003, unknown);
    EXPECT_EQ (unknown.shortName, "Kept");
    EXPECT_EQ (unknown.flags, 0x55);

    // Performing the application address triggers the command on its target at once.
    EXPECT_TRUE (performOn (editor, ControlAddress::makeApplication (0x2001), A::getTrigger()));
    EXPECT_EQ (editor.invoked, juce::Array<juce::CommandID> (0x2001));
}

TEST (ControllableCommands, ATargetThatDoesNotHandleItsCommandDoesNotRecurse)
{
    Panel panel;
    juce::ApplicationCommandInfo info (0x2002);
    info.setInfo ("Loop", "", "Application", 0);
    panel.addApplicationCommand (info);

    EXPECT_TRUE (panel.invoke (juce::ApplicationCommandTarget::InvocationInfo (0x2002), false));

    panel.setEnabled (false);
    EXPECT_FALSE (panel.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2002)));
}

TEST (ControlDescription, FourFlagsMapOntoTheCommandFlags)
{
    ControlDescription d;
    EXPECT_EQ (d.toCommandFlags (0), 0);
    EXPECT_EQ (d.toCommandFlags (0x7f), 0x7f & ~0x01 & ~0x02 & ~0x08 & ~0x40);

    d.enabled = false;
    d.ticked = d.hidden = true;
    d.auxiliary = false;
    EXPECT_EQ (d.toCommandFlags (0x04), 0x04 | 0x01 | 0x02 | 0x08 | 0x40);

    ControlDescription back;
    back.setFromCommandFlags (0x01 | 0x02 | 0x08 | 0x40);
    EXPECT_FALSE (back.enabled);
    EXPECT_TRUE (back.ticked && back.hidden);
    EXPECT_FALSE (back.auxiliary);
}

TEST (Controllable, TheProcessCountsLiveControllables)
{
    const auto before = Controllable::getNumLiveControllables();
    {
        Panel panel;
        const Modifiers state;
        EXPECT_EQ (Controllable::getNumLiveControllables(), before + 2);
    }
    EXPECT_EQ (Controllable::getNumLiveControllables(), before);
}

} // namespace
