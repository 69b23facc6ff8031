#pragma once

#include "lube/custom_components/BoxLayout.h"
#include "vice/AnchoredRectangle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <deque>
#include <vector>

namespace lube
{

/** How a mix-in of the box family finds the component it is part of. Always a virtual base. */
class ComponentMixin
{
public:
    virtual ~ComponentMixin() = default;

    /** The component this object is part of; the last one found is kept, so that a mix-in
        being destroyed after the derived parts still reaches it. */
    juce::Component* getMixinComponent();

private:
    bool lookupPending = true;
    juce::Component* component = nullptr;
};

/** A row-or-column state: state 0 or 1 and an inverted flag. The layout is vertical when the
    two differ and reversed in state 1 without inversion. With automatic on (and registered as a
    listener of its component) the state follows the component's aspect ratio. Message thread. */
class Rocking : public juce::ComponentListener,
                public virtual ComponentMixin
{
public:
    ~Rocking() override;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    virtual int computeState();
    /** Default: the component's resized. */
    virtual void stateChanged();

    void setState (int newState);
    int getState() const noexcept { return state; }
    /** Also (un)registers the mix-in as a listener of its component. */
    void setAutomatic (bool shouldFollowAspectRatio);
    bool isAutomatic() const noexcept { return automatic; }
    void setInverted (bool shouldBeInverted) noexcept { inverted = shouldBeInverted; }
    bool isInverted() const noexcept { return inverted; }

    bool isVertical() const noexcept { return (state == 0 && inverted) || (state == 1 && ! inverted); }
    bool isReversed() const noexcept { return state == 1 && ! inverted; }

private:
    bool automatic = false;
    bool inverted = false;
    int state = 0;
};

/** Which side of a reference component the component lies on: 1 left of it, else 0. */
class Orientable : public juce::ComponentListener,
                   public virtual ComponentMixin
{
public:
    ~Orientable() override;

    void setReference (juce::Component* newReference);
    juce::Component* getReference() const noexcept { return reference; }
    int getSide() const noexcept { return side; }

    /** Recomputes the side (calling itself again when it changed), then the component's resized. */
    virtual void sideChanged();

    /** A reference deleted before this object is forgotten rather than left dangling. */
    void componentBeingDeleted (juce::Component& component) override;

private:
    int computeSide();

    int side = 1;
    juce::Component* reference = nullptr;
};

class ComponentSlot;

/** A component that only places its children, which it owns and deletes. Its orientation
    comes from its rocking state, which it passes on to the boxes inside it. It takes no
    clicks itself; its children do. Message thread only. */
class ComponentBox : public juce::Component,
                     public Rocking,
                     public Orientable,
                     public virtual ComponentMixin
{
public:
    explicit ComponentBox (float marginRatio);
    ~ComponentBox() override;

    /** A diagnostic fill that shows the box's area. */
    virtual void paintPlaceholder (juce::Graphics& g) = 0;
    virtual void layoutChildren() {}
    virtual int getMaximumNumberOfChildren() const { return INT_MAX; }

    void resized() override;
    void childrenChanged() override;
    void paint (juce::Graphics&) override {}
    void stateChanged() override;

    float getMarginRatio() const noexcept { return marginRatio; }

    /** The first slot of that name among the children, else depth first in the child boxes. */
    ComponentSlot* findSlot (const juce::String& name);

    /** Puts the content (owned from now on) into the named slot, deleting what the slot held.
        The same content again changes nothing. Without such a slot the content is deleted and
        the answer is false. */
    bool setSlotContent (juce::Component* content, const juce::String& slotName);

protected:
    /** The margin: round (ratio × the smaller side), 0 for an empty side. */
    int getMargin() const;
    /** The way the children follow each other, with the margin between them. */
    boxlayout::Axis getAxis() const;

private:
    float marginRatio;
};

/** A named leaf for one component put in later by name; empty, it shows its name. */
class ComponentSlot : public ComponentBox
{
public:
    explicit ComponentSlot (const juce::String& name);
    void paintPlaceholder (juce::Graphics& g) override;
    void layoutChildren() override;
    int getMaximumNumberOfChildren() const override { return 1; }
    void paint (juce::Graphics& g) override;
};

/** Equal cells along the main axis, with margins between and around them. */
class FlatBox : public ComponentBox
{
public:
    explicit FlatBox (float marginRatio);
    void paintPlaceholder (juce::Graphics& g) override;
    void layoutChildren() override;
};

/** Two parts: the first takes the split as a proportion (above 0) or as pixels (0 or below,
    negated). With another number of children it lays out as a flat box. */
class DualBox : public FlatBox
{
public:
    DualBox (float split, float marginRatio);
    void paintPlaceholder (juce::Graphics& g) override;
    void layoutChildren() override;
    int getMaximumNumberOfChildren() const override { return 2; }

private:
    float split;
};

/** Two equal sides around a middle part (a proportion above 0, pixels otherwise); reversed,
    the children take the places from the far end. */
class ButterflyBox : public ComponentBox
{
public:
    ButterflyBox (float middle, float marginRatio);
    void paintPlaceholder (juce::Graphics& g) override;
    void layoutChildren() override;
    int getMaximumNumberOfChildren() const override { return 3; }

private:
    float middle;
};

/** Every child over the whole area. */
class StackBox : public ComponentBox
{
public:
    StackBox();
    void paintPlaceholder (juce::Graphics&) override {}
    void layoutChildren() override;
};

/** One child sized through a constrainer, optionally centred. */
class ConstrainingBox : public ComponentBox
{
public:
    ConstrainingBox();
    void paintPlaceholder (juce::Graphics&) override {}
    void layoutChildren() override;
    int getMaximumNumberOfChildren() const override { return 1; }

    juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return constrainer; }
    void setCentring (bool horizontally, bool vertically);

private:
    juce::ComponentBoundsConstrainer constrainer;
    bool centreHorizontally = false, centreVertically = false;
};

/** Child i placed by anchored rectangle i. */
class PositioningBox : public ComponentBox
{
public:
    PositioningBox();
    void paintPlaceholder (juce::Graphics&) override {}
    void layoutChildren() override;
    int getMaximumNumberOfChildren() const override { return (int) positions.size(); }

    void addPosition (const vice::AnchoredRectangle& position) { positions.push_back (position); }
    int getNumPositions() const noexcept { return (int) positions.size(); }

private:
    std::vector<vice::AnchoredRectangle> positions;
};

/** The builder's stack of boxes (the back is the top); it owns nothing. */
using BoxStack = std::deque<ComponentBox*>;

/** 0 flat (margin ratio value), 1 stack, 2 dual (split value), 3 butterfly (middle value),
    4 positioning, 5 constraining; null for any other type. Owned by the caller. */
ComponentBox* createBox (int type, float value);

/** Creates and pushes a box, named when a name is given; an unknown type pushes nothing and
    answers false. */
bool pushBox (BoxStack& stack, int type, float value, const juce::String& name);

/** The top of the stack when it is a positioning box, else null. */
PositioningBox* currentPositioningBox (const BoxStack& stack);

/** Adds a position (four-word anchored text) and a visible slot of that name to the current
    positioning box; false, adding nothing, when the top is no positioning box. */
bool addPositionedSlot (BoxStack& stack, const juce::String& position, const juce::String& slotName);

/** Takes the top box off the stack; null on an empty stack. */
ComponentBox* popBox (BoxStack& stack);

} // namespace lube
