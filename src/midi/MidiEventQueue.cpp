#include "midi/MidiEventQueue.h"

namespace midi
{

MidiEventQueue::MidiEventQueue()
    : midiInput (addInput ("midiInput", new mapping::StringPin (this), juce::String())),
      enablingInput (addInput ("enablingInput", new mapping::LogicPin (this), "on")),
      hiResPin (addInput ("hiResPin", new mapping::LogicPin (this), "off")),
      plugState (addOutput ("plugState", new mapping::LogicPin (this))),
      output (addOutput ("output", new MidiEventPin (this)))
{
}

MidiEventQueue::~MidiEventQueue()
{
    inputEnabled.store (false, std::memory_order_release);

    if (deviceName.isNotEmpty())
        if (auto* inputs = MidiInputs::getInstanceIfExists())
            inputs->removeListener (deviceName, this);

    listenToTablet (false);
    cancelPendingUpdate();
}

void MidiEventQueue::handleEvent (MidiIn*, const MidiEvent& event)
{
    if (inputEnabled.load (std::memory_order_acquire))
        push (event);
}

void MidiEventQueue::midiMessageReceived (juce::MidiMessage message)
{
    if (inputEnabled.load (std::memory_order_acquire))
        push (MidiEvent (message, MidiEvent::Plain));
}

void MidiEventQueue::deliverEvent (const MidiEvent& event)
{
    MidiEvent stamped (event);
    decorator.decorate (stamped);
    output->setEvent (stamped);
}

void MidiEventQueue::modifierChanged (control::Modifiers*, control::Channel<control::Mod> channel,
                                      const control::ControlValue& value)
{
    if (value.isLogic())
        decorator.setLogicModifier (channel.number, value.getLogic());
    else if (value.isInteger() || value.isModifier())
        decorator.setSelectorModifier (channel.number, value.getInteger());
}

void MidiEventQueue::listenToTablet (bool shouldListen)
{
    if (shouldListen)
    {
        if (auto* module = krelix::Module::getInstance())
        {
            module->addListener (this);
            listeningToTablet = true;
        }
        return;
    }

    if (auto* module = krelix::Module::getInstanceIfExists())
        module->removeListener (this);

    listeningToTablet = false;
}

void MidiEventQueue::process (mapping::ChipPin& pin)
{
    inputEnabled.store (enablingInput->getValue(), std::memory_order_release);

    if (&pin == midiInput)
    {
        auto* inputs = MidiInputs::getInstanceIfExists();

        if (deviceName.isNotEmpty() && inputs != nullptr)
            inputs->removeListener (deviceName, this);

        deviceName = midiInput->getValue();

        if (deviceName == tabletName)
        {
            plugState->setValue (true);
            listenToTablet (enablingInput->getValue());
            deviceName = {};
            isTablet = true;
            return;
        }

        listenToTablet (false);
        isTablet = false;

        if (inputs == nullptr && deviceName.isNotEmpty())
            inputs = MidiInputs::getInstance();

        const bool attached = deviceName.isNotEmpty() && inputs != nullptr && inputs->addListener (deviceName, this);
        plugState->setValue (attached);

        if (attached)
            applyDeviceState();

        return;
    }

    if (&pin == enablingInput || &pin == hiResPin)
    {
        if (isTablet)
        {
            if (enablingInput->getValue() != listeningToTablet)
                listenToTablet (enablingInput->getValue());
            return;
        }

        // A device that is not attached (missing, or not named yet) is left alone.
        if (plugState->getValue())
            applyDeviceState();
    }
}

void MidiEventQueue::applyDeviceState()
{
    auto* inputs = MidiInputs::getInstanceIfExists();

    if (inputs == nullptr || deviceName.isEmpty())
        return;

    if (enablingInput->getValue())
        inputs->setHiResAndStart (deviceName, hiResPin->getValue());
    else
        inputs->stop (deviceName);
}

core::Ref<MidiIn> MidiEventQueue::getOpenedInput() const
{
    if (deviceName.isEmpty() || ! plugState->getValue() || ! enablingInput->getValue())
        return {};

    auto* inputs = MidiInputs::getInstanceIfExists();
    return inputs != nullptr ? inputs->find (deviceName) : core::Ref<MidiIn>();
}

} // namespace midi
