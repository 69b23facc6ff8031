#pragma once

#include "control/ControlState.h"
#include "control/Event.h"
#include "mapping/ChipPin.h"

namespace control
{

/** Carries published control states into output circuits. Has no text form. */
class ControlStatePin : public mapping::ChipPin
{
public:
    using ChipPin::ChipPin;

    const ControlState& getState() const noexcept { return state; }
    /** Copies the state and propagates. */
    void setState (const ControlState& newState);

    bool isCompatibleWith (const mapping::ChipPin& other) const override;
    bool assignFrom (const mapping::ChipPin& source) override;
    bool setFromText (const juce::String&, bool) override { return false; }
    bool getText (juce::String&) const override { return false; }
    juce::String getDefaultText() const override { return {}; }

private:
    ControlState state;
};

/** The base of the pins that carry a controller event. */
class ControlEventPin : public mapping::ChipPin
{
public:
    using ChipPin::ChipPin;
    ~ControlEventPin() override = default;
};

/** Carries one key press; its text is JUCE's key description. */
class KeyboardEventPin : public ControlEventPin
{
public:
    using ControlEventPin::ControlEventPin;

    const KeyboardEvent& getEvent() const noexcept { return event; }
    /** Copies the event's key press and propagates. */
    void setEvent (const KeyboardEvent& newEvent);

    bool isCompatibleWith (const mapping::ChipPin& other) const override;
    bool assignFrom (const mapping::ChipPin& source) override;
    /** Answers whether the text names a key. */
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return {}; }

private:
    KeyboardEvent event;
};

} // namespace control
