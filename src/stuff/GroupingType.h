#pragma once

#include "lube/custom_components/CustomValueEditor.h"
#include "lube/types/StringTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

/** The value type of a track's grouping: a case-insensitive one-token text, edited by picking
    from a combo box. */
class GroupingType : public lube::AtomicStringType
{
public:
    /** A combo box whose text cannot be typed, holding the single item "N/I" (id 1): it shows
        the edited value's text, and the item the user picks becomes the value's text (its
        listeners told). Message thread only. */
    class Editor : public lube::CustomValueEditor<juce::ComboBox>, private juce::ComboBox::Listener
    {
    public:
        Editor();
        ~Editor() override;

        /** A grouping value. */
        bool acceptsSubject (lube::Value& value) override;
        void subjectAttached() override;
        void valueChanged (lube::Value* value) override;
        void beginEdit() override { showPopup(); }

    private:
        void comboBoxChanged (juce::ComboBox*) override;
        void showSubjectText();
    };

    static const GroupingType& getInstance();

    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    /** Whether the editor is a grouping editor. */
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;
    /** The text stays a grouping. */
    void storeText (lube::Value& value, const juce::String& text) const override;

protected:
    GroupingType() = default;
};

} // namespace stuff
