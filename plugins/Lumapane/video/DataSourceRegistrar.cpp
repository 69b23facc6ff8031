#include "DataSourceRegistrar.h"

#include "ControlMessage.h"
#include "Core.h"

namespace video
{

DataSourceRegistrar::DataSourceRegistrar (Core& owner) : core (owner)
{
    lists[transitions] = { { "brelvox_transition_fade/" }, 0 };
    lists[sampler1MixerType] = { { "brelvox_sampler_mixer_split/" }, 0 };
    lists[sampler2MixerType] = { { "brelvox_sampler_mixer_split/" }, 0 };
}

int DataSourceRegistrar::getSelectedIndex (const juce::String& uri) const
{
    const juce::ScopedLock guard (lock);
    const auto found = lists.find (uri);
    return found != lists.end() ? found->second.selected : -1;
}

juce::String DataSourceRegistrar::getSelectedItem (const juce::String& uri) const
{
    const juce::ScopedLock guard (lock);
    const auto found = lists.find (uri);
    return found != lists.end() ? found->second.items[found->second.selected] : juce::String();
}

void DataSourceRegistrar::setItems (const juce::String& uri, const juce::StringArray& shaderUris)
{
    const juce::ScopedLock guard (lock);
    const auto found = lists.find (uri);

    if (found != lists.end())
        found->second = { shaderUris, shaderUris.isEmpty() ? -1 : 0 };
}

int DataSourceRegistrar::getNumItems (const juce::String& uri) const
{
    const juce::ScopedLock guard (lock);
    const auto found = lists.find (uri);
    return found != lists.end() ? found->second.items.size() : 0;
}

void DataSourceRegistrar::selectTransition (int n)
{
    select (transitions, n, ControlMessage::Transition, -1);
}

void DataSourceRegistrar::selectSamplerMixerType (int sampler, int n)
{
    if (sampler == 0 || sampler == 1)
        select (sampler == 0 ? sampler1MixerType : sampler2MixerType, n, ControlMessage::SamplerMixerType, sampler == 0 ? 2 : 6);
}

void DataSourceRegistrar::select (const juce::String& uri, int n, int kind, int target)
{
    juce::String selectedUri;
    {
        const juce::ScopedLock guard (lock);
        auto& list = lists[uri];
        const int index = wrap (n, list.items.size());

        if (index < 0)
            return;

        list.selected = index;
        selectedUri = list.items[index];
    }

    core.postMessage ({ target, kind, selectedUri });
}

bool DataSourceRegistrar::isSelectedTransitionAnimated() const
{
    return getSelectedItem (transitions).contains ("time=");
}

} // namespace video
