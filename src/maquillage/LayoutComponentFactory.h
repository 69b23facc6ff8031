#pragma once

#include "maquillage/ComponentPlugin.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StyleProperties.h"

#include <map>
#include <memory>
#include <vector>

namespace maquillage
{

class GuiActionManager;
class LayoutComponent;
class SkinSource;

/** Makes the layout component of one skin element and what it shows: a component the program
    registered under the element's id, or a component of the element's kind, looked up by exact
    name among the plug-ins in their fixed order. Registered components are only watched: a
    program view deleted while registered counts as not registered. Message thread only; the
    lock guards the plug-in list. */
class LayoutComponentFactory : public LayoutManagerListener
{
public:
    LayoutComponentFactory();
    ~LayoutComponentFactory() override;

    /** Registers a program component (not owned) for an element id; the first registration of
        an id holds, later ones change nothing. */
    void registerNativeComponent (juce::Component* component, const juce::String& id);

    /** Lets the next build host every registered component again. */
    void resetNativeComponentUse();

    /** The layout component of one element, owned by the caller; null when the element makes
        none (its kind is unknown or its id names a component registered as null). */
    LayoutComponent* createLayoutComponent (const juce::String& elementName, const juce::String& id,
                                            const juce::String& text, const StyleProperties& style,
                                            SkinSource* source, GuiActionManager* host,
                                            const juce::XmlElement* element);

    /** A new component of the first kind named exactly so, owned by the caller; null when no
        kind of that name makes one. */
    juce::Component* createElementComponent (const juce::String& name);

    /** The kinds' names in lookup order. */
    juce::StringArray getPluginNames() const;

    /** Whether the id was registered with a component that still exists or with null. */
    bool isNativeComponentRegistered (const juce::String& id) const;

private:
    struct NativeComponentEntry
    {
        juce::Component::SafePointer<juce::Component> component;
        bool registeredNull = false;
        bool used = false;
    };

    juce::CriticalSection lock;
    std::vector<std::unique_ptr<ComponentPlugin>> plugins;
    std::map<juce::String, NativeComponentEntry> nativeComponents;

    JUCE_DECLARE_NON_COPYABLE (LayoutComponentFactory)
};

} // namespace maquillage
