#include "vmod/DeckViews.h"

#include "vmod/CollectionComponent.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "vmod/DeckAnimations.h"

#include "tracks/TrackPropertyIds.h"

#include "lube/objects/ImageObject.h"
#include "lube/types/ObjectType.h"

namespace vmod
{

int DeckComponent::getViewId (const juce::String& viewName)
{
    const auto* views = AnimationViews::getInstance();
    return views != nullptr ? static_cast<int> (views->getId (viewName)) : 0;
}

juce::String DeckComponent::getViewName (int viewId)
{
    const auto* views = AnimationViews::getInstance();
    return views != nullptr && viewId > 0 ? views->getName (static_cast<unsigned long> (viewId)) : juce::String();
}

DeckComponent::DeckComponent() : ids (new DeckAnimationIds())
{
    viewId.setValue (AnimationViews::fullArtwork);
    colour.setValue (juce::Colour (240, 200, 48));
    for (auto* port : listenedPorts())
        port->addListener (this);
}

DeckComponent::~DeckComponent()
{
    for (auto* port : listenedPorts())
        port->removeListener (this);
}

std::array<pipes::ConnectionPortBase*, 6> DeckComponent::listenedPorts()
{
    return { { &artwork, &colour, &rotation, &viewId, &externalControl, &runState } };
}

void DeckComponent::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &viewId)
        ids->id.setValue (viewId.getValue()); // a view chosen elsewhere is the one clicks step from
    else if (port == &externalControl)
        ids->externalControl.setValue (externalControl.getValue());
    else if (port == &runState)
        ids->signal.setValue (runState.getValue() != 0);

    if (port == &externalControl || port == &runState)
        publishViewId();

    repaint();
}

void DeckComponent::publishViewId()
{
    const int id = ids->id.getValue();
    if (id != viewId.getValue())
        viewId.setValue (id);
}

void DeckComponent::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        ids->previous.trigger();
    else
        ids->next.trigger();

    publishViewId();
}

void DeckComponent::paint (juce::Graphics& g)
{
    const auto side = static_cast<float> (juce::jmin (getWidth(), getHeight()));
    const auto disc = getLocalBounds().toFloat().withSizeKeepingCentre (side, side).reduced (1.0f);
    const auto centre = disc.getCentre();
    const auto turn = juce::AffineTransform::rotation (juce::degreesToRadians (rotation.getValue()), centre.x, centre.y);

    juce::Path outline;
    outline.addEllipse (disc);

    g.saveState();
    g.reduceClipRegion (outline);
    g.addTransform (turn);

    if (const auto& picture = artwork.getValue(); picture.isValid())
        g.drawImage (picture, disc, juce::RectanglePlacement::fillDestination);
    else
        g.fillAll (juce::Colours::black);

    // The mark that shows the disc turning.
    g.setColour (colour.getValue());
    g.fillRect (juce::Rectangle<float> (centre.x - 1.5f, disc.getY(), 3.0f, disc.getHeight() * 0.5f));
    g.restoreState();
}

//==============================================================================
FullArtworkComponent::FullArtworkComponent (bool keep) : keepProportions (keep)
{
    image.addListener (this);
}

FullArtworkComponent::~FullArtworkComponent()
{
    image.removeListener (this);
}

void FullArtworkComponent::paint (juce::Graphics& g)
{
    if (const auto& picture = image.getValue(); picture.isValid())
        g.drawImage (picture, getLocalBounds().toFloat(),
                     keepProportions ? juce::RectanglePlacement::centred : juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
PlayerTrackListener::PlayerTrackListener()
{
    player.addListener (this);
}

PlayerTrackListener::~PlayerTrackListener()
{
    player.removeListener (this);

    if (followed != nullptr)
        followed->removeListener (this);
}

void PlayerTrackListener::portChanged (pipes::ConnectionPortBase* port)
{
    if (port != &player)
        return;

    auto now = player.getValue();

    if (now != followed)
    {
        if (followed != nullptr)
            followed->removeListener (this);

        followed = now;

        if (followed != nullptr)
            followed->addListener (this);
    }

    publishTrack();
}

void PlayerTrackListener::publishTrack()
{
    track.setValue (followed != nullptr ? followed->getLoadedTrack() : core::Ref<tracks::Track>());
}

//==============================================================================
TrackArtworkListener::TrackArtworkListener()
{
    track.addListener (this);
}

TrackArtworkListener::~TrackArtworkListener()
{
    track.removeListener (this);

    if (followed != nullptr)
        followed->removeRowListener (this);
}

void TrackArtworkListener::portChanged (pipes::ConnectionPortBase* port)
{
    if (port != &track)
        return;

    core::Ref<tracks::Track> now (track.getPointer());

    if (now != followed)
    {
        if (followed != nullptr)
            followed->removeRowListener (this);

        followed = now;

        if (followed != nullptr)
            followed->addRowListener (this);
    }

    refresh();
}

void TrackArtworkListener::rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value&)
{
    if (property == tracks::TrackPropertyIds::artwork || property == tracks::TrackPropertyIds::artworkStatus)
        refresh();
}

void TrackArtworkListener::refresh()
{
    ++refreshes;

    if (followed != nullptr)
    {
        lube::Value value;
        followed->getArtwork (value);

        if (auto object = value.getObjectRef<lube::ImageObject>())
            if (const auto picture = object->getImage(); picture.isValid())
            {
                artwork.setValue (picture);
                return;
            }
    }

    if (dynamic_cast<CollectionRepositoryLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr)
        artwork.setValue (getPlaceholderCover());
}

} // namespace vmod
