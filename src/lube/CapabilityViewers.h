#pragma once

#include "lube/NumberFormatter.h"
#include "lube/custom_components/CustomValueEditor.h"
#include "lube/custom_components/CustomValueViewer.h"
#include "lube/types/TextValueEditor.h"

#include <memory>

namespace lube
{

/** Shows a value whose type presents itself: through the component the type creates for it,
    or else by the type's own painting. The presenting component is only removed, never
    deleted, when the value goes: whoever the type made it for owns it. Takes no clicks.
    Message thread only. */
class PresentableValueViewer : public CustomValueViewer<juce::Component>
{
public:
    PresentableValueViewer();

    bool acceptsSubject (Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (Value* value) override;
    void resized() override;
    void paint (juce::Graphics& g, const Style& style) override;

private:
    juce::Component* presenter = nullptr;
};

/** Shows a value's pretty text, drawn by the value-text drawing of the style's look and feel
    3 pixels in from the left and right and 1 from the top and bottom. Takes no clicks. */
class PrettyPrintableValueViewer : public CustomValueViewer<juce::Component>
{
public:
    PrettyPrintableValueViewer();

    bool acceptsSubject (Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (Value* value) override;
    void paint (juce::Graphics& g, const Style& style) override;

    const juce::String& getText() const noexcept { return text; }

private:
    juce::String text;
};

/** Shows a value's text form with the style's text drawing over the whole area. Takes no
    clicks. */
class SerializableValueViewer : public CustomValueViewer<juce::Component>
{
public:
    SerializableValueViewer();

    bool acceptsSubject (Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (Value* value) override;
    void paint (juce::Graphics& g, const Style& style) override;

    const juce::String& getText() const noexcept { return text; }

private:
    juce::String text;
};

/** Edits an editable value with the editor its type creates, kept as the only child while it
    serves; a value that the current inner editor can take keeps it. The inner editor holds the
    value; its edits are told as this editor's. Message thread only. */
class EditableValueEditor : public CustomValueEditor<juce::Component>, public ValueEditorListener
{
public:
    EditableValueEditor();
    ~EditableValueEditor() override;

    bool setSubject (Value* value) override;
    void beginEdit() override;
    void valueEdited (ValueEditor* editor) override;
    void resized() override;

    ValueEditor* getShownEditor() const noexcept { return shown.get(); }

private:
    void dropShown();

    std::unique_ptr<ValueEditor> shown;
    // The last editor let go, detached from every value: a table cursor that moves between a
    // text column and a flag column takes it back instead of building a text field each time.
    std::unique_ptr<ValueEditor> spare;
};

/** A one-line number field for numeric values, with the formatter the value's type supplies
    (three decimals when it supplies none). A number outside the type's range shows as the
    empty text. A text that cannot be read, or lies outside the range, is refused and the value
    stays as it was (the field then shows the value's text again). */
class NumericValueEditor : public InlineTextValueEditor
{
public:
    NumericValueEditor();
    ~NumericValueEditor() override;

    bool accepts (const Value& value) const override;
    juce::String toText (const Value& value) const override;
    bool fromText (const juce::String& text, Value& value) override;

    /** Whether the formatter reads a number from the text. */
    bool isTextValid (const juce::String& text) const;

    void subjectAttached() override;
    void subjectDetached() override;

private:
    const NumberFormatter& getFormatter() const;

    std::unique_ptr<NumberFormatter> formatter;
};

/** A one-line text field of a serializable value's text form, parsed back by the type. */
class SerializableValueEditor : public InlineTextValueEditor
{
public:
    bool accepts (const Value& value) const override;
    juce::String toText (const Value& value) const override;
    bool fromText (const juce::String& text, Value& value) override;

    /** False without a bound value; otherwise whether a scratch copy of it takes the text. */
    bool isTextValid (const juce::String& text) const;

    /** Reads the whole text through the value scanner into the value; on success the value's
        listeners hear valueChanged. */
    static bool parseInto (const juce::String& text, Value& value);
};

} // namespace lube
