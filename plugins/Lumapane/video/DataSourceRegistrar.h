#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace video
{

class Core;

/** The renderer's data sources for the skin ("data://video/…"). For now it holds three lists of
    shader addresses with their selections: the transitions ("brelvox_transition_fade/") and the
    two samplers' mixer types ("brelvox_sampler_mixer_split/"). Selecting an entry by number
    posts the entry's address back to the core as a `Transition` or `SamplerMixerType` message,
    as a selection made in the skin does. The core creates and owns one. Any thread. */
class DataSourceRegistrar
{
public:
    static constexpr const char* transitions = "data://video/transitions";
    static constexpr const char* sampler1MixerType = "data://video/sampler1/mixerType";
    static constexpr const char* sampler2MixerType = "data://video/sampler2/mixerType";

    explicit DataSourceRegistrar (Core& owner);
    ~DataSourceRegistrar() = default;

    Core& getCore() const noexcept { return core; }

    /** The selected entry of a list, -1 when none or for an unknown list. */
    int getSelectedIndex (const juce::String& uri) const;
    /** The shader address of the selected entry; empty when none. */
    juce::String getSelectedItem (const juce::String& uri) const;
    /** The shader addresses of a list; entry 0 becomes the selected one (none when empty). Nothing
        for an unknown list. */
    void setItems (const juce::String& uri, const juce::StringArray& shaderUris);
    int getNumItems (const juce::String& uri) const;

    /** Selects entry n of the transitions: n at or above the number of entries selects entry 0, n
        below 0 the last entry, an empty list stays as it is. The selected address then comes back
        to the core as a `Transition` message. */
    void selectTransition (int n);
    /** The same for sampler 0 or 1's mixer types, which come back as `SamplerMixerType` messages
        for target 2 or 6; nothing for any other sampler. */
    void selectSamplerMixerType (int sampler, int n);

    /** Whether the selected transition changes by itself from frame to frame. */
    bool isSelectedTransitionAnimated() const;

private:
    struct List
    {
        juce::StringArray items;
        int selected = -1;
    };

    /** Index n wrapped into the list; -1 for an empty one. */
    static int wrap (int n, int count) noexcept { return count <= 0 ? -1 : (n >= count ? 0 : (n < 0 ? count - 1 : n)); }
    void select (const juce::String& uri, int n, int kind, int target);

    Core& core;
    mutable juce::CriticalSection lock;
    std::map<juce::String, List> lists;

    JUCE_DECLARE_NON_COPYABLE (DataSourceRegistrar)
};

} // namespace video
