#include "lube/custom_components/SwitchBox.h"

namespace lube
{

void SwitchBox::setCurrentIndex (int index)
{
    current = index;

    for (int i = 0; i < getNumChildComponents(); ++i)
        getChildComponent (i)->setVisible (i == index);

    resized();
}

void SwitchBox::resized()
{
    if (auto* child = getChildComponent (current))
        child->setBounds (getLocalBounds());
}

bool SwitchBox::isInside (const juce::Component& component)
{
    return component.findParentComponentOfClass<SwitchBox>() != nullptr;
}

} // namespace lube
