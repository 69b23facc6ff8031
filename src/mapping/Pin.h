#pragma once

#include <juce_core/juce_core.h>

namespace mapping
{

/** A named input of a mapping chip, set by whoever configures the chip (a device name, an
    enabling flag). So far a plain value holder: the chip graphs that read pins come with the
    controller system. Message thread only. */
class StringPin
{
public:
    explicit StringPin (const juce::String& name = {}) : name (name) {}

    void setValue (const juce::String& newValue) { value = newValue; }
    const juce::String& getValue() const noexcept { return value; }
    const juce::String& getName() const noexcept { return name; }

private:
    juce::String name;
    juce::String value;
};

/** See StringPin; holds a flag. */
class LogicPin
{
public:
    explicit LogicPin (const juce::String& name = {}) : name (name) {}

    void setValue (bool newValue) noexcept { value = newValue; }
    bool getValue() const noexcept { return value; }
    const juce::String& getName() const noexcept { return name; }

private:
    juce::String name;
    bool value = false;
};

/** Describes a pin's value for a log or a test: "name=value". */
juce::String describe (const StringPin& pin);
juce::String describe (const LogicPin& pin);

} // namespace mapping
