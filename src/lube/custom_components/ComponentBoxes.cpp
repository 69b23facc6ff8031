#include "lube/custom_components/ComponentBoxes.h"

#include "lube/custom_components/BoxLayout.h"

#include "vice/RotatedText.h"

namespace lube
{

juce::Component* ComponentMixin::getMixinComponent()
{
    if (lookupPending)
        if (auto* found = dynamic_cast<juce::Component*> (this))
            component = found;

    return component;
}

//==============================================================================
Rocking::~Rocking()
{
    if (automatic)
        if (auto* c = getMixinComponent())
            c->removeComponentListener (this);
}

void Rocking::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized || ! automatic)
        return;

    setState (computeState());
}

int Rocking::computeState()
{
    auto* c = getMixinComponent();

    if (c == nullptr)
        return state;

    const bool landscape = (float) c->getWidth() / (float) c->getHeight() > 1.0f;
    return landscape ? (inverted ? 1 : 0) : (inverted ? 0 : 1);
}

void Rocking::stateChanged()
{
    if (auto* c = getMixinComponent())
        c->resized();
}

void Rocking::setState (int newState)
{
    if (newState == state)
        return;

    state = newState;
    stateChanged();
}

void Rocking::setAutomatic (bool shouldFollowAspectRatio)
{
    if (automatic == shouldFollowAspectRatio)
        return;

    automatic = shouldFollowAspectRatio;

    if (auto* c = getMixinComponent())
    {
        if (automatic)
            c->addComponentListener (this);
        else
            c->removeComponentListener (this);
    }
}

//==============================================================================
Orientable::~Orientable()
{
    setReference (nullptr);
}

void Orientable::setReference (juce::Component* newReference)
{
    if (newReference == reference)
        return;

    if (reference != nullptr)
        reference->removeComponentListener (this);

    reference = newReference;
    auto* own = getMixinComponent();

    if (newReference != nullptr)
    {
        if (own != nullptr)
            own->addComponentListener (this);

        newReference->addComponentListener (this);
        const int newSide = computeSide();

        if (newSide != side)
        {
            side = newSide;
            sideChanged();
        }
    }
    else if (own != nullptr)
    {
        own->removeComponentListener (this);
    }
}

void Orientable::sideChanged()
{
    if (reference != nullptr)
    {
        const int newSide = computeSide();

        if (newSide != side)
        {
            side = newSide;
            sideChanged();
        }
    }

    if (auto* c = getMixinComponent())
        c->resized();
}

void Orientable::componentBeingDeleted (juce::Component& c)
{
    if (&c == reference)
    {
        reference = nullptr;

        if (auto* own = getMixinComponent(); own != nullptr && own != &c)
            own->removeComponentListener (this);
    }
}

int Orientable::computeSide()
{
    auto* own = getMixinComponent();

    if (own == nullptr || reference == nullptr)
        return side;

    return own->getScreenX() + own->getWidth() / 2 < reference->getScreenX() + reference->getWidth() / 2 ? 1 : 0;
}

//==============================================================================
ComponentBox::ComponentBox (float ratio) : marginRatio (ratio)
{
    setInterceptsMouseClicks (false, true);
}

ComponentBox::~ComponentBox()
{
    deleteAllChildren();
}

void ComponentBox::resized()
{
    layoutChildren();
}

void ComponentBox::childrenChanged()
{
    if (getWidth() > 0 && getHeight() > 0)
        layoutChildren();
}

void ComponentBox::stateChanged()
{
    for (auto* child : getChildren())
        if (auto* rocking = dynamic_cast<Rocking*> (child))
            rocking->setState (getState());

    layoutChildren();
}

int ComponentBox::getMargin() const
{
    return boxlayout::spacingFor (marginRatio, getWidth(), getHeight());
}

boxlayout::Axis ComponentBox::getAxis() const
{
    return { isVertical(), getMargin() };
}

ComponentSlot* ComponentBox::findSlot (const juce::String& name)
{
    return boxlayout::findSlot<ComponentSlot, ComponentBox> (*this, name);
}

bool ComponentBox::setSlotContent (juce::Component* content, const juce::String& slotName)
{
    auto* slot = findSlot (slotName);

    if (slot == nullptr)
    {
        delete content;
        return false;
    }

    boxlayout::putIntoSlot (*slot, content);
    return true;
}

//==============================================================================
ComponentSlot::ComponentSlot (const juce::String& name) : ComponentBox (0.0f)
{
    setName (name);
}

void ComponentSlot::paintPlaceholder (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffd3d3d3));
    const float angle = isVertical() ? 1.55f * juce::MathConstants<float>::pi : 0.05f * juce::MathConstants<float>::pi;
    vice::drawRotatedText (g, getName(), angle, getLocalBounds());
    g.drawRect (getLocalBounds(), 1);
}

void ComponentSlot::layoutChildren()
{
    boxlayout::layOutFirstChild (*this);
}

void ComponentSlot::paint (juce::Graphics& g)
{
    if (getNumChildComponents() == 0)
        paintPlaceholder (g);
}

//==============================================================================
FlatBox::FlatBox (float ratio) : ComponentBox (ratio) {}

void FlatBox::paintPlaceholder (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffff0000).withAlpha ((juce::uint8) 0x33));
}

void FlatBox::layoutChildren()
{
    boxlayout::layOutFlat (*this, getAxis());
}

//==============================================================================
DualBox::DualBox (float splitValue, float ratio) : FlatBox (ratio), split (splitValue) {}

void DualBox::paintPlaceholder (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff008000).withAlpha ((juce::uint8) 0x33));
}

void DualBox::layoutChildren()
{
    if (getNumChildComponents() != 2)
        return FlatBox::layoutChildren();

    const auto axis = getAxis();
    const int available = boxlayout::lengthOf (*this, axis) - 3 * axis.spacing;
    boxlayout::layOutSplit (*this, axis, boxlayout::firstSplitLength (split, available));
}

//==============================================================================
ButterflyBox::ButterflyBox (float middleValue, float ratio) : ComponentBox (ratio), middle (middleValue) {}

void ButterflyBox::paintPlaceholder (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0000ff).withAlpha ((juce::uint8) 0x33));
}

void ButterflyBox::layoutChildren()
{
    boxlayout::layOutButterfly (*this, getAxis(), middle, isReversed());
}

//==============================================================================
StackBox::StackBox() : ComponentBox (0.0f) {}

void StackBox::layoutChildren()
{
    boxlayout::layOutStacked (*this);
}

//==============================================================================
ConstrainingBox::ConstrainingBox() : ComponentBox (0.0f) {}

void ConstrainingBox::setCentring (bool horizontally, bool vertically)
{
    centreHorizontally = horizontally;
    centreVertically = vertically;
    layoutChildren();
}

void ConstrainingBox::layoutChildren()
{
    boxlayout::layOutConstrained (*this, constrainer, centreHorizontally, centreVertically);
}

//==============================================================================
PositioningBox::PositioningBox() : ComponentBox (0.0f) {}

void PositioningBox::layoutChildren()
{
    boxlayout::layOutPositioned (*this, positions);
}

//==============================================================================
ComponentBox* createBox (int type, float value)
{
    switch (type)
    {
        case 0: return new FlatBox (value);
        case 1: return new StackBox();
        case 2: return new DualBox (value, 0.0f);
        case 3: return new ButterflyBox (value, 0.0f);
        case 4: return new PositioningBox();
        case 5: return new ConstrainingBox();
        default: return nullptr;
    }
}

bool pushBox (BoxStack& stack, int type, float value, const juce::String& name)
{
    auto* box = createBox (type, value);

    if (box == nullptr)
        return false;

    if (name.isNotEmpty())
        box->setName (name);

    stack.push_back (box);
    return true;
}

PositioningBox* currentPositioningBox (const BoxStack& stack)
{
    return stack.empty() ? nullptr : dynamic_cast<PositioningBox*> (stack.back());
}

bool addPositionedSlot (BoxStack& stack, const juce::String& position, const juce::String& slotName)
{
    auto* box = currentPositioningBox (stack);

    if (box == nullptr)
        return false;

    box->addPosition (vice::AnchoredRectangle (position));
    box->addAndMakeVisible (new ComponentSlot (slotName));
    return true;
}

ComponentBox* popBox (BoxStack& stack)
{
    if (stack.empty())
        return nullptr;

    auto* box = stack.back();
    stack.pop_back();
    return box;
}

} // namespace lube
