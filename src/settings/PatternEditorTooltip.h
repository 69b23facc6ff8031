#pragma once

#include "settings/PropertyComponents.h"

namespace settings
{

/** A tooltip-like label beside a text field while the field has the focus (a page shows the
    placeholders of a naming pattern this way): its top-left corner sits on the field's
    bottom-right corner, in the field's grandparent, which holds the label only meanwhile. It
    is drawn as the look and feel draws a tooltip. The field is watched, not owned, and must
    outlive the label. Message thread only. */
class PatternEditorTooltip : public juce::Label,
                             private FocusTextEditor::FocusListener
{
public:
    PatternEditorTooltip (FocusTextEditor& field, const juce::String& text);
    ~PatternEditorTooltip() override;

    /** Sets the text (no change message) and fits the label to it. */
    void setTooltipText (const juce::String& text);

    void paint (juce::Graphics& g) override;

private:
    void textEditorFocusGained (juce::TextEditor&) override;
    /** The label listens to the field as a text editor listener: after its own handling, the
        tooltip goes. */
    void textEditorFocusLost (juce::TextEditor&) override;
    void fitToText();

    FocusTextEditor& field;
};

} // namespace settings
