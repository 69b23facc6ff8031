#include "velqa/ui/widgets/ExtendedComponent.h"

namespace velqa
{

juce::Component* ComponentMixin::getMixinComponent()
{
    if (lookUp)
        if (auto* found = dynamic_cast<juce::Component*> (this))
            component = found;

    return component;
}

void ComponentMixin::setMixinComponent (juce::Component* c) noexcept
{
    lookUp = false;
    component = c;
}

int getColourPropertyIndex (const juce::String& name) noexcept
{
    static const char* const names[] = { "backgroundColour", "shadingColour", "lightShadingColour", "mainColour", "goofyColour", "regularColour" };

    for (int i = 0; i < (int) std::size (names); ++i)
        if (name == names[i])
            return i;

    return -1;
}

//==============================================================================
Rocking::~Rocking()
{
    if (enabled)
        if (auto* c = getMixinComponent())
            c->removeComponentListener (this);
}

void Rocking::setRockingEnabled (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;

    if (auto* c = getMixinComponent())
    {
        if (enabled)
            c->addComponentListener (this);
        else
            c->removeComponentListener (this);
    }
}

void Rocking::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized || ! enabled)
        return;

    const int newState = computeState();

    if (newState != state)
    {
        state = newState;
        rockingChanged();
    }
}

int Rocking::computeState()
{
    auto* c = getMixinComponent();

    if (c == nullptr)
        return state;

    // 0 / 0 is not landscape; a positive width over height 0 is.
    const bool landscape = (float) c->getWidth() / (float) c->getHeight() > 1.0f;
    return landscape ? (inverted ? 1 : 0) : (inverted ? 0 : 1);
}

void Rocking::rockingChanged()
{
    if (auto* c = getMixinComponent())
        c->resized();
}

//==============================================================================
Orientable::~Orientable()
{
    setReferenceComponent (nullptr);
}

void Orientable::setReferenceComponent (juce::Component* newReference)
{
    if (newReference == reference)
        return;

    auto* old = reference;
    reference = newReference;

    if (old != nullptr)
        old->removeComponentListener (this);

    auto* own = getMixinComponent();

    if (newReference != nullptr)
    {
        if (own != nullptr)
            own->addComponentListener (this);

        const int newSide = computeSide();

        if (newSide != side)
        {
            side = newSide;
            updateSide();
        }

        newReference->addComponentListener (this);
    }
    else if (own != nullptr)
    {
        own->removeComponentListener (this);
    }
}

void Orientable::updateSide()
{
    if (reference != nullptr)
    {
        const int newSide = computeSide();

        if (newSide != side)
        {
            side = newSide;
            updateSide();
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

    const int ownCentre = own->getScreenX() + own->getWidth() / 2;
    const int referenceCentre = reference->getScreenX() + reference->getWidth() / 2;
    return ownCentre < referenceCentre ? 1 : 0;
}

} // namespace velqa
