#include "vice/ScrollButtonView.h"

namespace vice
{

ViceViewPort::ViceViewPort (juce::Component* viewedComponent) : content (viewedComponent)
{
    if (content != nullptr)
        addAndMakeVisible (content);
}

ViceViewPort::~ViceViewPort()
{
    deleteAllChildren();
}

void ViceViewPort::getViewPosition (int& x, int& y, bool farEdge) const
{
    x = viewX + (farEdge ? visibleWidth : 0);
    y = viewY + (farEdge ? visibleHeight : 0);
}

void ViceViewPort::setViewPosition (int x, int y, bool farEdge)
{
    viewX = x - (farEdge ? visibleWidth : 0);
    viewY = y - (farEdge ? visibleHeight : 0);
    clampAndMove();
}

void ViceViewPort::resized()
{
    visibleWidth = getWidth();
    visibleHeight = getHeight();
    clampAndMove();
}

void ViceViewPort::clampAndMove()
{
    const auto contentWidth = content != nullptr ? content->getWidth() : 0;
    const auto contentHeight = content != nullptr ? content->getHeight() : 0;
    viewX = juce::jlimit (0, juce::jmax (0, contentWidth - visibleWidth), viewX);
    viewY = juce::jlimit (0, juce::jmax (0, contentHeight - visibleHeight), viewY);

    if (content != nullptr)
        content->setTopLeftPosition (-viewX, -viewY);
}

//==============================================================================
ViewPortController::ViewPortController (ViceViewPort* port) : viewport (port)
{
    if (viewport != nullptr)
        viewport->setViewPosition (0, 0, false);
}

ViewPortController::~ViewPortController() = default;

void ViewPortController::scrollBy (int dx, int dy)
{
    int x = 0, y = 0;
    getViewPosition (x, y);
    viewport->setViewPosition (x + dx, y + dy, false);
}

void ViewPortController::setViewPortBounds (int x, int y, int width, int height)
{
    viewport->setBounds (x, y, width, height);
}

juce::Component* ViewPortController::getViewedComponent() const
{
    return viewport->getViewedComponent();
}

void ViewPortController::getViewPosition (int& x, int& y) const
{
    viewport->getViewPosition (x, y, false);
}

void ViewPortController::getVisibleSize (int& width, int& height) const
{
    width = viewport->getVisibleWidth();
    height = viewport->getVisibleHeight();
}

void ViewPortController::getContentSize (int& width, int& height) const
{
    const auto* content = getViewedComponent();
    width = content != nullptr ? content->getWidth() : 0;
    height = content != nullptr ? content->getHeight() : 0;
}

//==============================================================================
void ScrollButtonViewController::scrollBy (int dx, int dy)
{
    indexX = juce::jmax (0, indexX + dx);
    indexY = juce::jmax (0, indexY + dy);
    int x = 0, y = 0;
    indexToPosition (indexX, indexY, x, y);
    viewport->setViewPosition (x, y, farEdgeAlignment);
}

void ScrollButtonViewController::setViewPortBounds (int x, int y, int width, int height)
{
    int viewX = 0, viewY = 0;
    indexToPosition (indexX, indexY, viewX, viewY);
    viewport->setBounds (x, y, width, height);
    viewport->setViewPosition (viewX, viewY, farEdgeAlignment);
}

void ScrollButtonViewController::indexToPosition (int ix, int iy, int& x, int& y)
{
    x = ix + (farEdgeAlignment ? 1 : 0);
    y = iy + (farEdgeAlignment ? 1 : 0);
}

//==============================================================================
ScrollButton::ScrollButton (const juce::String& name, int buttonDirection, ScrollButtonViewController* viewController)
    : juce::Button (name), direction (buttonDirection), controller (viewController)
{
}

void ScrollButton::setCanScroll (bool shouldScroll)
{
    scrollable = shouldScroll;
    repaint();
}

void ScrollButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    g.fillAll (juce::Colour (isButtonDown ? 0xff00ffffu : (isMouseOver ? 0xfff5f5dcu : 0xffff0000u)));
}

//==============================================================================
ScrollButtonView::ScrollButtonView (const juce::String& name, ScrollButtonViewController* viewController)
    : juce::Component (name), controller (viewController)
{
    if (controller != nullptr)
    {
        addAndMakeVisible (controller->getViewPort());
        viewed = controller->getViewedComponent();

        if (viewed != nullptr)
            viewed->addComponentListener (this);
    }
}

ScrollButtonView::~ScrollButtonView()
{
    if (viewed != nullptr)
        viewed->removeComponentListener (this);

    // The viewport is a child, deleted with the others; the buttons are owned here.
    auto* port = controller != nullptr ? controller->getViewPort() : nullptr;
    controller.reset();
    removeAllChildren();
    horizontalPrevious.reset();
    horizontalNext.reset();
    verticalPrevious.reset();
    verticalNext.reset();
    delete port;
}

void ScrollButtonView::initialise()
{
    createButtons();

    for (auto* button : { horizontalPrevious.get(), horizontalNext.get(), verticalPrevious.get(), verticalNext.get() })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    created = true;
    resized();
}

void ScrollButtonView::createButtons()
{
    auto* c = controller.get();
    horizontalPrevious = std::make_unique<ScrollButton> ("horizontalPreviousButton", ScrollButton::horizontalPrevious, c);
    horizontalNext = std::make_unique<ScrollButton> ("horizontalNextButton", ScrollButton::horizontalNext, c);
    verticalPrevious = std::make_unique<ScrollButton> ("verticalPreviousButton", ScrollButton::verticalPrevious, c);
    verticalNext = std::make_unique<ScrollButton> ("verticalNextButton", ScrollButton::verticalNext, c);
    horizontalPrevious->setSize (10, getHeight());
    horizontalNext->setSize (10, getHeight());
    verticalPrevious->setSize (getWidth(), 10);
    verticalNext->setSize (getWidth(), 10);
}

void ScrollButtonView::setHorizontalScrollEnabled (bool enabled)
{
    horizontalEnabled = enabled;
    layout();
}

void ScrollButtonView::setVerticalScrollEnabled (bool enabled)
{
    verticalEnabled = enabled;
    layout();
}

void ScrollButtonView::resized()
{
    if (created)
    {
        const auto w = horizontalPrevious->getWidth();
        horizontalPrevious->setBounds (0, 0, w, getHeight());
        horizontalNext->setBounds (getWidth() - w, 0, w, getHeight());
        verticalPrevious->setBounds (0, 0, getWidth(), verticalPrevious->getHeight());
        verticalNext->setBounds (0, getHeight() - verticalNext->getHeight(), getWidth(), verticalNext->getHeight());
    }

    layout();
}

void ScrollButtonView::layout()
{
    if (! created || controller == nullptr)
        return;

    const auto vSpace = verticalEnabled ? verticalNext->getHeight() + verticalPrevious->getHeight() : 0;
    const auto hSpace = horizontalEnabled ? horizontalNext->getWidth() + horizontalPrevious->getWidth() : 0;
    controller->setViewPortBounds (horizontalEnabled ? horizontalPrevious->getWidth() : 0,
                                   verticalEnabled ? verticalPrevious->getHeight() : 0,
                                   juce::jmax (0, getWidth() - hSpace), juce::jmax (0, getHeight() - vSpace));
    updateButtons();
}

void ScrollButtonView::updateButtons()
{
    if (controller == nullptr)
        return;

    int x = 0, y = 0, vw = 0, vh = 0, cw = 0, ch = 0;
    controller->getViewPosition (x, y);
    controller->getVisibleSize (vw, vh);
    controller->getContentSize (cw, ch);

    horizontalPrevious->setVisible (horizontalEnabled);
    horizontalNext->setVisible (horizontalEnabled);
    verticalPrevious->setVisible (verticalEnabled);
    verticalNext->setVisible (verticalEnabled);

    horizontalPrevious->setCanScroll (x > 0);
    horizontalNext->setCanScroll (x + vw < cw);
    verticalPrevious->setCanScroll (y > 0);
    verticalNext->setCanScroll (y + vh < ch);
}

void ScrollButtonView::buttonClicked (juce::Button* button)
{
    auto* scrollButton = dynamic_cast<ScrollButton*> (button);

    if (scrollButton == nullptr || ! scrollButton->canScroll() || controller == nullptr)
        return;

    if (scrollButton == horizontalPrevious.get())
        controller->scrollBy (-1, 0);
    else if (scrollButton == horizontalNext.get())
        controller->scrollBy (1, 0);
    else if (scrollButton == verticalPrevious.get())
        controller->scrollBy (0, -1);
    else if (scrollButton == verticalNext.get())
        controller->scrollBy (0, 1);
    else
        return;

    layout();
}

void ScrollButtonView::componentMovedOrResized (juce::Component&, bool, bool)
{
    layout();
}

void ScrollButtonView::componentBeingDeleted (juce::Component& component)
{
    if (&component != viewed)
        return;

    viewed = nullptr;
    controller.reset();
}

} // namespace vice
