#pragma once

#include "core/Ref.h"
#include "mapping/ChipPin.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace mapping
{

/** A processing element of a mapping circuit, with named input and output pins. process runs
    once for every change of any input, on the thread that made the change; a constructor adds
    its inputs with their default values silently, so no process runs while a chip is built.

    Reference counted; owns its pins. Message thread only. Not copyable. */
class Chip : public core::RefCounted
{
public:
    Chip() = default;
    ~Chip() override = default;

    /** The chip's behaviour, for the input pin that changed. */
    virtual void process (ChipPin& changedPin) = 0;

    /** Takes the pin as an input under the name and gives it the default value without
        propagating. Answers the pin. */
    template <class PinType>
    PinType* addInput (const juce::String& name, PinType* pin, const juce::String& defaultText)
    {
        addInputPin (name, pin, defaultText);
        return pin;
    }

    /** The same with the pin's own default text. */
    template <class PinType>
    PinType* addInput (const juce::String& name, PinType* pin)
    {
        addInputPin (name, pin, pin->getDefaultText());
        return pin;
    }

    template <class PinType>
    PinType* addOutput (const juce::String& name, PinType* pin)
    {
        addOutputPin (name, pin);
        return pin;
    }

    /** Exact, case-sensitive; null when there is none. */
    ChipPin* findInput (const juce::String& name) const { return find (inputs, name); }
    ChipPin* findOutput (const juce::String& name) const { return find (outputs, name); }

    /** The names in name order. */
    std::vector<juce::String> getInputNames() const { return namesOf (inputs); }
    std::vector<juce::String> getOutputNames() const { return namesOf (outputs); }

    int getNumInputs() const noexcept { return static_cast<int> (inputs.size()); }
    int getNumOutputs() const noexcept { return static_cast<int> (outputs.size()); }

private:
    /** Pins by name, in name order. A circuit holds hundreds of chips, so the pins are kept in
        plain vectors rather than node-based maps. */
    using Pins = std::vector<std::pair<juce::String, ChipPin*>>;

    void addInputPin (const juce::String& name, ChipPin* pin, const juce::String& defaultText);
    void addOutputPin (const juce::String& name, ChipPin* pin);
    /** Keeps the pin; a second pin under a name takes the name over. */
    void add (Pins& pins, const juce::String& name, ChipPin* pin);
    static ChipPin* find (const Pins& pins, const juce::String& name) noexcept;
    static std::vector<juce::String> namesOf (const Pins& pins);

    Pins inputs;
    Pins outputs;
    std::vector<core::Ref<ChipPin>> owned;

    JUCE_DECLARE_NON_COPYABLE (Chip)
};

} // namespace mapping
