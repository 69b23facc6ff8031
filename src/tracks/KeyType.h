#pragma once

#include "lube/types/StringTypes.h"
#include "settings/SettingsListener.h"

#include <atomic>
#include <cstdint>

namespace settings
{
class SettingsManager;
}

namespace tracks
{

/** The value type of a track's musical key (property 15): the key is stored as its musical name
    ("Am", "Gb") or empty, and shown in the notation the user chose with the "Key Notation"
    setting: 0 musical names, anything else codes ("8A"). Texts that are no key show empty.
    Values sort naturally by what they show; in a cell, keys that mix well with the reference key
    are drawn in orange.

    One shared type object. It follows the notation setting once followSettings has been called
    with the program's settings manager (message thread); until then it shows musical names.
    Painting and editors are message-thread only; texts and comparisons may be asked from any
    thread. */
class KeyType : public lube::AtomicStringType, public settings::SettingsListener
{
public:
    /** The key of the "Key Notation" setting (an integer; 1, codes, by default). */
    static constexpr int keyNotationSetting = 0x3000;

    /** The orange of compatible keys. */
    static constexpr std::uint32_t compatibleColour = 0xffff8300;

    static const KeyType& getInstance();

    /** What a stored key shows in a notation (see the class comment). */
    static juce::String getDisplayText (const juce::String& storedKey, int notation);

    /** The notation currently shown. */
    int getNotation() const noexcept { return notation.load (std::memory_order_relaxed); }

    /** Listens to the manager's notation setting and takes its current value at once, so that
        the type and the key editors (which read the setting) agree from the start. */
    void followSettings (settings::SettingsManager& manager) const;
    void stopFollowingSettings (settings::SettingsManager& manager) const;

    /** The manager followed, or null. */
    settings::SettingsManager* getSettingsManager() const noexcept { return settingsManager; }

    /** The display text. */
    juce::String toString (const lube::ValueData& data) const override;
    /** Natural order of the display texts. */
    int compare (const lube::ValueData& a, const lube::ValueData& b) const override;

    void getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths, const lube::Style& style) const override;
    /** The display text inside the area less 3 pixels left and right and 1 top and bottom, in
        the style's font and justification, on as many lines as the height holds, never
        squeezed; orange when the reference key finds the key compatible, otherwise the
        look-and-feel's label text colour. */
    void paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const lube::Style& style) const override;

    /** A new KeyEditor, following the settings this type follows. */
    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;

    void storeText (lube::Value& value, const juce::String& text) const override;

    /** Takes the new notation when it is the notation setting that changed. */
    void settingChanged (settings::SettingsManager* manager, int key) override;

protected:
    KeyType() = default;

private:
    std::atomic<std::uint8_t> notation { 0 };
    mutable settings::SettingsManager* settingsManager = nullptr;
};

} // namespace tracks
