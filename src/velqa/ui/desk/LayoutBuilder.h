#pragma once

#include "velqa/ui/desk/ClickBoxes.h"
#include "velqa/ui/desk/ComponentBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <memory>

namespace velqa
{

/** Builds trees of layout boxes in code and hands each root to whoever asked; it keeps nothing
    from one request to the next. Program-wide: created on first use, deleted by JUCE at
    shutdown (and created again if asked after that). Message thread only. */
class LayoutBuilder : public juce::DeletedAtShutdown
{
public:
    /** Box kinds: 0 flat (the ratio is its spacing ratio), 1 stack, 2 dual (split ratio),
        3 butterfly (centre size), 4 positioning, 5 constraining, 6 click, 7 or-click,
        8 xor-click, 9 array. Every other kind makes nothing. */
    static std::unique_ptr<ComponentBox> createBox (int kind, float ratio);

    /** The stack one layout is built on; its top is the current box. The boxes it makes belong
        to their parents, and the root to the stack until end hands it over; a root still on the
        stack when the stack goes is deleted with it. */
    class Stack
    {
    public:
        Stack() = default;
        ~Stack();

        /** A box without a parent, named unless the name is empty, pushed. */
        void beginRoot (int kind, float ratio, const juce::String& name);
        /** A box added (visible) as the last child of the current box, and pushed. */
        void beginChild (int kind, float ratio, const juce::String& name);
        /** The same after appending the position to the current box, a positioning box. */
        void beginPositionedChild (const juce::String& position, int kind, float ratio, const juce::String& name);
        /** Appends the position and a visible slot of that id to the current positioning box. */
        void addPositionedSlot (const juce::String& position, const juce::String& slotId);
        void addColourLayer (juce::Colour colour);
        /** Sets the current box's vertical flag, laying it out again if it was clear. */
        void makeVertical();
        /** Takes the current box off the stack and returns it (the caller owns a root). */
        ComponentBox* end();

        ComponentBox* getCurrent() const noexcept { return boxes.empty() ? nullptr : boxes.back(); }
        bool isEmpty() const noexcept { return boxes.empty(); }

    private:
        PositioningBox* currentPositioningBox() const;
        void push (std::unique_ptr<ComponentBox> box, const juce::String& name, bool asChild);

        std::deque<ComponentBox*> boxes;

        JUCE_DECLARE_NON_COPYABLE (Stack)
    };

    LayoutBuilder() = default;
    ~LayoutBuilder() override;

    /** The external-control preferences page: one panel per side (slots "leftDeckPrefs" and
        "rightDeckPrefs", already filled) and "info" over the bottom of both. The caller owns
        the root. */
    virtual std::unique_ptr<ComponentBox> buildExternalControlPreferences();

    /** One side's panel of input and timecode settings; its slot ids end in "L" or "R". */
    virtual std::unique_ptr<ComponentBox> buildExternalControlDeckPreferences (bool leftSide);

    JUCE_DECLARE_SINGLETON (LayoutBuilder, false)

    JUCE_DECLARE_NON_COPYABLE (LayoutBuilder)
};

} // namespace velqa
