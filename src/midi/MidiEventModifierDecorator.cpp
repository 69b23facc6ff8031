#include "midi/MidiEventModifierDecorator.h"

namespace midi
{

namespace
{
const juce::MidiMessage* messageOf (const control::Event& event)
{
    const auto* midiEvent = dynamic_cast<const MidiEvent*> (&event);
    return midiEvent != nullptr ? &midiEvent->getMessage() : nullptr;
}
} // namespace

bool MidiEventModifierDecorator::canDecorate (const control::Event& event) const
{
    const auto* message = messageOf (event);
    return message != nullptr && (message->isNoteOn (true) || message->isNoteOff (true));
}

bool MidiEventModifierDecorator::isPress (const control::Event& event) const
{
    const auto* message = messageOf (event);
    return message != nullptr && message->isNoteOn (false);
}

bool MidiEventModifierDecorator::isRelease (const control::Event& event) const
{
    const auto* message = messageOf (event);
    return message != nullptr && message->isNoteOff (true);
}

void MidiEventModifierDecorator::stamp (control::Event& event, const control::ModifierState& state)
{
    if (auto* midiEvent = dynamic_cast<MidiEvent*> (&event))
        midiEvent->setModifiers (state.getBits());
}

} // namespace midi
