#include "vice/ComponentStack.h"

namespace vice
{

ComponentStack::ComponentStack()
{
    juce::Component::setName ("ComponentStack");
    addInput (input);
}

ComponentStack::~ComponentStack()
{
    cancelPendingUpdate();
    stopListening();
}

void ComponentStack::addChildAt (juce::Component* child, int zOrder)
{
    addChildComponent (child, zOrder);
}

void ComponentStack::stopListening()
{
    for (auto& child : watched)
        if (child != nullptr)
            child->removeComponentListener (this);

    watched.clear();
}

void ComponentStack::childrenChanged()
{
    stopListening();
    triggerAsyncUpdate();

    for (auto* child : getChildren())
    {
        child->addComponentListener (this);
        watched.add (child);
    }
}

void ComponentStack::componentVisibilityChanged (juce::Component&)
{
    triggerAsyncUpdate();
}

void ComponentStack::handleAsyncUpdate()
{
    resized();
}

void ComponentStack::resized()
{
    for (auto* child : getChildren())
        if (child->isVisible())
            child->setBounds (getLocalBounds());
}

void ComponentStack::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &input)
    {
        const auto mask = input.getValue();

        if (mask >= 0)
            for (int i = 0; i < getNumChildComponents(); ++i)
                getChildComponent (i)->setVisible (((mask >> (i % 32)) & 1) == 0);
    }

    pipes::Filter::portChanged (port);
}

} // namespace vice
