#pragma once

#include "maquillage/LayoutManager.h"
#include "settings/SettingsListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{
class DigitalClock;
class RecorderComponent;
}

namespace brelvox
{

/** The program-made parts of the skin's toolbar: the digital clock (registered as
    "digitalClock"), the mix recorder's panel when a recorder exists, the whole menu shown as a
    drop-down menu under the skin's "menuButton", and the skin's "dualDecksButton" and
    "quadDecksButton" kept in step with "Deck Mode". The skin's "quadDecksButton" and
    "samplersButton" choose four decks with lines C and D showing decks, or showing the
    samplers; each lights while the desk shows what it chose. A skin without a menu button simply
    has no drop-down menu.

    Message thread only. Not copyable. */
class Toolbar : public settings::SettingsListener,
                public maquillage::LayoutManagerListener,
                public juce::Button::Listener
{
public:
    static constexpr int deckModeSetting = static_cast<int> (0xff010004);
    static constexpr int playerCEnabledSetting = static_cast<int> (0xff020075);
    static constexpr int playerDEnabledSetting = static_cast<int> (0xff020076);

    /** Neither is owned; both must outlive the toolbar. */
    Toolbar (settings::SettingsManager& store, maquillage::LayoutManager& layout);
    ~Toolbar() override;

    /** The store goes before the toolbar: it is no longer listened to. */
    void forgetSettingsStore (settings::SettingsManager& leaving);

    velqa::DigitalClock& getClock() noexcept { return *clock; }
    velqa::RecorderComponent* getRecorderPanel() const noexcept { return recorderPanel.get(); }
    juce::Button* getMenuButton() const noexcept { return menuButton.getComponent(); }

    /** The menu the menu button shows (tests read it without opening it). */
    static juce::PopupMenu makeDropDownMenu();

    void layoutLoaded() override;
    void layoutAboutToLoad() override;
    void buttonClicked (juce::Button* button) override;
    void settingChanged (settings::SettingsManager* manager, int key) override;

private:
    void forgetMenuButton();
    /** Four decks, lines C and D showing decks (true) or the samplers (false), through the
        editor's commands, which ask before a playing deck or a loaded bank goes. */
    void enterFourLineMode (bool decks);
    void showDeckModeButtons();
    bool readBool (int key) const;

    settings::SettingsManager* store;
    maquillage::LayoutManager& layout;
    std::unique_ptr<velqa::RecorderComponent> recorderPanel;
    std::unique_ptr<velqa::DigitalClock> clock;
    juce::Component::SafePointer<juce::Button> menuButton, quadButton, samplersButton;

    JUCE_DECLARE_NON_COPYABLE (Toolbar)
};

} // namespace brelvox
