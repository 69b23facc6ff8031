#pragma once

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** A text field bound to one value. Each value kind decides how its value becomes text and
    how text becomes its value (accepts, toText, fromText).

    The field shows the value's text from the moment the value is bound and whenever the value
    changes. Typing changes only the field: the value is written once, when the field loses the
    keyboard focus (Return inside a table, or the focus moving elsewhere), and only when the
    text differs from the value's own text. Text that fromText refuses is replaced by the
    value's text. Escape throws the typed text away. After each of these the editor's listeners
    hear valueEdited.

    Return inside a juce::TableListBox hands the focus to the nearest ancestor that takes it,
    which ends the edit; elsewhere it moves the focus to the next component. Message thread
    only. */
class TextValueEditor : public CustomValueEditor<juce::TextEditor>, public juce::TextEditor::Listener
{
public:
    /** Multi-line with word wrap, 2 pixels of left indent, all text selected on focus. */
    TextValueEditor();
    ~TextValueEditor() override;

    /** Whether this editor can edit the value. */
    virtual bool accepts (const Value& value) const = 0;
    /** The text shown for the value. */
    virtual juce::String toText (const Value& value) const = 0;
    /** Stores the text into the value; false when the text is not acceptable (the value is then
        unchanged). */
    virtual bool fromText (const juce::String& text, Value& value) = 0;

    // ValueEditor
    bool acceptsSubject (Value& value) override;
    /** Gives every character the style's font and shows the value's text. */
    void subjectAttached() override;
    void valueChanged (Value* value) override;
    /** Takes the keyboard focus. */
    void beginEdit() override;

    // juce::TextEditor::Listener
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    /** The subject's text, caret after the last character, no text-change message. */
    void showSubjectText();
    /** Gives the keyboard focus to the nearest ancestor that takes it; none found, it stays. */
    void passFocusToAncestor();
};

/** A single-line TextValueEditor (with word wrap), for numbers and short texts. */
class InlineTextValueEditor : public TextValueEditor
{
public:
    InlineTextValueEditor();
};

} // namespace lube
