#pragma once

#include "lube/custom_components/CustomValueEditor.h"
#include "settings/SettingsListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace tracks
{

/** The drop-down list in which the user picks a track's key: the 24 keys and "None", as codes
    ("1A", "1B", ... "12B") when the "Key Notation" setting is 1, otherwise as musical names
    ("A", "Ab", "Abm", ...), in natural order. Picking an item stores its musical name (the empty
    text for "None") into the edited value. It follows the notation setting while it lives.
    Edits values of tracks::KeyType only. Message thread. */
class KeyEditor : public lube::CustomValueEditor<juce::ComboBox>, public settings::SettingsListener
{
public:
    /** Reads the notation from the manager (codes without one) and listens to it. */
    explicit KeyEditor (settings::SettingsManager* settings);
    ~KeyEditor() override;

    /** 1 codes, anything else musical names. */
    int getNotation() const noexcept { return notation; }

    bool acceptsSubject (lube::Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (lube::Value* value) override;

    /** Refills the list in the new notation and shows the current key in it. */
    void settingChanged (settings::SettingsManager* manager, int key) override;

private:
    void fillList();
    void showSubject();
    void itemPicked();

    settings::SettingsManager* const settingsManager;
    int notation = 1;

    JUCE_DECLARE_NON_COPYABLE (KeyEditor)
};

} // namespace tracks
