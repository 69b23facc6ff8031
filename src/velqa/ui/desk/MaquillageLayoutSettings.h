#pragma once

#include "maquillage/LayoutManager.h"
#include "settings/SettingsListener.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The user's choices about the skin's shape (extended locator lines, deck covers, decks C and
    D, FX line, collection view, HUD, extended sampler line) as one bit set kept in the setting
    "maquillageLayout" (0xff02004f, 150 at first), applied to the skin again after every skin
    load by scripts run through the layout manager. Commands change the layout through the
    skin's scripts first and then have the bit they touched read back from the skin.

    Created on first use for the program's settings store and deleted with the main editor, after
    which it may be created again. Message thread. Not copyable. */
class MaquillageLayoutSettings : public maquillage::LayoutManagerListener, public settings::SettingsListener
{
public:
    enum Flag : int
    {
        extendedLocatorLineAB = 1,
        mainCoversShown = 2,
        auxiliaryCoversShown = 4,
        decksCDHidden = 16,
        fxLineHidden = 32,
        collectionViewExpanded = 64,
        hudHidden = 128,
        extendedLocatorLines = 256,
        extendedSamplerLine = 512,
        extendedLocatorLineCD = 1024
    };

    static constexpr int layoutSetting = static_cast<int> (0xff02004f);
    static constexpr int defaultFlags = 150;
    static constexpr int playerCEnabledSetting = static_cast<int> (0xff020075);
    static constexpr int playerDEnabledSetting = static_cast<int> (0xff020076);
    static constexpr int keepHudInCollectionSetting = static_cast<int> (0xff020084);
    static constexpr int syncLinkSetting = static_cast<int> (0xff02006a);
    static constexpr int deckModeSetting = static_cast<int> (0xff010004);

    /** The instance for the store, created on first use; null without a store. */
    static MaquillageLayoutSettings* getInstance (settings::SettingsManager* store);
    static MaquillageLayoutSettings* getInstanceWithoutCreating() noexcept;
    static void deleteInstance();

    explicit MaquillageLayoutSettings (settings::SettingsManager& store);
    ~MaquillageLayoutSettings() override;

    bool hasFlag (int bits) const noexcept { return (flags & bits) != 0; }
    int getFlags() const noexcept { return flags; }

    /** Reads one bit of the table back from the skin and stores the flags; option "Force" sets
        bit 2 without asking. Any other value does nothing. */
    void updateFlag (int bit, const juce::String& option = {});
    /** Sets or clears one bit of the table without asking the skin, and stores the flags. */
    void setFlag (int bit, bool on);

    void layoutLoaded() override;
    void settingChanged (settings::SettingsManager* store, int key) override;

private:
    static bool isTableBit (int bit) noexcept;
    void storeFlags();
    void run (const juce::String& script);
    bool ask (const juce::String& condition);
    bool readBool (int key);

    settings::SettingsManager& store;
    int flags = defaultFlags;

    JUCE_DECLARE_NON_COPYABLE (MaquillageLayoutSettings)
};

} // namespace velqa
