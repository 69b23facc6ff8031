#pragma once

#include "control/EventModifierDecorator.h"
#include "midi/MidiEvent.h"

namespace midi
{

/** The modifier decorator of a MIDI controller: notes take part (a note-on above velocity 0 is
    a press, a note-off or a note-on of velocity 0 a release), and the state is written into
    the event's modifier word. Message thread only. */
class MidiEventModifierDecorator final : public control::EventModifierDecorator
{
public:
    bool canDecorate (const control::Event& event) const override;
    bool isPress (const control::Event& event) const override;
    bool isRelease (const control::Event& event) const override;
    void stamp (control::Event& event, const control::ModifierState& state) override;
};

} // namespace midi
