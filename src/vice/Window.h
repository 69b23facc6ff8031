#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vice
{

/** Puts one window into kiosk mode (the whole display, no frame, above everything) and takes it
    out again, and remembers whether kiosk mode was asked for. While the window is in kiosk mode
    it also keeps the bounds the settings would otherwise give the window ("x y width height"),
    so that leaving kiosk mode can restore them.

    Message thread only. Not copyable. */
class KioskController
{
public:
    KioskController() = default;
    virtual ~KioskController();

    /** The window to control (not owned); set by the window that owns the controller. */
    void setWindow (juce::Component* window) noexcept { controlled = window; }
    juce::Component* getWindow() const noexcept { return controlled; }

    /** Asks for kiosk mode. True when the window is in kiosk mode afterwards; a window that is
        not on the desktop cannot enter it. */
    virtual bool enterKioskMode();

    virtual void leaveKioskMode();

    /** Whether the window is the desktop's kiosk-mode component now. */
    bool isKioskMode() const;

    /** Whether kiosk mode was asked for and not left since. */
    bool isKioskRequested() const noexcept { return requested; }

    /** The stored bounds as "x y width height", kept while in kiosk mode. */
    virtual void setStoredBounds (const juce::String& bounds);
    const juce::String& getStoredBounds() const noexcept { return storedBounds; }

private:
    juce::Component* controlled = nullptr;
    bool requested = false;
    juce::String storedBounds;

    JUCE_DECLARE_NON_COPYABLE (KioskController)
};

/** The toolkit's document window: a juce::DocumentWindow placed on the desktop at once, with a
    kiosk controller of its own. Subclasses set its resize limits and content.

    Message thread only. Not copyable. */
class Window : public juce::DocumentWindow
{
public:
    /** With no controller given the window makes a plain one. */
    Window (const juce::String& title, juce::Colour background, int requiredButtons,
            std::unique_ptr<KioskController> kioskController = nullptr);
    ~Window() override;

    KioskController& getKioskController() noexcept { return *kiosk; }

    /** Whether the window is in kiosk mode now. */
    bool isKioskMode() const { return kiosk->isKioskMode(); }

private:
    std::unique_ptr<KioskController> kiosk;

    JUCE_DECLARE_NON_COPYABLE (Window)
};

/** The largest width and the largest height among the connected displays (each may come from a
    different display), as a rectangle at 0, 0; empty when no display is known. Message
    thread. */
juce::Rectangle<int> getLargestDisplaySize();

} // namespace vice
