#include "velqa/ui/sampler/PadDropZone.h"

#include "velqa/engine/player/DeckDropLoading.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/player/DragCursors.h"
#include "velqa/ui/sampler/SamplePadComponent.h"

namespace velqa
{

PadDropZone::PadDropZone (SamplePadComponent& padComponent) : pad (padComponent)
{
    setName ("padDropZone");
    setInterceptsMouseClicks (false, false);
}

PadDropZone::~PadDropZone() = default;

bool PadDropZone::hitTest (int, int)
{
    if (container == nullptr)
        container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    return container != nullptr && container->isDragAndDropActive();
}

void PadDropZone::paintOverChildren (juce::Graphics& g)
{
    paintOverlayIfHovering (g);
}

bool PadDropZone::acceptsDrag (const juce::String& description, juce::Component*)
{
    return ! pad.getSamplePlayer().isPlaying() && pad.isInterestedInDrop (description);
}

void PadDropZone::itemDroppedHere (const juce::String& description, juce::Component* source, int, int)
{
    if (acceptsDrag (description, source))
        pad.handleDrop (description);
}

juce::String PadDropZone::whyFilesAreRefused (const juce::StringArray& files)
{
    if (pad.getSamplePlayer().isPlaying())
        return TRANS ("This pad is playing: stop it to load another sample.");

    return deckdrops::whyNothingLoads (files);
}

bool PadDropZone::acceptsFiles (const juce::StringArray& files)
{
    return whyFilesAreRefused (files).isEmpty();
}

void PadDropZone::filesDroppedHere (const juce::StringArray& files, int x, int y)
{
    if (const auto why = whyFilesAreRefused (files); why.isNotEmpty())
        vice::showDropRefusal (*this, { x, y }, why);
    else if (! pad.loadDroppedFiles (deckdrops::loadableFiles (files)))
        vice::showDropRefusal (*this, { x, y }, TRANS ("The sample could not be put into the collection or the pad."));
}

juce::MouseCursor PadDropZone::getCursorAt (int, int)
{
    return pad.getSamplePlayer().isPlaying() ? dropRefusedCursor() : dropAllowedCursor();
}

void PadDropZone::paintOverlay (juce::Graphics& g, juce::Component* source)
{
    if (source == &pad || source == &pad.getTitle())
        return;

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (pad.getPadColour());
    g.drawRoundedRectangle (bounds.reduced (1.0f), 3.0f, 2.0f);
}

} // namespace velqa
