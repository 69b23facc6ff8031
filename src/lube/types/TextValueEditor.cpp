#include "lube/types/TextValueEditor.h"

namespace lube
{

TextValueEditor::TextValueEditor()
{
    addListener (this);
    setMultiLine (true, true);
    setIndents (2, 0);
    setSelectAllWhenFocused (true);
}

TextValueEditor::~TextValueEditor()
{
    removeListener (this);
}

bool TextValueEditor::acceptsSubject (Value& value)
{
    return accepts (value);
}

void TextValueEditor::subjectAttached()
{
    applyFontToAllText (getStyle().getFont());
    showSubjectText();
}

void TextValueEditor::valueChanged (Value* value)
{
    if (value != nullptr && value == getSubject() && accepts (*value))
        showSubjectText();
}

void TextValueEditor::beginEdit()
{
    grabKeyboardFocus();
}

void TextValueEditor::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (findParentComponentOfClass<juce::TableListBox>() != nullptr)
        passFocusToAncestor();
    else
        moveKeyboardFocusToSibling (true);
}

void TextValueEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (! hasSubject())
        return;

    showSubjectText();

    // A listener may end the edit by deleting this editor.
    const juce::Component::SafePointer<TextValueEditor> alive (this);
    notifyEdited();

    if (alive != nullptr)
        passFocusToAncestor();
}

void TextValueEditor::textEditorFocusLost (juce::TextEditor&)
{
    if (! hasSubject())
        return;

    const auto text = getText();

    // Leaving a field without changing its text (after Escape, say) writes nothing, so that the
    // value's listeners hear of real edits only.
    if (text != toText (*subject) && ! fromText (text, *subject))
        showSubjectText();

    setHighlightedRegion ({ 0, 0 });
    notifyEdited();
}

void TextValueEditor::showSubjectText()
{
    setText (toText (*subject), false);
    moveCaretToEnd();
}

void TextValueEditor::passFocusToAncestor()
{
    for (auto* ancestor = getParentComponent(); ancestor != nullptr; ancestor = ancestor->getParentComponent())
    {
        if (ancestor->getWantsKeyboardFocus())
        {
            ancestor->grabKeyboardFocus();
            return;
        }
    }
}

//==============================================================================
InlineTextValueEditor::InlineTextValueEditor()
{
    setMultiLine (false, true);
}

} // namespace lube
