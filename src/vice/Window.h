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

/** The toolkit's document window, from which the program's main window derives: a
    juce::DocumentWindow that is also a drag-and-drop container (so that drags between its
    child components work), with a kiosk controller of its own and an owned corner component
    at the right end of the menu-bar row, below the title bar, which shortens the menu bar to
    make room.

    Message thread only. Not copyable. */
class Window : public juce::DocumentWindow,
               public juce::DragAndDropContainer,
               private juce::AsyncUpdater
{
public:
    /** The first four go to juce::DocumentWindow; with no kiosk controller given the window
        makes a plain one. */
    Window (const juce::String& name, juce::Colour background, int requiredButtons, bool addToDesktop = true,
            std::unique_ptr<KioskController> kioskController = nullptr);

    /** Removes and deletes the corner component first. */
    ~Window() override;

    KioskController& getKioskController() noexcept { return *kiosk; }

    /** Whether the window is in kiosk mode now. */
    bool isKioskMode() const { return kiosk->isKioskMode(); }

    /** Takes ownership of the component (null removes and deletes the current one). Its width
        is 100 when 0 or less is given, its height the look and feel's default menu-bar height
        when 0 or less. It is enabled only while the window is the active window. Setting the
        current component again changes nothing. */
    void setMenuBarCornerComponent (juce::Component* component, int width, int height);

    juce::Component* getMenuBarCornerComponent() const noexcept { return corner.get(); }
    int getMenuBarCornerWidth() const noexcept { return cornerWidth; }
    int getMenuBarCornerHeight() const noexcept { return cornerHeight; }

    void resized() override;
    void activeWindowStatusChanged() override;
    juce::BorderSize<int> getContentComponentBorder() override;
    /** Has the frame sent to the X server as soon as its pictures are handed over (see
        flushToolkitConnection). */
    void paintOverChildren (juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override;

    std::unique_ptr<KioskController> kiosk;
    std::unique_ptr<juce::Component> corner;
    int cornerWidth = 0;
    int cornerHeight = 24;

    JUCE_DECLARE_NON_COPYABLE (Window)
};

/** What the program's main window starts from. */
struct WindowOptions
{
    bool resizable = true;
    bool secondFlag = false;
    bool useNativeTitleBar = true;
    bool titleTextCentred = true;
    juce::Colour backgroundColour { 0xff000000 };
    int width = 1280;
    int height = 720;
    int maximumWidth = 2048;
    int maximumHeight = 2048;
    int firstPairWidth = 100;
    int firstPairHeight = 100;
    int secondPairWidth = 1280;
    int secondPairHeight = 720;
};

/** Centres the window (keeping its size) over the first top-level window. False, and nothing
    moves, when the window is that first one or there is none. Message thread. */
bool centreOverFirstWindow (juce::Component& window);

/** Turns a document window into a borderless window covering its whole monitor (grown by one
    pixel on every side, so that no frame shows at the edges) and back, restoring its bounds,
    title bar and resizability. The window is not owned and must outlive the mode. Message
    thread only. Not copyable. */
class FullScreenMode
{
public:
    explicit FullScreenMode (juce::DocumentWindow& window);

    /** Switching to the state the mode is already in changes nothing. Always true. */
    bool setOn (bool shouldBeOn);

    /** Whether the mode is on (the window's peer adds no states of its own here). */
    bool isOn() const noexcept { return on; }
    bool isOnOrPeerState() const noexcept { return on; }

private:
    juce::DocumentWindow& window;
    bool on = false;
    juce::String savedState;
    bool savedNativeTitleBar = false;
    int savedTitleBarHeight = 0;
    bool savedResizable = false;
    bool savedWasFullScreen = false;
    bool savedCornerResizer = false;

    JUCE_DECLARE_NON_COPYABLE (FullScreenMode)
};

/** The largest width and the largest height among the connected displays (each may come from a
    different display), as a rectangle at 0, 0; empty when no display is known. Message
    thread. */
juce::Rectangle<int> getLargestDisplaySize();

} // namespace vice
