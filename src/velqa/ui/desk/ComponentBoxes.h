#pragma once

#include "lube/custom_components/BoxLayout.h"
#include "velqa/ui/desk/BoxPosition.h"
#include "velqa/ui/widgets/ExtendedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velqa
{

class ComponentSlot;

/** A component whose only job is to arrange its children, which it owns: destroying a box
    deletes them, last first. It lays out along a row or a column as its rock state and vertical
    flag say (vertical when the two differ: state 0 with the flag, or state 1 without it), and
    passes its rock state down to the boxes inside it. It takes no clicks itself; its children do.

    The spacing s (ratio times the smaller side, to the nearest pixel, 0 for an empty side) is
    kept around and between the children by the kinds that use it.

    Message thread only, as every component. Not copyable. */
class ComponentBox : public juce::Component,
                     public Rocking,
                     public Orientable,
                     public virtual ComponentMixin
{
public:
    explicit ComponentBox (float spacingRatio);
    ~ComponentBox() override;

    /** What an empty placeholder looks like (only an empty slot paints one). */
    virtual void paintPlaceholder (juce::Graphics& g) = 0;
    /** Sets the bounds of the children; nothing here. */
    virtual void layOutChildren() {}
    virtual int getMaximumNumberOfChildren() const { return 2147483647; }

    /** Puts the component into the slot of that id (see findSlot), deleting what the slot held;
        a null component empties the slot. The component the slot already holds changes nothing.
        False without such a slot, and then the component stays the caller's. From then on the
        slot owns the component. */
    virtual bool fillSlot (juce::Component* component, const juce::String& slotId);

    /** The first direct child slot named so (exact, case-sensitive), else the first found
        depth first in the child boxes, in child order; null when none. */
    ComponentSlot* findSlot (const juce::String& slotId);

    /** What the slot holds; null when the slot is missing or empty. */
    juce::Component* getSlotContent (const juce::String& slotId);

    void childrenChanged() override;
    void resized() override;
    /** Gives every direct child box of another rock state this box's state (each passes it on),
        then lays out. */
    void rockingChanged() override;

    float getSpacingRatio() const noexcept { return spacingRatio; }
    int getSpacing() const;
    bool isLaidOutVertically() const noexcept;

protected:
    /** Lays out when the box has a width and a height. */
    void layOutIfSized();
    /** The way the children follow each other, with the spacing between them. */
    lube::boxlayout::Axis getAxis() const;

private:
    const float spacingRatio;

    JUCE_DECLARE_NON_COPYABLE (ComponentBox)
};

/** A named, initially empty place for a component that the code asking for a layout puts in
    later (by slot id, the component name). Its content fills it; an empty slot shows its name. */
class ComponentSlot : public ComponentBox
{
public:
    explicit ComponentSlot (const juce::String& slotId);

    void paintPlaceholder (juce::Graphics& g) override;
    void layOutChildren() override;
    int getMaximumNumberOfChildren() const override { return 1; }

    void paint (juce::Graphics& g) override;
    /** The content is shown and hidden with the slot. */
    void visibilityChanged() override;
};

/** Equal shares of the length, with the spacing around and between them. */
class FlatBox : public ComponentBox
{
public:
    explicit FlatBox (float spacingRatio);

    void paintPlaceholder (juce::Graphics&) override {}
    void layOutChildren() override;
};

/** Two children split by a ratio (above 0, of the length left after the spacing) or, at 0 or
    below, a fixed first length of the negated ratio in pixels. Other counts lay out flat. */
class DualBox : public FlatBox
{
public:
    DualBox (float splitRatio, float spacingRatio);

    void layOutChildren() override;
    int getMaximumNumberOfChildren() const override { return 2; }

private:
    float splitRatio;
};

/** Side, centre, side: the centre a fraction of the length (above 0) or a fixed length of the
    negated size in pixels, the two sides sharing the rest. In rock state 1 without the vertical
    flag the children take the regions from the far end. */
class ButterflyBox : public ComponentBox
{
public:
    ButterflyBox (float centreSize, float spacingRatio);

    void paintPlaceholder (juce::Graphics&) override {}
    void layOutChildren() override;
    int getMaximumNumberOfChildren() const override { return 3; }

private:
    float centreSize;
};

/** Every child over the whole box, the first added at the back. */
class StackBox : public ComponentBox
{
public:
    StackBox();

    void paintPlaceholder (juce::Graphics&) override {}
    void layOutChildren() override;
};

/** One child within size limits, at the top left or centred. */
class ConstrainingBox : public ComponentBox
{
public:
    ConstrainingBox();

    void paintPlaceholder (juce::Graphics&) override {}
    void layOutChildren() override;
    int getMaximumNumberOfChildren() const override { return 1; }

    /** Limits as juce::ComponentBoundsConstrainer::setSizeLimits takes them (a negative
        minimum is 0, a maximum below its minimum is that minimum), and the centring. */
    void setConstraints (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight,
                         bool centreHorizontally, bool centreVertically);

private:
    juce::ComponentBoundsConstrainer constrainer;
    bool centreHorizontally = false, centreVertically = false;
};

/** Child i at position i; a child without a position stays where it is. */
class PositioningBox : public ComponentBox
{
public:
    PositioningBox();

    void paintPlaceholder (juce::Graphics&) override {}
    void layOutChildren() override;
    int getMaximumNumberOfChildren() const override { return (int) positions.size(); }

    /** Position i belongs to child i: append one for each child added. */
    void addPosition (const BoxPosition& position) { positions.push_back (position); }
    int getNumPositions() const noexcept { return (int) positions.size(); }

private:
    std::vector<BoxPosition> positions;
};

/** A grid of four columns and as many rows as the children need, in equal cells. */
class ArrayBox : public ComponentBox
{
public:
    ArrayBox();

    void paintPlaceholder (juce::Graphics&) override {}
    void layOutChildren() override;

private:
    int columnCount = 4;
};

/** A plain component filled with one colour (a backdrop among stacked children). */
class ColorLayer : public juce::Component
{
public:
    explicit ColorLayer (juce::Colour colour);

    void paint (juce::Graphics& g) override;
    juce::Colour getLayerColour() const noexcept { return colour; }

private:
    juce::Colour colour;
};

} // namespace velqa
