#pragma once

#include "babylon/Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace settings
{
class SettingsManager;
}

namespace velqa
{
class SettingsPanel;
class VelqaLookAndFeel;
} // namespace velqa

namespace brelvox
{

/** The dialog window that hosts the settings panel with every preferences page. It keeps its
    bounds in "PreferencesWindowLastBounds" and, for the rest of the session, the page that was
    open when it closed. The close button tells the change listeners (synchronously) and then
    deletes the window, unless it runs modally.

    Message thread only. Not copyable. */
class PreferencesWindow : public juce::DialogWindow,
                          public babylon::LocalisationListener,
                          public juce::ChangeBroadcaster,
                          public juce::FocusChangeListener
{
public:
    /** The setting "PreferencesWindowLastBounds": "x y w h", empty at first. */
    static constexpr int lastBoundsKey = static_cast<int> (0xff02008c);

    /** Title bar, resizable and close button. Temporary windows (which a dialog is by default)
        become override-redirect windows on X11, which no window manager decorates, moves or
        focuses; the macOS-only flags do nothing here. */
    static constexpr int desktopStyleFlags = juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable
                                           | juce::ComponentPeer::windowHasCloseButton;

    /** Builds the window on the store (the program's own when null), centred or at its stored
        bounds, and shows it. */
    explicit PreferencesWindow (settings::SettingsManager* store = nullptr);
    ~PreferencesWindow() override;

    /** Asks the settings panel to show the named page ("Video" for the plug-in preferences). */
    void showPage (const juce::String& pageName);

    velqa::SettingsPanel& getSettingsPanel() const noexcept { return *panel; }

    /** The stored text's four numbers x, y, w, h, separated by any of ",; \t\r\n". Nothing for
        another count of numbers, a part that is not a decimal integer, or a w or h not above 0. */
    static std::optional<juce::Rectangle<int>> parseBounds (const juce::String& text);

    /** Whether stored bounds may be used: the centre lies on one of the monitors and inside
        none of the existing windows. */
    static bool isPlaceFree (juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& monitors,
                             const juce::Array<juce::Rectangle<int>>& windows);

    /** The content size of the window, the page last shown and the last bounds this session. */
    static juce::Rectangle<int> getContentSize();
    static juce::String getLastPageName();
    static juce::Rectangle<int> getLastBounds();

    /** Forgets the session's last page and bounds (a new session). */
    static void resetSessionState();

    int getDesktopWindowStyleFlags() const override;
    void closeButtonPressed() override;
    void moved() override;
    void resized() override;
    void languageChanged (babylon::Localisation*) override;
    void globalFocusChanged (juce::Component*) override {}

private:
    static juce::String makeTitle();
    void storeBounds();

    bool constructing = true;
    settings::SettingsManager* store = nullptr;
    std::unique_ptr<velqa::VelqaLookAndFeel> lookAndFeel;
    velqa::SettingsPanel* panel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PreferencesWindow)
};

} // namespace brelvox
