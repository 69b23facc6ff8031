#pragma once

#include "core/Notifier.h"
#include "lube/Value.h"

#include <juce_core/juce_core.h>

#include <map>

namespace lube
{

class DynamicPropertyContainer;

/** Hears that a property of a DynamicPropertyContainer was set or removed. Not owned by the
    container. */
class DynamicPropertyListener
{
public:
    virtual ~DynamicPropertyListener() = default;

    /** Sent on every set, also when the new value equals the old one. */
    virtual void propertyChanged (DynamicPropertyContainer* container, const juce::String& name) = 0;
    virtual void propertyRemoved (DynamicPropertyContainer* container, const juce::String& name) = 0;
};

/** Lets an object carry properties that its class does not declare: any name can be given a
    value at run time (browser rows, tracks and nodes derive from it). The container owns its
    values. Message thread only. */
class DynamicPropertyContainer
{
public:
    DynamicPropertyContainer() = default;

    /** Listeners are not told; the values die with the container. */
    virtual ~DynamicPropertyContainer();

    /** Creates the property when absent, assigns the value to it (the stored value's own
        listeners hear it), then tells every listener, whether or not anything changed. */
    virtual void setProperty (const juce::String& name, const Value& value);

    /** False, leaving value alone, when the name has no property. */
    virtual bool getProperty (const juce::String& name, Value& value) const;

    /** False, telling nobody, when the name has no property. */
    virtual bool removeProperty (const juce::String& name);

    bool hasProperty (const juce::String& name) const { return properties.find (name) != properties.end(); }
    int getNumProperties() const noexcept { return static_cast<int> (properties.size()); }

    void addPropertyListener (DynamicPropertyListener* listener) { notifier.addListener (listener); }
    void removePropertyListener (DynamicPropertyListener* listener) { notifier.removeListener (listener); }

private:
    std::map<juce::String, Value> properties;
    core::Notifier<DynamicPropertyContainer, DynamicPropertyListener> notifier;

    JUCE_DECLARE_NON_COPYABLE (DynamicPropertyContainer)
};

} // namespace lube
