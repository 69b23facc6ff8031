#pragma once

#include "maquillage/LayoutManager.h"
#include "settings/SettingsListener.h"

#include <juce_events/juce_events.h>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** Tells the skin which external-control arrangement to show: each control deck's part is
    switched on or off by the skin's "toggleExtControl" script as "Control Deck Left" and
    "Control Deck Right" change, and the switches "extControlLeftSwitch" and
    "extControlRightSwitch" show "regular" (each input drives its own side) or "goofy" (the
    inputs drive the opposite sides) as the four "... Deck controls ..." settings change.

    It reacts to changes, and also applies the current values whenever a skin finishes loading
    and when it is attached to a store, so a stored "on" shows without a toggle. It hears the
    store while at least one external-control display is attached; displays live shorter than
    the store, so the switcher never holds on to a store that is gone.

    Program-wide, created on first request, deleted at shutdown. Message thread only. */
class ExternalControlLayoutSwitcher : public settings::SettingsListener,
                                      public maquillage::LayoutManagerListener,
                                      public juce::DeletedAtShutdown
{
public:
    static constexpr int controlDeckLeftKey = static_cast<int> (0xff020030);
    static constexpr int controlDeckRightKey = static_cast<int> (0xff020031);
    static constexpr int leftDeckControlsAKey = static_cast<int> (0xff020045);
    static constexpr int leftDeckControlsBKey = static_cast<int> (0xff020046);
    static constexpr int rightDeckControlsAKey = static_cast<int> (0xff020047);
    static constexpr int rightDeckControlsBKey = static_cast<int> (0xff020048);

    ~ExternalControlLayoutSwitcher() override;

    /** The switcher, made on the first request; null while it is being made and after it was
        deleted. Callers check. */
    static ExternalControlLayoutSwitcher* getInstance();
    static ExternalControlLayoutSwitcher* getInstanceWithoutCreating() noexcept;

    /** A display hears the store through the switcher (counted); the first attachment of a
        store applies its current values. */
    void attach (settings::SettingsManager& store);
    void detach (settings::SettingsManager& store);

    void settingChanged (settings::SettingsManager* store, int key) override;
    /** A skin finished loading: it shows its own defaults, so the current values go in again. */
    void layoutLoaded() override;

    /** True while the arrangement last shown is "regular" (the initial value). */
    bool isRegular() const noexcept { return regular; }

private:
    ExternalControlLayoutSwitcher() = default;

    static maquillage::LayoutManager* loadedLayout();
    void applyCurrentValues();
    void toggleControlDeck (char deck, bool on);
    /** Shows the arrangement when a skin is loaded; force shows it even when it is the current one. */
    void switchTo (bool toRegular, bool force);

    settings::SettingsManager* store = nullptr;
    int attachments = 0;
    bool regular = true;

    JUCE_DECLARE_NON_COPYABLE (ExternalControlLayoutSwitcher)
};

} // namespace velqa
