#include "velqa/ui/veridorozor/VeriDorozorTimeLinePlayer.h"

#include "lube/types/ObjectType.h"
#include "maquillage/LayoutComponent.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Uri.h"
#include "velqa/engine/player/DeckDropLoading.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/TimeLineLayers.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

namespace velqa
{

namespace
{
/** A 16 x 16 cursor picture: a ring with a down arrow (a drop loads) or a bar across (the deck
    refuses), on a dark outline so that it shows on any lane. */
juce::MouseCursor makeDragCursor (bool loads)
{
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    const auto ring = juce::Rectangle<float> (1.5f, 1.5f, 13.0f, 13.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (ring, 3.0f);
    g.setColour (loads ? juce::Colour (0xff66dd66) : juce::Colour (0xffee4444));
    g.drawEllipse (ring, 1.5f);

    if (loads)
    {
        juce::Path arrow;
        arrow.addArrow ({ 8.0f, 3.5f, 8.0f, 12.5f }, 2.0f, 5.0f, 4.0f);
        g.fillPath (arrow);
    }
    else
    {
        g.drawLine (4.0f, 12.0f, 12.0f, 4.0f, 2.0f);
    }

    return juce::MouseCursor (image, 8, 8);
}
} // namespace

VeriDorozorTimeLinePlayer::VeriDorozorTimeLinePlayer (Player& player)
    : TimeLinePlayer (true), deck (player), dragCursorA (makeDragCursor (true)), dragCursorB (makeDragCursor (false))
{
}

VeriDorozorTimeLinePlayer::~VeriDorozorTimeLinePlayer() = default;

juce::MouseCursor VeriDorozorTimeLinePlayer::getCursorAt (int, int)
{
    return deck.canLoad() ? dragCursorA : dragCursorB;
}

bool VeriDorozorTimeLinePlayer::acceptsDrag (const juce::String& description, juce::Component*)
{
    if (deckdrops::isUnderAutoPlay (deck))
        return false;

    auto* pool = stuff::DragAndDropDataPool::getInstance();
    const auto value = pool != nullptr ? pool->get (description) : lube::Value();

    if (value.isUndefined())
        return false;

    const auto uri = value.getObjectRef<stuff::Uri>();
    return uri != nullptr && uri->isNotEmpty() && uri->isValid();
}

void VeriDorozorTimeLinePlayer::itemDroppedHere (const juce::String& description, juce::Component* source, int, int)
{
    if (! acceptsDrag (description, source))
        return;

    if (auto track = deckdrops::dropForLoad (description).track)
        loadTrack (track);
}

bool VeriDorozorTimeLinePlayer::acceptsFiles (const juce::StringArray&)
{
    return ! deckdrops::isUnderAutoPlay (deck);
}

void VeriDorozorTimeLinePlayer::filesDroppedHere (const juce::StringArray& files, int, int)
{
    if (deckdrops::isUnderAutoPlay (deck))
        return;

    // Only files that exist reach the import, and only as paths.
    juce::StringArray paths;

    for (const auto& path : files)
        if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            paths.add (juce::File (path).getFullPathName());

    const auto root = deckdrops::openCollectionUri();
    auto* provider = stuff::getNodeCommandProvider();

    if (paths.isEmpty() || root.isEmpty() || stuff::findNode (root) == nullptr || provider == nullptr)
        return;

    if (auto command = provider->getImportFilesCommand (root, paths))
        if (auto track = deckdrops::firstTargetTrack (*command, root))
            loadTrack (track);
}

void VeriDorozorTimeLinePlayer::loadTrack (const core::Ref<tracks::Track>& track)
{
    deck.getTrackPort().setValue (track);
}

void VeriDorozorTimeLinePlayer::paintOverChildren (juce::Graphics& g)
{
    paintOverlayIfHovering (g);
}

void VeriDorozorTimeLinePlayer::resized()
{
    TimeLinePlayer::resized();
    followBlockBackground();
}

void VeriDorozorTimeLinePlayer::parentHierarchyChanged()
{
    TimeLinePlayer::parentHierarchyChanged();
    followBlockBackground();
}

void VeriDorozorTimeLinePlayer::followBlockBackground()
{
    auto* composed = dynamic_cast<ComposedTimeLine*> (getTimeLine());

    if (composed == nullptr)
        return;

    juce::Colour colour;

    if (auto* block = dynamic_cast<maquillage::LayoutComponent*> (getParentComponent()))
        if (const auto& background = block->getStyle().backgroundColor; background.isSet)
            colour = juce::Colour (background.value);

    const bool opaque = colour.isOpaque();
    composed->setTileBackground (opaque ? colour : juce::Colour(), opaque);
}

void VeriDorozorTimeLinePlayer::paintOverlay (juce::Graphics& g, juce::Component* source)
{
    if (auto* lookAndFeel = dynamic_cast<VelqaLookAndFeel*> (&getLookAndFeel()))
        lookAndFeel->drawDropZone (g, getLocalBounds(), getLocalBounds(), static_cast<unsigned int> (deck.getDeckBit()));
    else
        vice::DropZone::paintOverlay (g, source);
}

} // namespace velqa
