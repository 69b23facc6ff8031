#pragma once

#include <juce_core/juce_core.h>

namespace video
{

class Core;

/** The renderer's data sources for the skin ("data://video/…"). For now it holds three fixed
    lists with their selections: the transitions ("brelvox_transition_fade/") and the two
    samplers' mixer types ("brelvox_sampler_mixer_split/"). The core creates and owns one. Any
    thread (the lists do not change yet). */
class DataSourceRegistrar
{
public:
    explicit DataSourceRegistrar (Core& owner) : core (owner) {}
    ~DataSourceRegistrar() = default;

    Core& getCore() const noexcept { return core; }

    /** The selected entry of a list, -1 when none or for an unknown list. */
    int getSelectedIndex (const juce::String& uri) const
    {
        return uri == "data://video/transitions" || uri == "data://video/sampler1/mixerType"
                       || uri == "data://video/sampler2/mixerType"
                   ? 0
                   : -1;
    }

    /** The shader address of the selected entry; empty when none. */
    juce::String getSelectedItem (const juce::String& uri) const
    {
        if (uri == "data://video/transitions")
            return "brelvox_transition_fade/";

        if (uri == "data://video/sampler1/mixerType" || uri == "data://video/sampler2/mixerType")
            return "brelvox_sampler_mixer_split/";

        return {};
    }

    /** Whether the selected transition changes by itself from frame to frame. */
    bool isSelectedTransitionAnimated() const { return false; }

private:
    Core& core;

    JUCE_DECLARE_NON_COPYABLE (DataSourceRegistrar)
};

} // namespace video
