#pragma once

#include "vice/DropZone.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

class SamplePadComponent;

/** Makes a whole pad of a sampler take the program's drags: a zone the skin lays over the pad's
    parts ("S" s "P" p "-PadDropZone") that takes a row of the collection or the browser and
    another pad's sample, and hands them to the pad, whose rules load them (the collection's
    load drop for rows; nothing while the pad plays).

    Files from the desktop dropped on the zone go to the pad, which imports and loads the first
    track file; what the pad cannot take (a folder, a file of no track kind, any drop while it
    plays) is refused with the reason. The zone lets the mouse through to the pad's parts unless
    a drag of the program is running, as the decks' drop zones do. The pad is not owned and
    outlives the zone. Message thread. Not copyable. */
class PadDropZone : public juce::Component,
                    public vice::DropZone
{
public:
    explicit PadDropZone (SamplePadComponent& pad);
    ~PadDropZone() override;

    bool hitTest (int x, int y) override;
    void paintOverChildren (juce::Graphics& g) override;
    juce::String whyFilesAreRefused (const juce::StringArray& files) override;

protected:
    bool acceptsDrag (const juce::String& description, juce::Component* source) override;
    void itemDroppedHere (const juce::String& description, juce::Component* source, int x, int y) override;
    bool acceptsFiles (const juce::StringArray& files) override;
    void filesDroppedHere (const juce::StringArray& files, int x, int y) override;
    juce::MouseCursor getCursorAt (int x, int y) override;
    /** The pad's frame in its colour over a dimmed pad: the zone is too small for words. */
    void paintOverlay (juce::Graphics& g, juce::Component* source) override;

private:
    SamplePadComponent& pad;
    juce::DragAndDropContainer* container = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PadDropZone)
};

} // namespace velqa
