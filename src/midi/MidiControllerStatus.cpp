#include "midi/MidiControllerStatus.h"

namespace midi
{

MidiControllerStatus::MidiControllerStatus()
    : plugged (addInput ("plugged", new mapping::LogicPin (this))),
      midiIn (addOutput ("enableMidiIn", new mapping::LogicPin (this))),
      midiOut (addOutput ("enableMidiOut", new mapping::LogicPin (this))),
      hiRes (addOutput ("enableHiResMidi", new mapping::LogicPin (this))),
      hiResFeedback (addInput ("hiResPinFeedback", new mapping::LogicPin (this)))
{
    for (juce::Component* child : { static_cast<juce::Component*> (&plugState), static_cast<juce::Component*> (&midiInButton),
                                    static_cast<juce::Component*> (&midiOutButton), static_cast<juce::Component*> (&hiResButton) })
        addAndMakeVisible (child);

    for (auto* button : { &midiInButton, &midiOutButton, &hiResButton })
        button->addListener (this);

    for (juce::Component* item : { static_cast<juce::Component*> (&midiInButton), static_cast<juce::Component*> (&midiOutButton),
                                   static_cast<juce::Component*> (&hiResButton), static_cast<juce::Component*> (&plugState) })
        layout.addItem (item, 100);

    showPlugState (false);
}

MidiControllerStatus::~MidiControllerStatus()
{
    for (auto* button : { &midiInButton, &midiOutButton, &hiResButton })
        button->removeListener (this);
}

void MidiControllerStatus::showPlugState (bool isPlugged)
{
    plugState.setText (isPlugged ? "Online" : "Offline", juce::dontSendNotification);
    plugState.setColour (juce::Label::textColourId, juce::Colour (isPlugged ? onlineColour : offlineColour));
    midiInButton.setEnabled (isPlugged);
    midiOutButton.setEnabled (isPlugged);
    hiResButton.setEnabled (isPlugged && ! hiResLocked);
}

void MidiControllerStatus::process (mapping::ChipPin& changedPin)
{
    if (&changedPin == plugged)
        showPlugState (plugged->getValue());
    else if (&changedPin == hiResFeedback)
        hiResButton.setToggleState (hiResFeedback->getValue(), juce::dontSendNotification);
}

void MidiControllerStatus::setStates (bool midiInOn, bool midiOutOn, bool hiResOn, bool locked)
{
    midiInButton.setToggleState (midiInOn, juce::dontSendNotification);
    midiOutButton.setToggleState (midiOutOn, juce::dontSendNotification);
    hiResButton.setToggleState (hiResOn, juce::dontSendNotification);
    hiResLocked = locked;
    hiResButton.setEnabled (! hiResLocked && plugged->getValue());
}

void MidiControllerStatus::buttonClicked (juce::Button* button)
{
    if (button == &midiInButton)
        midiIn->setValue (button->getToggleState());
    else if (button == &midiOutButton)
        midiOut->setValue (button->getToggleState());
    else if (button == &hiResButton)
        hiRes->setValue (button->getToggleState());
}

void MidiControllerStatus::resized()
{
    layout.layout (getLocalBounds());
}

//==================================================================================================
MidiControllerTakeOverTriggers::MidiControllerTakeOverTriggers()
    : allTakeOver (addOutput ("allTakeOver", new mapping::TriggerPin (this))),
      noTakeOver (addOutput ("noTakeOver", new mapping::TriggerPin (this)))
{
    for (auto* button : { &allButton, &noneButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }
}

MidiControllerTakeOverTriggers::~MidiControllerTakeOverTriggers()
{
    for (auto* button : { &allButton, &noneButton })
        button->removeListener (this);
}

void MidiControllerTakeOverTriggers::setLocked (bool shouldLock)
{
    locked = shouldLock;
    allButton.setEnabled (! locked);
    noneButton.setEnabled (! locked);
}

void MidiControllerTakeOverTriggers::buttonClicked (juce::Button* button)
{
    if (button == &allButton)
        allTakeOver->fire();
    else if (button == &noneButton)
        noTakeOver->fire();
}

void MidiControllerTakeOverTriggers::resized()
{
    layout.clear();
    layout.addItem (&allButton, getWidth() / 2);
    layout.addItem (&noneButton, getWidth() / 2);
    layout.layout ({ 0, 5, getWidth(), getHeight() - 10 });
}

} // namespace midi
