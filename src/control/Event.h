#pragma once

#include "core/Clonable.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace control
{

/** A controller event: a key press, a MIDI message. Mapping sets look events up by their
    32-bit identifier: two events with the same identifier are the same event to them. */
class Event : public core::Clonable<Event>
{
public:
    ~Event() override = default;

    virtual std::int32_t getEventId() const = 0;
    /** Text for lists. */
    virtual juce::String getShortDescription (bool localised) const = 0;
    /** Text for windows and messages. */
    virtual juce::String getDescription (bool localised) const = 0;
    /** A new element describing the event, owned by the caller. */
    virtual std::unique_ptr<juce::XmlElement> createXml() const = 0;
    /** Replaces the event from the element; whether it held a valid event. */
    virtual bool loadFromXml (const juce::XmlElement& element) = 0;
};

/** A key of the computer keyboard with its shift, ctrl and alt flags. The identifier is the
    flags shifted left by 24 bits plus the key code; the key code 0 is no valid event. */
class KeyboardEvent : public Event
{
public:
    KeyboardEvent() = default;
    explicit KeyboardEvent (const juce::KeyPress& keyPress) : keyPress (keyPress) {}

    Event* clone() const override { return new KeyboardEvent (*this); }

    std::int32_t getEventId() const override { return identifierOf (keyPress); }
    juce::String getShortDescription (bool localised) const override { return getDescription (localised); }
    /** JUCE's key description ("ctrl + shift + S", "cursor left"); localised, the modifier
        words are translated and the key itself is not. */
    juce::String getDescription (bool localised) const override;
    /** <keyboard keys="ctrl + F"/> */
    std::unique_ptr<juce::XmlElement> createXml() const override;
    /** Reads a "keyboard" element with a non-empty "keys"; a failed read leaves the invalid
        event. */
    bool loadFromXml (const juce::XmlElement& element) override;

    const juce::KeyPress& getKeyPress() const noexcept { return keyPress; }
    void setKeyPress (const juce::KeyPress& newKeyPress) { keyPress = newKeyPress; }
    bool isValid() const noexcept { return keyPress.getKeyCode() != 0; }

    /** (shift 1, ctrl 2, alt 4) << 24, plus the key code (X11's extended-key bit folded to bit 16). */
    static std::int32_t identifierOf (const juce::KeyPress& keyPress) noexcept;

    /** Each modifier word of a key description translated, the key left as it is. */
    static juce::String localiseDescription (const juce::String& description);

private:
    juce::KeyPress keyPress;
};

} // namespace control
