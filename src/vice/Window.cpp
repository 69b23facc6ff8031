#include "vice/Window.h"
#include "vice/ToolkitConnection.h"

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
Window::Window (const juce::String& name, juce::Colour background, int requiredButtons, bool addToDesktop,
                std::unique_ptr<KioskController> kioskController)
    : juce::DocumentWindow (name, background, requiredButtons, addToDesktop),
      kiosk (kioskController != nullptr ? std::move (kioskController) : std::make_unique<KioskController>())
{
    keepWindowStatesUntilTheyChange();
    // The framework's handling of a button press raises and focuses the window before the click
    // is delivered; bringing it to the front again from the clicked component's mouse-down
    // asked the X server the same five questions a second time at every click.
    setBroughtToFrontOnMouseClick (false);
    kiosk->setWindow (this);
}

Window::~Window()
{
    if (corner != nullptr)
        removeChildComponent (corner.get());

    corner.reset();

    // Leaving kiosk mode while the window is still on the desktop, as JUCE requires.
    kiosk.reset();
}

void Window::setMenuBarCornerComponent (juce::Component* component, int width, int height)
{
    if (component == corner.get())
        return;

    if (corner != nullptr)
    {
        removeChildComponent (corner.get());
        corner.reset();
        cornerWidth = 0;
    }

    if (component != nullptr)
    {
        corner.reset (component);
        cornerWidth = width > 0 ? width : 100;
        cornerHeight = height > 0 ? height : getLookAndFeel().getDefaultMenuBarHeight();
        addAndMakeVisible (component);
        component->setEnabled (isActiveWindow());
    }

    resized();
}

void Window::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);

    // The paint runs inside the frame's message, which hands the pictures over after it: the
    // next message sends them.
    triggerAsyncUpdate();
}

void Window::handleAsyncUpdate()
{
    flushToolkitConnection();
}

void Window::resized()
{
    juce::DocumentWindow::resized();

    const int b = getBorderThickness().getTop();

    if (auto* menuBar = getMenuBarComponent())
        menuBar->setSize (getWidth() - cornerWidth - 2 * b, menuBar->getHeight());

    if (corner != nullptr)
        corner->setBounds (getWidth() - cornerWidth - b, b + getTitleBarHeight(), cornerWidth, cornerHeight);
}

void Window::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();

    // The base greys the menu bar whenever another window (a dialog, a file chooser) has had the
    // focus, and the focus does not always come back when it closes: the menu stays usable.
    if (auto* menuBar = getMenuBarComponent())
        menuBar->setEnabled (true);

    if (corner != nullptr)
        corner->setEnabled (isActiveWindow());
}

juce::BorderSize<int> Window::getContentComponentBorder()
{
    const int b = getBorderThickness().getTop();
    auto* menuBar = getMenuBarComponent();
    const int rowHeight = juce::jmax (menuBar != nullptr ? menuBar->getHeight() : 0, corner != nullptr ? cornerHeight : 0);

    return { b + (isUsingNativeTitleBar() ? 0 : getTitleBarHeight()) + rowHeight, b, b, b };
}

//==============================================================================
bool centreOverFirstWindow (juce::Component& window)
{
    if (juce::TopLevelWindow::getNumTopLevelWindows() == 0)
        return false;

    auto* first = juce::TopLevelWindow::getTopLevelWindow (0);

    if (first == nullptr || first == &window)
        return false;

    window.setBounds (window.getBounds().withCentre (first->getBounds().getCentre()));
    return true;
}

//==============================================================================
FullScreenMode::FullScreenMode (juce::DocumentWindow& windowToControl) : window (windowToControl)
{
}

bool FullScreenMode::setOn (bool shouldBeOn)
{
    if (shouldBeOn == on)
        return true;

    if (shouldBeOn)
    {
        juce::Rectangle<int> monitor;

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (window.getBounds().getCentre()))
            monitor = display->totalArea;

        on = true;
        savedWasFullScreen = window.isFullScreen();

        if (savedWasFullScreen)
            window.setFullScreen (false);

        savedState = window.getWindowStateAsString();
        savedNativeTitleBar = window.isUsingNativeTitleBar();
        window.setUsingNativeTitleBar (false);
        savedTitleBarHeight = window.getTitleBarHeight();
        window.setTitleBarHeight (0);
        savedResizable = window.isResizable();

        if (savedResizable)
        {
            savedCornerResizer = false;

            for (auto* child : window.getChildren())
                if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                    savedCornerResizer = true;

            window.setResizable (false, false);
        }

        window.setBounds (monitor.expanded (1));
        window.toFront (true);
        return true;
    }

    on = false;

    if (savedNativeTitleBar)
        window.setUsingNativeTitleBar (true);

    if (savedResizable)
        window.setResizable (true, savedCornerResizer);

    window.setTitleBarHeight (savedTitleBarHeight);
    window.restoreWindowStateFromString (savedState);

    if (savedWasFullScreen)
        window.setFullScreen (true);

    return true;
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
