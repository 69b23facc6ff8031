#pragma once

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace lube
{

/** Edits a duration in three fields, hours, minutes and seconds, each after its letter.

    The fields show the whole hours (not reduced to a day), minutes and seconds of the value
    when it holds a duration (a lube::RelativeTimeType or a type derived from it), and 0, 0, 0
    for any other value. Return in a field, or the keyboard focus leaving one, writes
    hours x 3600 + minutes x 60 + seconds into the value; a field whose text does not start
    with a number counts as 0. The value keeps its duration type; a value of another kind
    becomes a lube::RelativeTimeType. Fields left as they were shown write nothing, so passing
    through them keeps the fraction of a second the fields cannot show. Escape and typing
    change nothing.

    Takes any value. Message thread only. */
class RelativeTimeEditor : public CustomValueEditor<juce::Component>, private juce::TextEditor::Listener
{
public:
    RelativeTimeEditor();
    ~RelativeTimeEditor() override;

    /** The fields for hours, minutes and seconds (0 to 2). */
    juce::TextEditor& getField (int index) { return fields[static_cast<size_t> (index)]; }

    // ValueEditor
    bool acceptsSubject (Value&) override { return true; }
    void subjectAttached() override { refresh(); }
    void valueChanged (Value* value) override;
    /** The hours field takes the keyboard focus. */
    void beginEdit() override;

    /** The three label-and-field pairs share the height and at most 248 pixels of the width:
        labels 16 pixels wide, fields stretched. */
    void resized() override;

private:
    void refresh();
    void commit();

    // juce::TextEditor::Listener
    void textEditorReturnKeyPressed (juce::TextEditor&) override { commit(); }
    void textEditorFocusLost (juce::TextEditor&) override { commit(); }

    juce::StretchableLayoutManager layout;
    std::array<juce::Label, 3> labels;
    std::array<juce::TextEditor, 3> fields;
    std::array<juce::String, 3> shownTexts;

    JUCE_DECLARE_NON_COPYABLE (RelativeTimeEditor)
};

/** Edits a byte count as a whole number and a unit ("Bytes", "KB", "MB", "GB").

    A lube::BytesType value is shown as the whole number of the largest unit that keeps it at 1
    or more (vice::splitByteSize): 1536 bytes show as 1 and "KB". Any other value shows 0 and
    "Bytes". Choosing a unit, Return in the number field or the focus leaving it writes the
    number times 1024 to the power of the unit's place into the value as a lube::BytesType
    value; a result beyond the signed 64-bit range is held at its limit. A number and unit
    left as they were shown write nothing, so that focusing and leaving the field does not cut
    1536 bytes down to 1024. Escape in the field shows the value again, discarding the typing.

    Takes any value. Message thread only. */
class BytesEditor : public CustomValueEditor<juce::Component>,
                    private juce::ComboBox::Listener,
                    private juce::TextEditor::Listener
{
public:
    /** Unit ids of the unit box: its place among the units plus one. */
    enum UnitId
    {
        bytesId = 1,
        kilobytesId = 2,
        megabytesId = 3,
        gigabytesId = 4
    };

    /** "MB" is selected until a value is shown. */
    BytesEditor();
    ~BytesEditor() override;

    juce::TextEditor& getNumberField() noexcept { return numberField; }
    juce::ComboBox& getUnitBox() noexcept { return unitBox; }

    // ValueEditor
    bool acceptsSubject (Value&) override { return true; }
    void subjectAttached() override { refresh(); }
    void valueChanged (Value* value) override;
    /** The number field takes the keyboard focus. */
    void beginEdit() override;

    /** The number field from x 0, 65 pixels narrower than the editor; the unit box 60 pixels
        wide at the right edge; both the editor's full height. */
    void resized() override;

    /** The number times 1024^(unit id - 1), held within the signed 64-bit range. */
    static std::int64_t toBytes (std::int64_t number, int unitId) noexcept;

private:
    void refresh();
    void commit();

    // juce::ComboBox::Listener
    void comboBoxChanged (juce::ComboBox*) override { commit(); }

    // juce::TextEditor::Listener
    void textEditorReturnKeyPressed (juce::TextEditor&) override { commit(); }
    void textEditorFocusLost (juce::TextEditor&) override { commit(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { refresh(); }

    juce::TextEditor numberField;
    juce::ComboBox unitBox;
    juce::String shownText;
    int shownUnitId = megabytesId;

    JUCE_DECLARE_NON_COPYABLE (BytesEditor)
};

} // namespace lube
