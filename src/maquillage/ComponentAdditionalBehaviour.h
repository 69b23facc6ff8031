#pragma once

#include "control/ControlValue.h"
#include "maquillage/DataSource.h"
#include "maquillage/StyleProperties.h"

namespace maquillage
{

class GuiActionManager;
class HandleChangeListener;
class SkinSource;

/** What every element component adds to its framework component: the engine configures it from
    its element, styles it, hands it control values and asks it questions through this. Found on
    a content component by a dynamic cast; a component without it is hosted all the same and
    simply gets none of these calls. Through its data-source listener base every element can be
    bound to a data source. */
class ComponentAdditionalBehaviour : public DataSourceListener
{
public:
    ~ComponentAdditionalBehaviour() override = default;

    /** The element kind name that makes this component. */
    virtual juce::String getElementName() const = 0;

    virtual void setStyle (const StyleProperties& /*style*/, SkinSource* /*source*/, bool /*repaint*/) {}

    /** Called once by the factory, before the layout component exists. */
    virtual void configure (const StyleProperties& style, const juce::String& /*text*/, SkinSource* source,
                            GuiActionManager* /*host*/, const juce::XmlElement* /*element*/)
    {
        setStyle (style, source, false);
    }

    virtual bool interceptsMouseClicks() const { return false; }

    /** Whether the component is a native window that lightweight siblings cannot be drawn over. */
    virtual bool isHeavyWeight() const { return false; }
    virtual void* getNativeHandle() const { return nullptr; }
    virtual void addHandleChangeListener (HandleChangeListener*) {}
    virtual void removeHandleChangeListener (HandleChangeListener*) {}

    virtual void setText (const juce::String&) {}
    virtual void setBackgroundColour (const juce::String&) {}

    /** The element was added to its parent; its children are not built yet. */
    virtual void elementCreated() {}

    /** The layout pass gave the element its bounds. */
    virtual void layoutDone() {}

    virtual void setControlValue (const control::ControlValue&) {}
    virtual control::ControlValue getControlValue() const { return {}; }

    virtual void invokeMethod (const juce::String& /*method*/, const juce::String& /*argument*/) {}
};

} // namespace maquillage
