#include "vice/Window.h"

namespace vice
{

KioskController::~KioskController()
{
    if (isKioskMode())
        juce::Desktop::getInstance().setKioskModeComponent (nullptr);
}

bool KioskController::enterKioskMode()
{
    requested = true;

    // JUCE insists on a component that is on the desktop; anything else is a failed request,
    // not an assertion.
    if (controlled == nullptr || ! controlled->isOnDesktop())
        return false;

    juce::Desktop::getInstance().setKioskModeComponent (controlled, false);
    return isKioskMode();
}

void KioskController::leaveKioskMode()
{
    requested = false;

    if (isKioskMode())
        juce::Desktop::getInstance().setKioskModeComponent (nullptr);
}

bool KioskController::isKioskMode() const
{
    return controlled != nullptr && juce::Desktop::getInstance().getKioskModeComponent() == controlled;
}

void KioskController::setStoredBounds (const juce::String& bounds)
{
    storedBounds = bounds;
}

//==============================================================================
Window::Window (const juce::String& title, juce::Colour background, int requiredButtons,
                std::unique_ptr<KioskController> kioskController)
    : juce::DocumentWindow (title, background, requiredButtons, true),
      kiosk (kioskController != nullptr ? std::move (kioskController) : std::make_unique<KioskController>())
{
    kiosk->setWindow (this);
}

Window::~Window()
{
    // Leaving kiosk mode while the window is still on the desktop, as JUCE requires.
    kiosk.reset();
}

//==============================================================================
juce::Rectangle<int> getLargestDisplaySize()
{
    int width = 0;
    int height = 0;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        width = juce::jmax (width, display.totalArea.getWidth());
        height = juce::jmax (height, display.totalArea.getHeight());
    }

    return { width, height };
}

} // namespace vice
