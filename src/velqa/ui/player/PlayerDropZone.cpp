#include "velqa/ui/player/PlayerDropZone.h"

#include "lube/types/ObjectType.h"
#include "stuff/Command.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "stuff/RowsWork.h"
#include "stuff/Uri.h"
#include "task/TaskManager.h"
#include "tracks-db/Collection.h"
#include "velqa/engine/player/DeckDropLoading.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "velqa/engine/player/Player.h"
#include "vmod/AutoPlayController.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/DragCursors.h"
#include "velqa/ui/widgets/Coloured.h"
#include "vmod/CollectionInputPort.h"

#include <optional>

namespace velqa
{

using deckdrops::firstTargetTrack;
using deckdrops::openCollectionUri;

namespace
{
/** A sample recorded or cut in the program is written to a file before a deck loads it; null
    when it could not be written. */
core::Ref<tracks::Track> fileBacked (const core::Ref<tracks::Track>& track)
{
    if (auto* memory = dynamic_cast<MemoryTrack*> (track.get()); memory != nullptr && ! memory->hasFile())
        return memory->saveAsFile().isEmpty() ? track : core::Ref<tracks::Track>();

    if (auto* partial = dynamic_cast<PartialTrack*> (track.get()); partial != nullptr && ! partial->isSaved())
    {
        partial->saveAsVirtualTrack();
        return partial->isSaved() ? track : core::Ref<tracks::Track>();
    }

    return track;
}
} // namespace

PlayerDropZone::PlayerDropZone (Player& player, juce::Component& view) : deck (player), wrapped (view)
{
    setName ("dropZone");
    addAndMakeVisible (wrapped);
}

PlayerDropZone::~PlayerDropZone()
{
    stopBlinking();
    removeChildComponent (&wrapped);
}

bool PlayerDropZone::isSamplePadReference (const juce::String& description)
{
    // Only the two samplers: a 0 would name the current one, which a drag cannot mean.
    return description.length() == 4 && description[0] == 'S' && (description[1] == '1' || description[1] == '2')
           && description[2] == 'P' && juce::CharacterFunctions::isDigit (description[3]);
}

bool PlayerDropZone::isUnderAutoPlay (Player& player)
{
    return deckdrops::isUnderAutoPlay (player);
}

bool PlayerDropZone::hitTest (int, int)
{
    if (container == nullptr)
        container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    return container != nullptr && container->isDragAndDropActive();
}

void PlayerDropZone::resized()
{
    wrapped.setBounds (getLocalBounds());
}

void PlayerDropZone::paint (juce::Graphics& g)
{
    if (isBlinkOn() && wrapped.isShowing())
    {
        g.setColour (getStateColour (static_cast<unsigned int> (deck.getDeckBit())));
        g.drawRect (wrapped.getBounds(), 1);
    }
}

void PlayerDropZone::paintOverChildren (juce::Graphics& g)
{
    paintOverlayIfHovering (g);
}

void PlayerDropZone::blink (bool)
{
    repaint();
}

bool PlayerDropZone::acceptsDrag (const juce::String& description, juce::Component* source)
{
    if (source == &wrapped || isUnderAutoPlay (deck))
        return false;

    if (description.startsWith ("cloneVideoPlayer"))
        return true;

    // A drag's text that no pooled value stands for (or the pool already gone at shutdown).
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    const auto value = pool != nullptr ? pool->get (description) : lube::Value();

    if (value.isUndefined())
        return isSamplePadReference (description);

    const auto uri = value.getObjectRef<stuff::Uri>();
    return uri != nullptr && ! uri->isEmpty() && uri->isValid();
}

void PlayerDropZone::itemDroppedHere (const juce::String& description, juce::Component* source, int, int)
{
    if (source == &wrapped || ! acceptsDrag (description, source))
        return;

    // Rows and nodes of the browser: the first track the drop names or puts into the collection.
    if (auto track = deckdrops::dropForLoad (description).track)
    {
        loadTrack (track);
        return;
    }

    if (isSamplePadReference (description))
    {
        auto* pad = getSamplePlayer (description[1] - '1', description[3] - '0');

        if (pad == nullptr || pad->getLoadedTrack() == nullptr)
            return;

        if (auto track = fileBacked (pad->getLoadedTrack()))
            loadTrack (track);
    }
}

bool PlayerDropZone::acceptsFiles (const juce::StringArray& files)
{
    return whyFilesAreRefused (files).isEmpty();
}

juce::String PlayerDropZone::whyFilesAreRefused (const juce::StringArray& files)
{
    if (isUnderAutoPlay (deck))
        return TRANS ("The automatic playback drives this deck: it takes no drop.");

    return deckdrops::whyNothingLoads (files);
}

void PlayerDropZone::filesDroppedHere (const juce::StringArray& files, int x, int y)
{
    if (const auto why = whyFilesAreRefused (files); why.isNotEmpty())
    {
        vice::showDropRefusal (*this, { x, y }, why);
        return;
    }

    // Only files that exist reach the import, and only as paths.
    const auto paths = deckdrops::loadableFiles (files);
    const auto root = openCollectionUri();
    auto* provider = stuff::getNodeCommandProvider();

    if (root.isEmpty() || stuff::findNode (root) == nullptr || provider == nullptr)
    {
        vice::showDropRefusal (*this, { x, y }, TRANS ("No collection is open to take the file."));
        return;
    }

    if (auto command = provider->createCommand (root, paths))
        if (auto track = firstTargetTrack (*command, root))
        {
            loadTrack (track);
            return;
        }

    vice::showDropRefusal (*this, { x, y }, TRANS ("The file could not be put into the collection."));
}

void PlayerDropZone::loadTrack (const core::Ref<tracks::Track>& track)
{
    deck.getTrackPort().setValue (track);
}

juce::MouseCursor PlayerDropZone::getCursorAt (int, int)
{
    return ! deck.isFree() || isUnderAutoPlay (deck) ? dropRefusedCursor() : dropAllowedCursor();
}

} // namespace velqa
