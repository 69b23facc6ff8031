#include "remote_media/TraversableTextEditor.h"

namespace remote_media
{

TraversableTextEditor::TraversableTextEditor (const juce::String& componentName)
    : juce::TextEditor (componentName)
{
}

bool TraversableTextEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        const auto mods = key.getModifiers();

        if (! mods.isCommandDown() && ! mods.isAltDown())
        {
            moveKeyboardFocusToSibling (! mods.isShiftDown());
            return true;
        }
    }

    return juce::TextEditor::keyPressed (key);
}

} // namespace remote_media
