#include "maquillage/SizeResolution.h"
#include "maquillage/TextPainter.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

namespace maquillage::sizes
{

/** The results a pass remembers: per node, one slot per operation and axis. */
struct SizePass::Memo
{
    enum Slot
    {
        sizeH, sizeV, autoH, autoV, numSlots
    };

    struct Entry
    {
        std::array<int, numSlots> values {};
        // Where on the stack of operations in progress each slot is being worked out; -1 when not.
        std::array<int, numSlots> stackDepth { -1, -1, -1, -1 };
        unsigned known = 0;
    };

    std::unordered_map<const SizeNode*, Entry> entries;

    /** How far the stacking offsets of one parent's children on one axis and side have been
        summed: the layout asks for its children in order, so each ask adds one sibling. */
    struct StackRun
    {
        int nextIndex = 0, offset = 0;
        bool usable = true;
    };

    std::map<std::tuple<const SizeNode*, bool, int>, StackRun> stackRuns;
    int stackSize = 0;
    // The shallowest operation in progress that the current one leaned on; none above the stack.
    int lowestReached = std::numeric_limits<int>::max();
};

namespace
{
thread_local SizePass::Memo* currentMemo = nullptr;

/** Looks the slot up in the current pass, or works it out and remembers it there.

    A slot asked for again while it is being worked out is a cycle (a "children" cell asking
    its row for the "auto" share that the row is working out with the cell's width): the inner
    ask answers 0. What was worked out with such a stand-in answer is remembered only by the
    slot that started the cycle; the others inside it are worked out again later, against the
    finished answer. Outside a pass nothing is remembered, and the recursion cap ends cycles. */
template <typename Compute>
int remembered (const SizeNode& node, SizePass::Memo::Slot slot, Compute&& compute)
{
    auto* memo = currentMemo;

    if (memo == nullptr)
        return compute();

    const auto index = (std::size_t) slot;
    const auto bit = 1u << (unsigned) slot;
    const int depth = memo->stackSize;

    {
        auto& entry = memo->entries[&node];

        if ((entry.known & bit) != 0)
            return entry.values[index];

        if (entry.stackDepth[index] >= 0)
        {
            memo->lowestReached = std::min (memo->lowestReached, entry.stackDepth[index]);
            return 0;
        }

        entry.stackDepth[index] = depth;
    }

    const auto outerLowest = std::exchange (memo->lowestReached, std::numeric_limits<int>::max());
    ++memo->stackSize;
    const auto value = compute();
    --memo->stackSize;

    // The computation may have grown the table: look the entry up again.
    auto& entry = memo->entries[&node];
    entry.stackDepth[index] = -1;
    const bool leanedOnAnOuterAsk = memo->lowestReached < depth;

    if (! leanedOnAnOuterAsk)
    {
        entry.values[index] = value;
        entry.known |= bit;
    }

    memo->lowestReached = std::min (outerLowest, leanedOnAnOuterAsk ? memo->lowestReached : std::numeric_limits<int>::max());
    return value;
}

using SizeMember = StyleValue<StyleSize> StyleProperties::*;
using IntMember = StyleValue<int> StyleProperties::*;
using DisplayedMember = StyleValue<StyleSize> LayoutComponentDisplayedStyle::*;

/** One axis: the members that the horizontal and vertical forms of each operation read. */
struct Axis
{
    SizeMember size, minSize, maxSize;
    SizeMember minPosition, maxPosition;
    IntMember positioning;
    IntMember paddingStart, paddingEnd;
    IntMember marginStart, marginEnd;
    DisplayedMember displayed, displayedOther;
    bool horizontal;

    int actual (const SizeNode& node) const
    {
        const auto bounds = node.getActualBounds();
        return horizontal ? bounds.getWidth() : bounds.getHeight();
    }
};

const Axis horizontalAxis {
    &StyleProperties::width, &StyleProperties::minWidth, &StyleProperties::maxWidth,
    &StyleProperties::minX, &StyleProperties::maxX,
    &StyleProperties::xPositionning,
    &StyleProperties::paddingLeft, &StyleProperties::paddingRight,
    &StyleProperties::marginLeft, &StyleProperties::marginRight,
    &LayoutComponentDisplayedStyle::width, &LayoutComponentDisplayedStyle::height,
    true
};

const Axis verticalAxis {
    &StyleProperties::height, &StyleProperties::minHeight, &StyleProperties::maxHeight,
    &StyleProperties::minY, &StyleProperties::maxY,
    &StyleProperties::yPositionning,
    &StyleProperties::paddingTop, &StyleProperties::paddingBottom,
    &StyleProperties::marginTop, &StyleProperties::marginBottom,
    &LayoutComponentDisplayedStyle::height, &LayoutComponentDisplayedStyle::width,
    false
};

int clamp (const Axis& axis, int value, const StyleProperties& style, int base) noexcept
{
    if ((style.*axis.minSize).isSet)
        value = std::max (value, resolveSize (style.*axis.minSize, base));

    if ((style.*axis.maxSize).isSet)
        value = std::min (value, resolveSize (style.*axis.maxSize, base));

    return value;
}

int clampPosition (const Axis& axis, int value, const StyleProperties& style) noexcept
{
    if ((style.*axis.minPosition).isSet)
        value = std::max (value, (style.*axis.minPosition).value.number);

    if ((style.*axis.maxPosition).isSet)
        value = std::min (value, (style.*axis.maxPosition).value.number);

    return value;
}

int margins (const Axis& axis, const StyleProperties& style) noexcept
{
    return ((style.*axis.marginStart).isSet ? (style.*axis.marginStart).value : 0)
         + ((style.*axis.marginEnd).isSet ? (style.*axis.marginEnd).value : 0);
}

int percentOf (int base, int number) noexcept
{
    return (int) ((std::int64_t) base * number / 100);
}

int computeSize (const Axis& axis, const SizeNode& node);
int computeAuto (const Axis& axis, const SizeNode& node);
int sumChildren (const Axis& axis, const SizeNode& node);

// An "auto" child asks its parent for the room its siblings leave, and a sibling sized by its
// parent asks back: a skin can make that a cycle. Past this depth the size reads as 0.
constexpr int maxSizeRecursion = 512;
thread_local int sizeRecursion = 0;

int computeSizeOnce (const Axis& axis, const SizeNode& node)
{
    const juce::ScopedValueSetter<int> deeper (sizeRecursion, sizeRecursion + 1);

    const auto& style = node.getResolvedStyle();
    const auto& size = style.*axis.size;

    if (! size.value.isPercentLike())
        return size.isSet ? size.value.number : 0;

    int base = 0;

    if (size.value.unit == SizeUnit::relative)
        base = (node.getDisplayedStyle().*axis.displayedOther).value.number;
    else if (const auto* parent = node.findLayoutAncestor())
        base = computeSize (axis, *parent);

    // A text-sized node takes its text's room, not a share of what its row leaves.
    if (size.value.number == StyleSize::textMarker)
        return clamp (axis, axis.horizontal ? measureTextBoxWidth (node.getText(), style) : measureTextBoxHeight (node.getText(), style),
                      style, base);

    const auto value = clamp (axis, resolveSize (size, base), style, base);

    if (value >= 0)
        return value;

    if (const auto* parent = node.getDirectLayoutParent())
        return computeAuto (axis, *parent);

    return 0;
}

int computeSize (const Axis& axis, const SizeNode& node)
{
    if (node.isBody())
        return axis.actual (node);

    // The capped answer stands for this depth only: it is not remembered.
    if (sizeRecursion >= maxSizeRecursion)
        return 0;

    return remembered (node, axis.horizontal ? SizePass::Memo::sizeH : SizePass::Memo::sizeV,
                       [&] { return computeSizeOnce (axis, node); });
}

int innerSize (const Axis& axis, const SizeNode& node)
{
    const auto& displayed = node.getDisplayedStyle().*axis.displayed;

    if (displayed.isSet)
        return displayed.value.number;

    const auto& size = node.getResolvedStyle().*axis.size;

    if (size.value.isPercentLike() && size.value.number > 0)
    {
        int base = 0;

        if (size.value.unit == SizeUnit::relative)
        {
            base = (node.getDisplayedStyle().*axis.displayedOther).value.number;
        }
        else if (const auto* parent = node.findLayoutAncestor())
        {
            const auto& parentDisplayed = parent->getDisplayedStyle().*axis.displayed;
            const auto& parentStyle = parent->getResolvedStyle();
            base = (parentDisplayed.isSet ? parentDisplayed.value.number : computeSize (axis, *parent))
                   - (parentStyle.*axis.paddingStart).value - (parentStyle.*axis.paddingEnd).value;
        }

        return percentOf (base, size.value.number);
    }

    return computeSize (axis, node);
}

int computeAutoOnce (const Axis& axis, const SizeNode& node)
{
    std::vector<double> maxList, minList;
    double fixed = 0.0;
    int autoCount = 0;

    for (int i = 0; i < node.getNumLayoutChildren(); ++i)
    {
        const auto* child = node.getLayoutChild (i);

        if (child == nullptr || ! takesPartInStacking (*child))
            continue;

        const auto& style = child->getResolvedStyle();
        const auto& positioning = style.*axis.positioning;

        if (! positioning.isSet || positioning.value == positionAbsolute)
            continue;

        const auto& size = style.*axis.size;

        if (size.value.isAuto())
        {
            ++autoCount;

            if ((style.*axis.maxSize).isSet)
                maxList.push_back ((style.*axis.maxSize).value.number);

            if ((style.*axis.minSize).isSet)
                minList.push_back ((style.*axis.minSize).value.number);
        }
        else if (! size.value.isPercentLike())
        {
            fixed += size.value.number;
        }
        else
        {
            const auto& displayed = child->getDisplayedStyle().*axis.displayed;
            const bool clamped = (style.*axis.minSize).isSet || (style.*axis.maxSize).isSet;
            fixed += displayed.isSet && ! clamped ? displayed.value.number + margins (axis, style)
                                                  : computeSize (axis, *child);
        }
    }

    const auto& style = node.getResolvedStyle();
    const double available = innerSize (axis, node) - (style.*axis.paddingStart).value - (style.*axis.paddingEnd).value;

    // Share the room left by the fixed children among the "auto" ones, taking out those whose
    // clamp binds: a maximum below the share, or a minimum above it. Every pass that goes on
    // removes an entry from one of the two lists, so the loop ends.
    double n = autoCount;
    double share = 0.0;
    std::vector<bool> pendingMin (minList.size(), false);
    std::vector<bool> iterationMax;
    double e = 0, f = 0;

    for (;;)
    {
        if (n == e)
            break;

        share = (available - f - fixed) / (n - e);
        double m = 0, d = 0;
        iterationMax.assign (maxList.size(), false);

        for (std::size_t i = 0; i < maxList.size(); ++i)
        {
            if (maxList[i] < share)
            {
                iterationMax[i] = true;
                m += maxList[i];
                d += 1;
            }
        }

        if (d > 0)
        {
            e = 0;
        }
        else if (e > 0)
        {
            fixed += f + m;
            n -= e + d;
            break;
        }

        if (n == d)
            break;

        // The pending minimums are gathered again against this share.
        f = 0;
        e = 0;
        std::fill (pendingMin.begin(), pendingMin.end(), false);
        share = (available - m - fixed) / (n - d);

        double minSum = 0;

        for (std::size_t i = 0; i < minList.size(); ++i)
        {
            minSum += minList[i];

            if (minList[i] > share)
            {
                pendingMin[i] = true;
                f += minList[i];
                e += 1;
            }
        }

        const auto dropMarked = [] (std::vector<double>& list, std::vector<bool>& marks) {
            std::vector<double> kept;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (! marks[i])
                    kept.push_back (list[i]);
            list.swap (kept);
            marks.assign (list.size(), false);
        };

        if (e > 0)
        {
            if (m + fixed + minSum > available)
            {
                dropMarked (minList, pendingMin);
                fixed += f;
                n -= e;
                e = 0;
                f = 0;
            }
            else
            {
                dropMarked (maxList, iterationMax);
                fixed += m;
                n -= d;
            }

            continue;
        }

        if (d > 0)
        {
            dropMarked (maxList, iterationMax);
            fixed += m;
            n -= d;
            continue;
        }

        break;
    }

    if (fixed > available)
        return 0;

    if (n > 0)
        return (int) ((available - fixed) / n);

    return (int) share;
}

int computeAuto (const Axis& axis, const SizeNode& node)
{
    return remembered (node, axis.horizontal ? SizePass::Memo::autoH : SizePass::Memo::autoV,
                       [&] { return computeAutoOnce (axis, node); });
}

// Not remembered: it reads only pixel-sized children, which ask nothing further, and their
// displayed sizes change as the pass lays them out.
int sumChildren (const Axis& axis, const SizeNode& node)
{
    int total = 0;

    for (int i = 0; i < node.getNumLayoutChildren(); ++i)
    {
        const auto* child = node.getLayoutChild (i);

        if (child == nullptr || ! takesPartInStacking (*child))
            continue;

        const auto& style = child->getResolvedStyle();

        if ((style.*axis.size).value.isPercentLike())
            continue;

        // The size a child is given holds its margins, and the layout takes them out of what
        // it displays: the room a child takes is the same before and after it was laid out.
        const auto& displayed = child->getDisplayedStyle().*axis.displayed;
        total += displayed.isSet ? displayed.value.number + margins (axis, style) : computeSize (axis, *child);
    }

    return total;
}

int stackOffset (const Axis& axis, const SizeNode& node)
{
    const auto index = node.getIndexAmongSiblings();

    if (index < 1)
        return 0;

    const auto* parent = node.getDirectLayoutParent();
    const auto& ownStyle = node.getResolvedStyle();
    const auto ownPositioning = (ownStyle.*axis.positioning).value;

    // The clamp base is the parent's displayed size for widths, read even when unset; heights
    // are clamped against no base at all.
    const int clampBase = ! axis.horizontal ? -1
                          : parent != nullptr ? (parent->getDisplayedStyle().*axis.displayed).value.number
                                              : -1;

    int offset = 0, from = 0;
    bool dependsOnNode = false;
    const auto runKey = std::make_tuple (parent, axis.horizontal, ownPositioning);
    auto* memo = currentMemo;

    // Within a pass the siblings' sizes stand: the sum so far is taken up where it ended, so a
    // row is laid out in time linear in its cells.
    if (memo != nullptr && parent != nullptr)
        if (const auto found = memo->stackRuns.find (runKey);
            found != memo->stackRuns.end() && found->second.usable && found->second.nextIndex <= index)
        {
            from = found->second.nextIndex;
            offset = found->second.offset;
        }

    for (int i = from; i < index && i < node.getNumSiblings(); ++i)
    {
        const auto* sibling = node.getSibling (i);

        if (sibling == nullptr)
            continue;

        const auto& style = sibling->getResolvedStyle();

        if (! style.visible.value.read() || (style.*axis.positioning).value != ownPositioning)
            continue;

        const auto& size = (style.*axis.size).value;
        int value = size.number;

        if (size.isPercentLike())
        {
            if (value > 0)
            {
                // A relative size is read against this node's own displayed size.
                dependsOnNode = dependsOnNode || size.unit == SizeUnit::relative;

                const int base = size.unit == SizeUnit::relative
                                     ? (node.getDisplayedStyle().*axis.displayedOther).value.number
                                     : (parent != nullptr ? axis.actual (*parent) : 0);
                value = percentOf (base, value);
            }
            else if (value == StyleSize::autoMarker)
            {
                value = parent != nullptr ? computeAuto (axis, *parent) : StyleSize::autoMarker;
            }
            else if (value == StyleSize::childrenMarker)
            {
                value = sumChildren (axis, *sibling);
            }
            else if (value == StyleSize::textMarker)
            {
                value = axis.horizontal ? measureTextBoxWidth (sibling->getText(), style)
                                        : measureTextBoxHeight (sibling->getText(), style);
            }
        }

        offset += clamp (axis, value, style, clampBase);
    }

    if (memo != nullptr && parent != nullptr)
    {
        auto& run = memo->stackRuns[runKey];

        if (dependsOnNode)
            run.usable = false;
        else if (run.usable)
            run = { index, offset, true };
    }

    return offset;
}
} // namespace

int resolveSize (const StyleValue<StyleSize>& size, int base) noexcept
{
    if (! size.isSet)
        return 0;

    if (size.value.isPercentLike() && size.value.number > 0)
        return percentOf (base, size.value.number);

    return size.value.number;
}

int clampWidth (int value, const StyleProperties& style, int base) noexcept { return clamp (horizontalAxis, value, style, base); }
int clampHeight (int value, const StyleProperties& style, int base) noexcept { return clamp (verticalAxis, value, style, base); }
int clampPositionX (int value, const StyleProperties& style) noexcept { return clampPosition (horizontalAxis, value, style); }
int clampPositionY (int value, const StyleProperties& style) noexcept { return clampPosition (verticalAxis, value, style); }

int measureTextWidth (const juce::String& text, float height, int styleBits)
{
    if (text.isEmpty())
        return 0;

    const juce::Font font (height, styleBits);
    return (int) font.getStringWidthFloat (text);
}

int measureTextBoxWidth (const juce::String& text, const StyleProperties& style)
{
    if (text.isEmpty())
        return 0;

    const auto font = TextPainter::fontFor (style);
    return (int) std::ceil (font.getStringWidthFloat (text)) + style.paddingLeft.value + style.paddingRight.value
         + style.marginLeft.value + style.marginRight.value;
}

int measureTextBoxHeight (const juce::String& text, const StyleProperties& style)
{
    if (text.isEmpty())
        return 0;

    return (int) std::ceil (TextPainter::fontFor (style).getHeight()) + style.paddingTop.value + style.paddingBottom.value
         + style.marginTop.value + style.marginBottom.value;
}

int computeWidth (const SizeNode& node) { return computeSize (horizontalAxis, node); }
int computeHeight (const SizeNode& node) { return computeSize (verticalAxis, node); }
int computeAutoWidth (const SizeNode& node) { return computeAuto (horizontalAxis, node); }
int computeAutoHeight (const SizeNode& node) { return computeAuto (verticalAxis, node); }
int sumChildrenWidths (const SizeNode& node) { return sumChildren (horizontalAxis, node); }
int sumChildrenHeights (const SizeNode& node) { return sumChildren (verticalAxis, node); }
int stackOffsetX (const SizeNode& node) { return stackOffset (horizontalAxis, node); }
int stackOffsetY (const SizeNode& node) { return stackOffset (verticalAxis, node); }

bool takesPartInStacking (const SizeNode& node) noexcept
{
    const auto& style = node.getResolvedStyle();
    return style.visible.value.read() && (! style.isOnDesktop.isSet || style.isOnDesktop.value == 0);
}

SizePass::SizePass() : outer (currentMemo), memo (std::make_unique<Memo>())
{
    currentMemo = memo.get();
}

SizePass::~SizePass()
{
    currentMemo = outer;
}

} // namespace maquillage::sizes
