#pragma once

#include "maquillage/LayoutComponentDisplayedStyle.h"

#include <memory>

namespace maquillage
{

/** What the size resolution needs of one node of the skin's component tree: its resolved and
    displayed style, its place among its parents and children, its text. Layout components
    implement it. */
class SizeNode
{
public:
    virtual ~SizeNode() = default;

    virtual const StyleProperties& getResolvedStyle() const = 0;
    virtual const LayoutComponentDisplayedStyle& getDisplayedStyle() const = 0;

    /** The skin's body: its sizes are always its actual ones. */
    virtual bool isBody() const = 0;

    /** The node's current actual size. */
    virtual juce::Rectangle<int> getActualBounds() const = 0;

    /** The nearest ancestor that is a node; null at the top. */
    virtual SizeNode* findLayoutAncestor() const = 0;

    /** The direct parent when it is a node; null otherwise. */
    virtual SizeNode* getDirectLayoutParent() const = 0;

    /** The number of the direct parent's children (nodes or not), this node's index among
        them, and each child as a node (null for a child that is no node). */
    virtual int getNumSiblings() const = 0;
    virtual int getIndexAmongSiblings() const = 0;
    virtual SizeNode* getSibling (int index) const = 0;

    /** The node's child nodes, over its continuation and hosted components too, from the last
        to the first. */
    virtual int getNumLayoutChildren() const = 0;
    virtual SizeNode* getLayoutChild (int indexFromLast) const = 0;

    /** The text the node shows, for "text" sizes. */
    virtual juce::String getText() const = 0;
};

/** The arithmetic of the layout pass: style sizes to pixels, clamps, the share of "auto"
    children, the width of fixed children and stacking offsets. Each exists for both axes. */
namespace sizes
{
int resolveSize (const StyleValue<StyleSize>& size, int base) noexcept;
int clampWidth (int value, const StyleProperties& style, int base) noexcept;
int clampHeight (int value, const StyleProperties& style, int base) noexcept;
int clampPositionX (int value, const StyleProperties& style) noexcept;
int clampPositionY (int value, const StyleProperties& style) noexcept;
int measureTextWidth (const juce::String& text, float height, int styleBits);

/** The room a node sized "text" takes along its row: its text in the font the text painter draws
    it with, rounded up to a whole pixel, with the style's left and right padding (the painter
    draws inside them) and margins (the layout takes them out of the size). No text, no room. */
int measureTextBoxWidth (const juce::String& text, const StyleProperties& style);

/** The same across: the font's height with the top and bottom padding and margins. */
int measureTextBoxHeight (const juce::String& text, const StyleProperties& style);

int computeWidth (const SizeNode& node);
int computeHeight (const SizeNode& node);
int computeAutoWidth (const SizeNode& node);
int computeAutoHeight (const SizeNode& node);
int sumChildrenWidths (const SizeNode& node);
int sumChildrenHeights (const SizeNode& node);
int stackOffsetX (const SizeNode& node);
int stackOffsetY (const SizeNode& node);

/** Whether a child takes part in stacking: visible and not on the desktop. */
bool takesPartInStacking (const SizeNode& node) noexcept;

/** One layout pass. While one lives on the calling thread, computeWidth, computeHeight and
    the "auto" shares are worked out once per node and remembered:
    without that, every "auto" child asks its row again for its siblings, and those ask up and
    down the tree again, which grows exponentially with the nesting. A pass that starts forgets
    what an outer one remembered, and the outer one's results are back when it ends.

    The layout pass changes displayed sizes as it goes; a result remembered earlier in the pass
    stands for the rest of it (so every "auto" child of a row gets the same share). Nodes must
    not be deleted while a pass lives. Not copyable. */
class SizePass
{
public:
    SizePass();
    ~SizePass();

    struct Memo;

private:
    Memo* outer;
    std::unique_ptr<Memo> memo;

    JUCE_DECLARE_NON_COPYABLE (SizePass)
};
} // namespace sizes

} // namespace maquillage
