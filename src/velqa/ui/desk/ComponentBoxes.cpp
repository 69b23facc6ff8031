#include "velqa/ui/desk/ComponentBoxes.h"

#include "vice/RotatedText.h"

#include <cmath>

namespace velqa
{

//==============================================================================
ComponentBox::ComponentBox (float ratio) : spacingRatio (ratio)
{
    setMixinComponent (this);
    setInterceptsMouseClicks (false, true);
}

ComponentBox::~ComponentBox()
{
    deleteAllChildren();
}

bool ComponentBox::isLaidOutVertically() const noexcept
{
    const int state = getRockState();
    return (state == 0 && isInverted()) || (state == 1 && ! isInverted());
}

int ComponentBox::getSpacing() const
{
    if (getWidth() == 0 || getHeight() == 0)
        return 0;

    return (int) std::nearbyint (spacingRatio * (float) juce::jmin (getWidth(), getHeight()));
}

void ComponentBox::layOutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        layOutChildren();
}

void ComponentBox::childrenChanged()
{
    layOutIfSized();
}

void ComponentBox::resized()
{
    layOutIfSized();
}

void ComponentBox::rockingChanged()
{
    const int state = getRockState();

    for (auto* child : getChildren())
    {
        if (auto* rocking = dynamic_cast<Rocking*> (child); rocking != nullptr && rocking->getRockState() != state)
        {
            rocking->setRockState (state);
            rocking->rockingChanged();
        }
    }

    layOutIfSized();
}

void ComponentBox::placeAlong (juce::Component& child, int offset, int length, int spacing)
{
    const int breadth = getBreadth() - 2 * spacing;

    if (isLaidOutVertically())
        child.setBounds (spacing, offset, breadth, length);
    else
        child.setBounds (offset, spacing, length, breadth);
}

ComponentSlot* ComponentBox::findSlot (const juce::String& slotId)
{
    for (auto* child : getChildren())
        if (auto* slot = dynamic_cast<ComponentSlot*> (child); slot != nullptr && slot->getName() == slotId)
            return slot;

    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<ComponentBox*> (child))
            if (auto* found = box->findSlot (slotId))
                return found;

    return nullptr;
}

bool ComponentBox::fillSlot (juce::Component* component, const juce::String& slotId)
{
    auto* slot = findSlot (slotId);

    if (slot == nullptr)
        return false;

    auto* current = slot->getChildComponent (0);

    if (current == component)
        return true;

    if (current != nullptr)
    {
        slot->removeChildComponent (current);
        delete current;
    }

    if (component != nullptr)
        slot->addAndMakeVisible (component);

    return true;
}

juce::Component* ComponentBox::getSlotContent (const juce::String& slotId)
{
    auto* slot = findSlot (slotId);
    return slot != nullptr ? slot->getChildComponent (0) : nullptr;
}

//==============================================================================
ComponentSlot::ComponentSlot (const juce::String& slotId) : ComponentBox (0.0f)
{
    setName (slotId);
}

void ComponentSlot::paintPlaceholder (juce::Graphics& g)
{
    const float angle = (isLaidOutVertically() ? 1.55f : 0.05f) * juce::MathConstants<float>::pi;
    g.setColour (juce::Colour (0xffd3d3d3));
    vice::drawRotatedText (g, getName(), angle, getLocalBounds());
    g.drawRect (getLocalBounds(), 1);
}

void ComponentSlot::layOutChildren()
{
    if (auto* child = getChildComponent (0))
        child->setBounds (getLocalBounds());
}

void ComponentSlot::paint (juce::Graphics& g)
{
    if (getNumChildComponents() == 0)
        paintPlaceholder (g);
}

void ComponentSlot::visibilityChanged()
{
    if (auto* child = getChildComponent (0))
        child->setVisible (isVisible());
}

//==============================================================================
FlatBox::FlatBox (float ratio) : ComponentBox (ratio) {}

void FlatBox::layOutChildren()
{
    const int n = getNumChildComponents();

    if (n == 0)
        return;

    const int s = getSpacing();
    const int item = (getLength() - s * (n + 1)) / n;

    for (int i = 0; i < n; ++i)
        placeAlong (*getChildComponent (i), s + i * (item + s), item, s);
}

//==============================================================================
DualBox::DualBox (float split, float ratio) : FlatBox (ratio), splitRatio (split) {}

void DualBox::layOutChildren()
{
    if (getNumChildComponents() != 2)
        return FlatBox::layOutChildren();

    const int s = getSpacing();
    const int length = getLength();
    const int available = length - 3 * s;
    int first;

    if (splitRatio > 0.0f)
    {
        first = (int) std::floor ((float) available * splitRatio);
    }
    else
    {
        // A fixed length in pixels, never the whole box.
        first = (int) std::nearbyint (-splitRatio);

        if (first > length)
            first = length - 1;
    }

    placeAlong (*getChildComponent (0), s, first, s);
    placeAlong (*getChildComponent (1), first + 2 * s, available - first, s);
}

//==============================================================================
ButterflyBox::ButterflyBox (float centre, float ratio) : ComponentBox (ratio), centreSize (centre) {}

void ButterflyBox::layOutChildren()
{
    const int s = getSpacing();
    const int available = getLength() - 4 * s;
    const int centre = centreSize > 0.0f ? (int) std::nearbyint ((float) available * centreSize)
                                         : (int) std::nearbyint (-centreSize);
    const int side = (available - centre) / 2;
    const int lengths[] = { side, centre, side };
    const bool reversed = getRockState() == 1 && ! isInverted();
    const int count = getNumChildComponents();
    int offset = s;

    for (int region = 0; region < 3; ++region)
    {
        const int index = reversed ? 2 - region : region;

        if (index < count)
            placeAlong (*getChildComponent (index), offset, lengths[region], s);

        offset += lengths[region] + s;
    }
}

//==============================================================================
StackBox::StackBox() : ComponentBox (0.0f) {}

void StackBox::layOutChildren()
{
    for (auto* child : getChildren())
        child->setBounds (getLocalBounds());
}

//==============================================================================
ConstrainingBox::ConstrainingBox() : ComponentBox (0.0f) {}

void ConstrainingBox::setConstraints (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight,
                                      bool horizontally, bool vertically)
{
    // JUCE asserts on a maximum below its minimum before raising it to the minimum.
    const int minW = juce::jmax (0, minimumWidth), minH = juce::jmax (0, minimumHeight);
    constrainer.setSizeLimits (minW, minH, juce::jmax (minW, maximumWidth), juce::jmax (minH, maximumHeight));
    centreHorizontally = horizontally;
    centreVertically = vertically;
    layOutIfSized();
}

void ConstrainingBox::layOutChildren()
{
    auto* child = getChildComponent (0);

    if (child == nullptr)
        return;

    constrainer.setBoundsForComponent (child, getLocalBounds(), false, false, true, true);
    const int x = centreHorizontally ? getWidth() / 2 - child->getWidth() / 2 : 0;
    const int y = centreVertically ? getHeight() / 2 - child->getHeight() / 2 : 0;
    child->setTopLeftPosition (x, y);
}

//==============================================================================
PositioningBox::PositioningBox() : ComponentBox (0.0f) {}

void PositioningBox::layOutChildren()
{
    const int count = juce::jmin ((int) positions.size(), getNumChildComponents());

    for (int i = 0; i < count; ++i)
        positions[(size_t) i].applyTo (*getChildComponent (i));
}

//==============================================================================
ArrayBox::ArrayBox() : ComponentBox (0.0f) {}

void ArrayBox::layOutChildren()
{
    const int n = getNumChildComponents();

    if (n == 0)
        return;

    const int rows = (n + columnCount - 1) / columnCount;
    const int cellWidth = getWidth() / columnCount;
    const int cellHeight = getHeight() / rows;

    for (int i = 0; i < n; ++i)
        getChildComponent (i)->setBounds ((i % columnCount) * cellWidth, (i / columnCount) * cellHeight, cellWidth, cellHeight);
}

//==============================================================================
ColorLayer::ColorLayer (juce::Colour c) : colour (c) {}

void ColorLayer::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}

} // namespace velqa
