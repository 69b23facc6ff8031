#pragma once

#include <juce_core/juce_core.h>

namespace settings
{

/** Setting texts given on the command line, by entry name. When the settings file is opened, an
    entry of the file that is named here takes this text instead. */
class CmdLineOptions
{
public:
    void setValue (const juce::String& name, const juce::String& text) { values.set (name, text); }

    bool hasValue (const juce::String& name) const { return values.containsKey (name); }
    juce::String getValue (const juce::String& name) const { return values.getValue (name, {}); }

    bool isEmpty() const noexcept { return values.size() == 0; }

private:
    juce::StringPairArray values { false };
};

} // namespace settings
