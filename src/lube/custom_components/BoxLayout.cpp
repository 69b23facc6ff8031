#include "lube/custom_components/BoxLayout.h"

#include <cmath>

namespace lube::boxlayout
{

int spacingFor (float ratio, int width, int height)
{
    if (width == 0 || height == 0)
        return 0;

    return (int) std::nearbyint (ratio * (float) juce::jmin (width, height));
}

int lengthOf (const juce::Component& box, Axis axis) noexcept
{
    return axis.vertical ? box.getHeight() : box.getWidth();
}

void placeAlong (const juce::Component& box, juce::Component& child, Axis axis, int offset, int length)
{
    const int s = axis.spacing;

    if (axis.vertical)
        child.setBounds (s, offset, box.getWidth() - 2 * s, length);
    else
        child.setBounds (offset, s, length, box.getHeight() - 2 * s);
}

void layOutFlat (juce::Component& box, Axis axis)
{
    const int n = box.getNumChildComponents();

    if (n == 0)
        return;

    const int s = axis.spacing;
    const int item = (lengthOf (box, axis) - s * (n + 1)) / n;

    for (int i = 0; i < n; ++i)
        placeAlong (box, *box.getChildComponent (i), axis, s + i * (item + s), item);
}

int firstSplitLength (float split, int available) noexcept
{
    return split > 0.0f ? (int) std::floor ((float) available * split) : (int) std::nearbyint (-split);
}

void layOutSplit (juce::Component& box, Axis axis, int firstLength)
{
    const int s = axis.spacing;
    const int available = lengthOf (box, axis) - 3 * s;

    placeAlong (box, *box.getChildComponent (0), axis, s, firstLength);
    placeAlong (box, *box.getChildComponent (1), axis, firstLength + 2 * s, available - firstLength);
}

void layOutButterfly (juce::Component& box, Axis axis, float middle, bool reversed)
{
    const int s = axis.spacing;
    const int available = lengthOf (box, axis) - 4 * s;
    const int centre = middle > 0.0f ? (int) std::nearbyint ((float) available * middle) : (int) std::nearbyint (-middle);
    const int side = (available - centre) / 2;
    const int lengths[] = { side, centre, side };
    const int count = box.getNumChildComponents();
    int offset = s;

    for (int place = 0; place < 3; ++place)
    {
        const int index = reversed ? 2 - place : place;

        if (index < count)
            placeAlong (box, *box.getChildComponent (index), axis, offset, lengths[place]);

        offset += lengths[place] + s;
    }
}

void layOutStacked (juce::Component& box)
{
    for (auto* child : box.getChildren())
        child->setBounds (box.getLocalBounds());
}

void layOutFirstChild (juce::Component& box)
{
    if (auto* child = box.getChildComponent (0))
        child->setBounds (box.getLocalBounds());
}

void layOutConstrained (juce::Component& box, juce::ComponentBoundsConstrainer& constrainer,
                        bool centreHorizontally, bool centreVertically)
{
    auto* child = box.getChildComponent (0);

    if (child == nullptr)
        return;

    constrainer.setBoundsForComponent (child, box.getLocalBounds(), false, false, true, true);
    const int x = centreHorizontally ? box.getWidth() / 2 - child->getWidth() / 2 : 0;
    const int y = centreVertically ? box.getHeight() / 2 - child->getHeight() / 2 : 0;
    child->setTopLeftPosition (x, y);
}

void putIntoSlot (juce::Component& slot, juce::Component* content)
{
    auto* current = slot.getChildComponent (0);

    if (current == content)
        return;

    if (current != nullptr)
    {
        slot.removeChildComponent (current);
        delete current;
    }

    if (content != nullptr)
        slot.addAndMakeVisible (content);
}

} // namespace lube::boxlayout
