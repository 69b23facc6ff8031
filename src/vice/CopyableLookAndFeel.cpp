#include "vice/CopyableLookAndFeel.h"

#include "vice/FocusedCaret.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace vice
{

namespace
{
/** The copy of a look that cannot copy itself: JUCE's look with the program's caret. */
struct CopiedLookAndFeel : juce::LookAndFeel_V4
{
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override { return new FocusedCaret (keyFocusOwner); }
};
} // namespace

std::unique_ptr<juce::LookAndFeel> copyLookAndFeel (juce::LookAndFeel& original)
{
    if (const auto* copyable = dynamic_cast<const CopyableLookAndFeel*> (&original))
        if (auto copy = copyable->clone())
            return copy;

    auto copy = std::make_unique<CopiedLookAndFeel>();

    for (const int id : { (int) juce::TextEditor::backgroundColourId, (int) juce::TextEditor::textColourId,
                          (int) juce::TextEditor::highlightColourId, (int) juce::TextEditor::highlightedTextColourId,
                          (int) juce::TextEditor::outlineColourId, (int) juce::TextEditor::focusedOutlineColourId,
                          (int) juce::TextEditor::shadowColourId, (int) juce::CaretComponent::caretColourId,
                          (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId,
                          (int) juce::TextButton::textColourOffId, (int) juce::TextButton::textColourOnId,
                          (int) juce::ColourSelector::backgroundColourId, (int) juce::ColourSelector::labelTextColourId })
        if (original.isColourSpecified (id))
            copy->setColour (id, original.findColour (id));

    return copy;
}

} // namespace vice
