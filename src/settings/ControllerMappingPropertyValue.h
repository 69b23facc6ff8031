#pragma once

#include "settings/CustomPropertyValue.h"

namespace settings
{

/** The stored form of one MIDI controller mapping: the input and output device names, which
    of them are used, whether the mapping was forced onto the devices, and the controller id.

    Text form: "in:<input> out:<output> useIn:<0|1> useOut:<0|1> forced:<0|1> controllerId:<n>".
    Device names containing one of the markers (" out:", " useIn:", ...) make the text
    ambiguous; such names do not read back. */
class ControllerMappingPropertyValue : public MonomorphicPropertyValue<ControllerMappingPropertyValue>
{
public:
    ControllerMappingPropertyValue() = default;
    ControllerMappingPropertyValue (const juce::String& inputName, const juce::String& outputName,
                                    int controllerId, bool useInput, bool useOutput, bool forced);

    /** Reads what the text holds, marker by marker; fields after the point where the text ends
        keep their values. Also reads the texts of earlier versions, which carried a 14-bit flag
        (dropped here). */
    void fromString (const juce::String& text) override;
    juce::String toString() const override;
    juce::String getTypeName() const override { return "ControllerMapping"; }

    const juce::String& getInputName() const noexcept { return inputName; }
    const juce::String& getOutputName() const noexcept { return outputName; }
    int getControllerId() const noexcept { return controllerId; }
    bool isInputUsed() const noexcept { return useInput; }
    bool isOutputUsed() const noexcept { return useOutput; }
    bool isForced() const noexcept { return forced; }

private:
    juce::String inputName;
    juce::String outputName;
    int controllerId = 0;
    bool useInput = false;
    bool useOutput = false;
    bool forced = false;
};

} // namespace settings
