#include "lube/DynamicPropertyContainer.h"

namespace lube
{

namespace
{
using PropertyChanged = core::UnaryNotification<DynamicPropertyContainer, DynamicPropertyListener, const juce::String&,
                                                &DynamicPropertyListener::propertyChanged>;
using PropertyRemoved = core::UnaryNotification<DynamicPropertyContainer, DynamicPropertyListener, const juce::String&,
                                                &DynamicPropertyListener::propertyRemoved>;
} // namespace

DynamicPropertyContainer::~DynamicPropertyContainer()
{
    // A value's destruction may reach code that looks at this container: it must find nobody
    // to tell.
    notifier.removeAllListeners();
    properties.clear();
}

void DynamicPropertyContainer::setProperty (const juce::String& name, const Value& value)
{
    auto [it, inserted] = properties.try_emplace (name);
    juce::ignoreUnused (inserted);
    it->second = value;
    notifier.notify (this, PropertyChanged (name));
}

bool DynamicPropertyContainer::getProperty (const juce::String& name, Value& value) const
{
    const auto it = properties.find (name);

    if (it == properties.end())
        return false;

    value = it->second;
    return true;
}

bool DynamicPropertyContainer::removeProperty (const juce::String& name)
{
    const auto it = properties.find (name);

    if (it == properties.end())
        return false;

    // The name may be the stored key itself: keep a copy for the listeners.
    const juce::String removedName (name);
    properties.erase (it);
    notifier.notify (this, PropertyRemoved (removedName));
    return true;
}

} // namespace lube
