#include "midi/MidiChips.h"

#include "midi/MidiInputs.h"

namespace midi
{

namespace
{
bool isNoteMessage (const juce::MidiMessage& message) noexcept
{
    return message.isNoteOn (true) || message.isNoteOff (true);
}

juce::Random& sharedGenerator()
{
    static juce::Random generator (1);
    return generator;
}

/** A combo box item identifier from a device name (0 is "nothing" to a combo box). */
int itemIdOf (const juce::String& name)
{
    const auto hash = name.hashCode();
    return hash != 0 ? hash : 1;
}
} // namespace

MidiEventSource::MidiEventSource()
    : input (addInput ("input", new MidiEventPin (this))),
      prototype (addInput ("prototype", new MidiEventPin (this))),
      output (addOutput ("output", new MidiEventPin (this)))
{
}

void MidiEventSource::process (mapping::ChipPin& pin)
{
    if (&pin == input)
        output->setEvent (input->getEvent());
}

//==================================================================================================
MidiEventFilter::MidiEventFilter()
    : incoming (addInput ("incoming", new MidiEventPin (this))),
      command (new mapping::EnumPin (this)),
      id (nullptr),
      value (nullptr),
      ignoreId (nullptr),
      ignoreValue (nullptr),
      outgoing (nullptr)
{
    for (const char* item : { "Note", "Note OFF", "Note ON", "CC" })
        command->addItem (item);

    addInput ("Command", command, "Note");
    id = addInput ("Id", new mapping::IntPin (this), "0");
    value = addInput ("Value", new mapping::IntPin (this), "0");
    ignoreId = addInput ("ignore Id", new mapping::LogicPin (this), "off");
    ignoreValue = addInput ("ignore Value", new mapping::LogicPin (this), "off");
    outgoing = addOutput ("outgoing", new MidiEventPin (this));
}

bool MidiEventFilter::passes (const MidiEvent& event) const
{
    const auto& message = event.getMessage();
    const bool isNote = isNoteMessage (message);

    if (! isNote && ! message.isController())
        return false;

    switch (command->getIndex())
    {
        case note:       if (! isNote) return false; break;
        case noteOff:    if (! message.isNoteOff (true)) return false; break;
        case noteOn:     if (! message.isNoteOn (false)) return false; break;
        case controller: if (! message.isController()) return false; break;
        default: break;
    }

    if (! ignoreId->getValue())
    {
        const auto number = isNote ? message.getNoteNumber() : event.getControllerNumber();

        if (id->getValue() != number)
            return false;
    }

    if (! ignoreValue->getValue())
    {
        int actual = 0;

        if (isNote)
            actual = message.getVelocity();
        else if (event.getKind() == MidiEvent::HiResPair || event.getKind() == MidiEvent::HiResMsb)
            actual = event.getHiResValue();
        else
            actual = message.getControllerValue();

        if (value->getValue() != actual)
            return false;
    }

    return true;
}

void MidiEventFilter::process (mapping::ChipPin& pin)
{
    if (&pin == incoming && passes (incoming->getEvent()))
        outgoing->setEvent (incoming->getEvent());
}

//==================================================================================================
MidiEventValueRetriever::MidiEventValueRetriever()
    : incoming (addInput ("incoming", new MidiEventPin (this))),
      midiValue (addOutput ("midiValue", new mapping::UnsignedCharPin (this))),
      hiResMidiValue (addOutput ("hiResMidiValue", new mapping::UnsignedShortPin (this)))
{
}

void MidiEventValueRetriever::process (mapping::ChipPin& pin)
{
    if (&pin != incoming)
        return;

    const auto& event = incoming->getEvent();
    const auto& message = event.getMessage();

    if (event.isHiResMsb())
        return;

    if (isNoteMessage (message))
        midiValue->setValue (static_cast<unsigned char> (message.getVelocity()));
    else if (message.isController() && event.getKind() == MidiEvent::HiResPair)
        hiResMidiValue->setValue (static_cast<unsigned short> (event.getHiResValue()));
    else if (message.isController())
        midiValue->setValue (static_cast<unsigned char> (message.getControllerValue()));
    else
        midiValue->setValue (0);
}

//==================================================================================================
MidiEventDispatch::MidiEventDispatch()
    : incoming (addInput ("incoming", new MidiEventPin (this))),
      trigger (addOutput ("trigger", new mapping::TriggerPin (this))),
      logic (addOutput ("logic", new mapping::LogicPin (this))),
      normal (addOutput ("normal", new mapping::NormalPin (this))),
      timeStamp (addOutput ("timeStamp", new mapping::DoublePin (this))),
      useCentered (addInput ("useCenteredCCandPW", new mapping::LogicPin (this), "off")),
      centerRange (addInput ("centerCCandPWvalueRange", new mapping::Int2Pin (this), "64 64")),
      ccAsNote (addInput ("interpretCCasNote", new mapping::LogicPin (this), "off"))
{
}

void MidiEventDispatch::process (mapping::ChipPin&)
{
    const auto& event = incoming->getEvent();
    const auto& message = event.getMessage();

    timeStamp->setValue (message.getTimeStamp() * 1000.0);

    if (isNoteMessage (message))
    {
        logic->setValue (message.isNoteOn (false));
        return;
    }

    const auto lower = centerRange->getFirst();
    const auto upper = centerRange->getSecond();

    if (event.isHiRes())
    {
        const auto v = event.getHiResValue();

        if (ccAsNote->getValue())
        {
            logic->setValue (v != 0);
            return;
        }

        const bool defaultRange = lower == 64 && upper == 64;
        const auto low = defaultRange ? 8192 : lower;
        const auto high = defaultRange ? 8192 : upper;

        if (useCentered->getValue() && low <= v && v <= high)
            normal->setValue (0.5);
        else
            normal->setValue (static_cast<double> (static_cast<float> (v) / 16383.0f));
        return;
    }

    if (message.isController())
    {
        const auto c = message.getControllerValue();

        if (ccAsNote->getValue())
        {
            logic->setValue (c != 0);
            return;
        }

        if (useCentered->getValue() && juce::jlimit (0, 255, lower) <= c && c <= juce::jlimit (0, 255, upper))
            normal->setValue (0.5);
        else
            normal->setValue (static_cast<double> (static_cast<float> (c) / 127.0f));
        return;
    }

    if (message.isProgramChange())
        trigger->fire();
}

//==================================================================================================
MidiEventGenerator::MidiEventGenerator()
    : input (addInput ("input", new mapping::TriggerPin (this))),
      output (addOutput ("output", new MidiEventPin (this)))
{
}

void MidiEventGenerator::resetSequence()
{
    sharedGenerator().setSeed (1);
}

void MidiEventGenerator::process (mapping::ChipPin& pin)
{
    if (&pin == input)
        output->setEvent (MidiEvent (juce::MidiMessage::controllerEvent (1, 1, sharedGenerator().nextInt (128)), MidiEvent::Plain));
}

//==================================================================================================
MidiIOSelector::MidiIOSelector()
    : control::IOSelector (refreshPeriodMs),
      midiIn (addOutput ("midiIn", new mapping::StringPin (this))),
      midiOut (addOutput ("midiOut", new mapping::StringPin (this)))
{
    addAndMakeVisible (comboBox);
    addAndMakeVisible (outButton);
    outButton.setClickingTogglesState (true);
    comboBox.addListener (this);
    outButton.addListener (this);
    layout.addItem (&comboBox, -1);
    layout.addItem (&outButton, 80);
    refreshDevices();
}

MidiIOSelector::~MidiIOSelector()
{
    stopTimer();
    comboBox.removeListener (this);
    outButton.removeListener (this);
}

void MidiIOSelector::getSelection (juce::String& inputName, juce::String& outputName) const
{
    inputName = comboBox.getText();
    outputName = outButton.getToggleState() ? midiOut->getValue() : juce::String();
}

void MidiIOSelector::selectDevice (const juce::String& name)
{
    if (name.isNotEmpty())
        comboBox.setSelectedId (itemIdOf (name), juce::sendNotificationSync);
    else
        comboBox.setSelectedId (0, juce::dontSendNotification);

    applyDevice (name);
}

void MidiIOSelector::applyDevice (const juce::String& name)
{
    outButton.setToggleState (name.isNotEmpty(), juce::dontSendNotification);
}

void MidiIOSelector::refreshDevices()
{
    const auto remembered = comboBox.getSelectedId();
    comboBox.clear (juce::dontSendNotification);
    comboBox.setTextWhenNothingSelected ("Select a Midi Input");
    comboBox.setTextWhenNoChoicesAvailable ("No available Midi Input");

    if (auto* inputs = MidiInputs::getInstance())
        inputs->start();

    for (const auto& device : MidiDeviceLayer::get().getInputs())
        if (comboBox.indexOfItemId (itemIdOf (device.name)) < 0)
            comboBox.addItem (device.name, itemIdOf (device.name));

    if (remembered != 0 && comboBox.indexOfItemId (remembered) >= 0)
    {
        comboBox.setSelectedId (remembered, juce::dontSendNotification);
        return;
    }

    if (remembered != 0)
        comboBoxChanged (&comboBox);
    else
        comboBox.setSelectedId (0, juce::dontSendNotification);
}

void MidiIOSelector::resized()
{
    layout.layout (getLocalBounds().withSizeKeepingCentre (300, 16));
}

void MidiIOSelector::comboBoxChanged (juce::ComboBox*)
{
    midiIn->setValue (comboBox.getText());

    if (outButton.getToggleState())
        midiOut->setValue (comboBox.getText());
}

void MidiIOSelector::buttonClicked (juce::Button*)
{
    midiOut->setValue (outButton.getToggleState() ? comboBox.getText() : juce::String());
}

} // namespace midi
