#pragma once

#include "velqa/ui/desk/ComponentBoxes.h"

namespace velqa
{

/** A box that stacks its children and shows only some of them; a click on the box changes
    which (the right button steps back, any other forward). The box takes every click over its
    area: its children, and whatever is put into their slots, take none. Message thread. */
class NClickBox : public ComponentBox
{
public:
    NClickBox();

    virtual void showNext() = 0;
    virtual void showPrevious() = 0;

    void paintPlaceholder (juce::Graphics&) override {}
    /** Makes the children deaf to clicks; lays nothing out. */
    void childrenChanged() override;
    bool fillSlot (juce::Component* component, const juce::String& slotId) override;
    void mouseDown (const juce::MouseEvent& event) override;
};

/** One child at a time, stepping through them in order and wrapping at both ends. */
class ClickBox : public NClickBox
{
public:
    void showNext() override;
    void showPrevious() override;
    void layOutChildren() override;

    int getShownIndex() const noexcept { return shownIndex; }

private:
    int shownIndex = 0;
};

/** Two children shown by the bits of a state: 1 the first, 2 the second, 3 both. Clicks step
    through first only, second only, both. A new box shows neither until its first click or
    setState. */
class OrClickBox : public NClickBox
{
public:
    void showNext() override;
    void showPrevious() override;
    void layOutChildren() override;

    /** Shows the first, the second or both; then lays out again. */
    virtual void setState (bool firstShown, bool secondShown);

    int getState() const noexcept { return state; }
    const juce::BigInteger& getVisibleBits() const noexcept { return visibleBits; }

protected:
    void setStateAndBits (int newState);

    int bitCount = 2;
    int highestState = (1 << 2) - 1;
    int state = 1;
    juce::BigInteger visibleBits;
};

/** Two children, of which clicks show one at a time, alternately; setState may still show
    both. */
class XorClickBox : public OrClickBox
{
public:
    void showNext() override;
    void showPrevious() override;
};

} // namespace velqa
