#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The skin's script host as the element components see it: they make it a listener of their
    buttons and text fields so that clicks, edits and the return key reach the skin's scripts.
    What it does with them is the script host's own business. Message thread only. */
class GuiActionManager : public juce::Button::Listener, public juce::TextEditor::Listener
{
public:
    ~GuiActionManager() override = default;

    void buttonClicked (juce::Button*) override {}
};

} // namespace maquillage
