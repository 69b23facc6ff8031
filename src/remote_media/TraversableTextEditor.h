#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace remote_media
{

/** A text editor that lets the keyboard leave it: Tab moves the focus to the next component
    and Shift+Tab to the previous one (in the parent's focus order); every other key edits as
    usual. Used by the online services' log-in and search forms, where Tab must not insert a
    tab character. Message thread only. */
class TraversableTextEditor : public juce::TextEditor
{
public:
    explicit TraversableTextEditor (const juce::String& componentName = {});

    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE (TraversableTextEditor)
};

} // namespace remote_media
