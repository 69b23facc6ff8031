#include "lube/Box.h"

namespace lube
{

int Box::getNumChildren() const
{
    auto* component = getComponent();
    return component != nullptr ? component->getNumChildComponents() : 0;
}

Surface* Box::getChild (int index) const
{
    auto* component = getComponent();
    return component != nullptr ? Surface::forComponent (component->getChildComponent (index)) : nullptr;
}

int Box::indexOfChild (Surface& child) const
{
    auto* component = getComponent();
    auto* childComponent = child.getComponent();
    return component != nullptr && childComponent != nullptr ? component->getIndexOfChildComponent (childComponent) : -1;
}

void Box::addChild (Surface& child)
{
    if (auto* component = getComponent(); component != nullptr && child.getComponent() != nullptr)
        component->addChildComponent (child.getComponent());
}

LayoutBox::LayoutBox() : layout (std::make_unique<LinearLayout> (4, 4))
{
}

LayoutBox::~LayoutBox() = default;

void LayoutBox::addChild (Surface& child)
{
    if (child.getComponent() == nullptr)
        return;

    addAndMakeVisible (child.getComponent());
    children.push_back (&child);
    layout->layOut (*this, getOrientation());
}

void LayoutBox::deleteAllChildren()
{
    children.clear();
    juce::Component::deleteAllChildren();
}

void LayoutBox::moveChildrenTo (Box& target)
{
    const auto moving = std::move (children);
    children.clear();

    for (auto* child : moving)
    {
        removeChildComponent (child->getComponent());
        target.addChild (*child);
    }
}

void LayoutBox::resized()
{
    layout->layOut (*this, getOrientation());
}

} // namespace lube
