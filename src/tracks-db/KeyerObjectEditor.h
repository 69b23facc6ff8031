#pragma once

#include "tracks-db/KeyerObject.h"

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks_db
{

/** The editor a track's keyer value makes: it edits a working copy of the keyer (the editor
    copies keyers whole) and shows its colour as a swatch. applyNow stores the copy into the
    edited value, so that the track follows every change live; commit stores it when changed
    and tells the listeners that the edit ended. The pop-up in which the user picks the colour
    in the picture comes with the collection views; it works on this editor's copy.

    Accepts values of the keyer value type only. Message thread only. */
class KeyerObjectEditor : public lube::CustomValueEditor<juce::Component>
{
public:
    KeyerObjectEditor();

    bool acceptsSubject (lube::Value& value) override;
    /** Loads the value's keyer. */
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (lube::Value* value) override;

    /** The keyer being edited; changes to it reach the value with applyNow or commit. */
    KeyerObject& getKeyer() noexcept { return keyer; }
    /** Replaces the working copy (a whole keyer) and repaints. */
    void setKeyer (const KeyerObject& newKeyer);

    /** Repaints and stores a keyer built from the working copy into the edited value. */
    void applyNow();
    /** With changed, stores the working copy into the edited value; in every case tells the
        listeners that the edit ended. */
    void commit (bool changed);

    /** The swatch of the key colour, or nothing without keying. */
    void paint (juce::Graphics& g) override;

private:
    void store();

    KeyerObject keyer;

    JUCE_DECLARE_NON_COPYABLE (KeyerObjectEditor)
};

} // namespace tracks_db
