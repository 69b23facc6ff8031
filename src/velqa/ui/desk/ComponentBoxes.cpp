#include "velqa/ui/desk/ComponentBoxes.h"

#include "lube/custom_components/BoxLayout.h"

#include "vice/RotatedText.h"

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
    return lube::boxlayout::spacingFor (spacingRatio, getWidth(), getHeight());
}

lube::boxlayout::Axis ComponentBox::getAxis() const
{
    return { isLaidOutVertically(), getSpacing() };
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

ComponentSlot* ComponentBox::findSlot (const juce::String& slotId)
{
    return lube::boxlayout::findSlot<ComponentSlot, ComponentBox> (*this, slotId);
}

bool ComponentBox::fillSlot (juce::Component* component, const juce::String& slotId)
{
    auto* slot = findSlot (slotId);

    if (slot == nullptr)
        return false;

    lube::boxlayout::putIntoSlot (*slot, component);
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
    lube::boxlayout::layOutFirstChild (*this);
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
    lube::boxlayout::layOutFlat (*this, getAxis());
}

//==============================================================================
DualBox::DualBox (float split, float ratio) : FlatBox (ratio), splitRatio (split) {}

void DualBox::layOutChildren()
{
    if (getNumChildComponents() != 2)
        return FlatBox::layOutChildren();

    const auto axis = getAxis();
    const int length = lube::boxlayout::lengthOf (*this, axis);
    int first = lube::boxlayout::firstSplitLength (splitRatio, length - 3 * axis.spacing);

    // A fixed length in pixels never takes the whole box.
    if (splitRatio <= 0.0f && first > length)
        first = length - 1;

    lube::boxlayout::layOutSplit (*this, axis, first);
}

//==============================================================================
ButterflyBox::ButterflyBox (float centre, float ratio) : ComponentBox (ratio), centreSize (centre) {}

void ButterflyBox::layOutChildren()
{
    lube::boxlayout::layOutButterfly (*this, getAxis(), centreSize, getRockState() == 1 && ! isInverted());
}

//==============================================================================
StackBox::StackBox() : ComponentBox (0.0f) {}

void StackBox::layOutChildren()
{
    lube::boxlayout::layOutStacked (*this);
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
    lube::boxlayout::layOutConstrained (*this, constrainer, centreHorizontally, centreVertically);
}

//==============================================================================
PositioningBox::PositioningBox() : ComponentBox (0.0f) {}

void PositioningBox::layOutChildren()
{
    lube::boxlayout::layOutPositioned (*this, positions);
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
