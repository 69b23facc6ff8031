#include "velqa/ui/desk/AboutWindow.h"

namespace velqa
{

AboutWindow::AboutWindow (const juce::Image& backgroundPicture)
    : juce::TopLevelWindow (TRANS ("About"), true), background (backgroundPicture)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);

    if (background.isValid())
        centreWithSize (background.getWidth(), background.getHeight());
    else
        centreWithSize (420, 420);
}

AboutWindow::~AboutWindow()
{
    if (content != nullptr)
        removeChildComponent (content);
}

void AboutWindow::paint (juce::Graphics& g)
{
    if (background.isValid())
    {
        g.drawImageAt (background, 0, 0);
        return;
    }

    const auto area = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.brighter (0.2f), 0.0f,
                                                       juce::Colours::black.darker (0.5f), area.getHeight()));
    g.fillAll();
    g.setColour (juce::Colours::lightgrey);
    g.drawRect (getLocalBounds(), 1);
}

void AboutWindow::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}

void AboutWindow::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

bool AboutWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey) || key.isKeyCode (juce::KeyPress::returnKey))
    {
        dismiss();
        return true;
    }

    return false;
}

void AboutWindow::setContentComponent (juce::Component* component)
{
    if (content != nullptr)
        removeChildComponent (content);

    content = component;

    if (content != nullptr)
    {
        addAndMakeVisible (content);
        content->setBounds (getLocalBounds());
    }
}

void AboutWindow::dismiss()
{
    if (isCurrentlyModal (false))
        exitModalState (0);

    setVisible (false);

    // Off the desktop while hidden: a window's peer keeps a frame timer running (100 times a
    // second on a screen that gives no rate) whether it shows or not. Later, so that the peer
    // that delivered this click or key is not deleted under it.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<AboutWindow> (this)] {
        if (self != nullptr && ! self->isVisible() && self->isOnDesktop())
            self->removeFromDesktop();
    });
}

} // namespace velqa
