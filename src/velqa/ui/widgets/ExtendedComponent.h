#pragma once

#include "settings/ColourPropertyValue.h"
#include "settings/ComponentPropertyValue.h"
#include "settings/PropertyValue.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/PropertyDescriptor.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** How a mix-in finds the component it is part of. Always a virtual base. */
class ComponentMixin
{
public:
    virtual ~ComponentMixin() = default;

    /** The component this object is part of (a cast of the complete object while look-up is
        on); null when it is none. The last one found is kept, so that a mix-in being destroyed
        after the derived parts still reaches its component. */
    juce::Component* getMixinComponent();

protected:
    /** For a derived class that knows its component: look-up stops. */
    void setMixinComponent (juce::Component* c) noexcept;

private:
    bool lookUp = true;
    juce::Component* component = nullptr;
};

/** Re-lays out its component when it turns between landscape and portrait: while enabled
    (automatic rocking), a resize that changes computeState calls rockingChanged. The inverted
    flag is the vertical flag: a component laid out top to bottom in rock state 0. Layout boxes
    also set the rock state of the boxes inside them. Message thread. */
class Rocking : public virtual ComponentMixin,
                public juce::ComponentListener
{
public:
    ~Rocking() override;

    /** Enables or disables the mix-in and (un)registers it with its component. */
    void setRockingEnabled (bool shouldBeEnabled);
    bool isRockingEnabled() const noexcept { return enabled; }
    void setInverted (bool shouldBeInverted) noexcept { inverted = shouldBeInverted; }
    bool isInverted() const noexcept { return inverted; }
    int getRockState() const noexcept { return state; }
    /** Sets the rock state without any notification; the caller runs rockingChanged. */
    void setRockState (int newState) noexcept { state = newState; }

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    /** Landscape (width / height above 1) answers inverted, portrait its negation, as 1 or 0. */
    virtual int computeState();
    /** Default: the component's resized. */
    virtual void rockingChanged();

private:
    bool enabled = false;
    bool inverted = false;
    int state = 0;
};

/** Knows on which side of a reference component its component lies: side 1 when its centre is
    left of the reference's, else 0. Moves of the reference are not watched. Message thread. */
class Orientable : public virtual ComponentMixin,
                   public juce::ComponentListener
{
public:
    ~Orientable() override;

    void setReferenceComponent (juce::Component* newReference);
    juce::Component* getReferenceComponent() const noexcept { return reference; }
    int getSide() const noexcept { return side; }

    /** Recomputes the side (calling itself again when it changed), then the component's resized. */
    virtual void updateSide();

    /** A reference deleted before this object is forgotten rather than left dangling. */
    void componentBeingDeleted (juce::Component& component) override;

private:
    int computeSide();

    int side = 1;
    juce::Component* reference = nullptr;
};

/** Properties and children set and read by name, with a description of the names accepted. */
class Configurable
{
public:
    virtual ~Configurable() = default;

    virtual void describe (PropertyDescriptor& descriptor) = 0;
    /** Answers false when the name is unknown or the value is of the wrong kind. */
    virtual bool setProperty (const juce::String& name, const settings::PropertyValue& value) = 0;
    virtual bool addChild (const juce::String& name, const settings::PropertyValue& value) = 0;
    virtual settings::PropertyValue getProperty (const juce::String& name) = 0;
    virtual settings::PropertyValue getChild (int index) = 0;
    virtual int getNumChildren() { return 0; }
};

/** A component class built with its default constructor. */
template <class ComponentClass>
class DefaultConstructible : public ComponentClass
{
public:
    DefaultConstructible() = default;
};

/** The colour index of a colour property name, -1 for any other name. */
int getColourPropertyIndex (const juce::String& name) noexcept;

/** The program's display widget: a component with nine colours, four fonts, refresh on the
    program's frames, rocking, orientation and properties by name. Message thread only. */
template <class ComponentClass>
class ExtendedComponent : public DefaultConstructible<ComponentClass>,
                          public Coloured,
                          public Typeset,
                          public Refreshable,
                          public Rocking,
                          public Orientable,
                          public Configurable,
                          public virtual ComponentMixin
{
public:
    /** registerNow: join the program's refresh manager at once. */
    explicit ExtendedComponent (bool registerNow = false) : Refreshable ("ExtendedComponent", registerNow) {}

    void describe (PropertyDescriptor& descriptor) override
    {
        descriptor.setTypeName ("Component");

        for (const char* name : { "backgroundColour", "shadingColour", "lightShadingColour", "mainColour", "goofyColourKind", "regularColourKind" })
            descriptor.addProperty (name, "Colour");
    }

    bool setProperty (const juce::String& name, const settings::PropertyValue& value) override
    {
        const int index = getColourPropertyIndex (name);
        const auto* colour = value.template getCustomAs<settings::ColourPropertyValue>();

        // Skin files supply these values: a value of another kind is refused, not misread.
        if (index < 0 || colour == nullptr)
            return false;

        setColour (index, colour->getColour());
        return true;
    }

    bool addChild (const juce::String&, const settings::PropertyValue& value) override
    {
        const auto* child = value.template getCustomAs<settings::ComponentPropertyValue>();

        if (child == nullptr || child->getComponent() == nullptr)
            return false;

        this->addChildComponent (child->getComponent());
        return true;
    }

    settings::PropertyValue getProperty (const juce::String& name) override
    {
        const int index = getColourPropertyIndex (name);

        if (index < 0)
            return {};

        return settings::PropertyValue (settings::ColourPropertyValue (getColour (index)));
    }

    settings::PropertyValue getChild (int index) override
    {
        return settings::PropertyValue (settings::ComponentPropertyValue (this->getChildComponent (index)));
    }

    int getNumChildren() override { return this->getNumChildComponents(); }
};

} // namespace velqa
