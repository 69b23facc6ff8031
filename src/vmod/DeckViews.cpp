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

DeckComponent::DeckComponent() : ids (new DeckAnimationIds()), animation (new SingleDeckAnimationComponent())
{
    viewId.setValue (AnimationViews::fullArtwork);
    colour.setValue (juce::Colour (240, 200, 48));
    browse.setValue (false);
    browseDirection.setValue (0.0f);

    animation->artwork.connectTo (artwork, true);
    animation->angle.connectTo (rotation, true);
    animation->colour.connectTo (colour, true);
    animation->input.connectTo (viewId, true);
    browsing.followBlinker (animation->getLastBlinker());
    browsing.direction().connectTo (browseDirection, true);

    addAndMakeVisible (animation.get());
    addChildComponent (browsing);

    for (auto* port : listenedPorts())
        port->addListener (this);
}

DeckComponent::~DeckComponent()
{
    for (auto* port : listenedPorts())
        port->removeListener (this);

    removeAllChildren();
}

std::array<pipes::ConnectionPortBase*, 7> DeckComponent::listenedPorts()
{
    return { { &artwork, &colour, &rotation, &viewId, &externalControl, &runState, &browse } };
}

void DeckComponent::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &viewId)
        ids->id.setValue (viewId.getValue()); // a view chosen elsewhere is the one clicks step from
    else if (port == &externalControl)
        ids->externalControl.setValue (externalControl.getValue());
    else if (port == &runState)
        ids->signal.setValue (runState.getValue() != 0);

    else if (port == &browse)
    {
        // Browsing hides the animation (bit 0) and shows the indicator; otherwise the reverse.
        const int mask = getBrowseHideMask (browse.getValue());
        animation->setVisible ((mask & 1) == 0);
        browsing.setVisible ((mask & 2) == 0);
    }

    if (port == &externalControl || port == &runState)
        publishViewId();
}

void DeckComponent::resized()
{
    animation->setBounds (getLocalBounds());
    browsing.setBounds (getLocalBounds());
    browsing.iconSize().setValue ({ juce::jmax (1, getWidth()), juce::jmax (1, getHeight()) });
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
namespace
{
juce::Rectangle<float> diskBounds (const juce::Component& c)
{
    const auto side = static_cast<float> (juce::jmin (c.getWidth(), c.getHeight()));
    return c.getLocalBounds().toFloat().withSizeKeepingCentre (side, side);
}

/** The angle a turn of 100 steps shows: whole steps of 3.6 degrees, truncated. */
float steppedAngle (float degrees) noexcept
{
    constexpr float step = 360.0f / 100.0f;
    return static_cast<float> (static_cast<int> (degrees / step)) * step;
}
} // namespace

DiskComponent::DiskComponent()
{
    setInterceptsMouseClicks (false, false);
    angle.setValue (0.0f);
    image.addListener (this);
    angle.addListener (this);
}

DiskComponent::~DiskComponent()
{
    angle.removeListener (this);
    image.removeListener (this);
}

void DiskComponent::paint (juce::Graphics& g)
{
    const auto disk = diskBounds (*this);
    if (disk.isEmpty())
        return;

    juce::Path outline;
    outline.addEllipse (disk);

    g.saveState();
    g.reduceClipRegion (outline);
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (steppedAngle (angle.getValue())),
                                                     disk.getCentreX(), disk.getCentreY()));

    if (const auto& picture = image.getValue(); picture.isValid())
        g.drawImage (picture, disk, juce::RectanglePlacement::fillDestination);
    else
        g.fillAll (juce::Colours::black);

    g.restoreState();
}

//==============================================================================
NeedleComponent::NeedleComponent()
{
    setInterceptsMouseClicks (false, false);
    angle.setValue (0.0f);
    colour.setValue (juce::Colours::white.withAlpha (0.7f));
    angle.addListener (this);
    colour.addListener (this);
}

NeedleComponent::~NeedleComponent()
{
    colour.removeListener (this);
    angle.removeListener (this);
}

void NeedleComponent::paint (juce::Graphics& g)
{
    const auto bar = getNeedleRectangle (getWidth(), getHeight());
    if (bar.isEmpty())
        return;

    const auto centre = getLocalBounds().toFloat().getCentre();
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (steppedAngle (angle.getValue())),
                                                     centre.x, centre.y));

    // A bar whose lower end is a half disk, outlined in black.
    const auto area = bar.toFloat();
    juce::Path shape;
    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               area.getWidth() * 0.5f, area.getWidth() * 0.5f, false, false, true, true);
    g.setColour (colour.getValue());
    g.fillPath (shape);
    g.setColour (juce::Colours::black);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

//==============================================================================
SingleDeckAnimationComponent::SingleDeckAnimationComponent()
{
    juce::Component::setName ("SingleDeckAnimationComponent");
    setInterceptsMouseClicks (false, false);

    artwork.setValue (juce::Image());
    angle.setValue (0.0f);
    blinking.setValue (false);
    colour.setValue (juce::Colour (240, 200, 48));

    juce::Component* views[] { &artworkView, &staticDisk, &rotatingDisk };
    for (size_t i = 0; i < blinkers.size(); ++i)
    {
        blinkers[i].addAndMakeVisible (views[i]);
        blinkers[i].getLfo().period.setValue (blinkPeriodMs);
        blinkers[i].getBlender().colour.setValue (colour.getValue());
        addChildAt (&blinkers[i], -1);
    }
    addChildAt (&needle, -1);

    // Every view but "fullArtwork" until an id arrives.
    input.setValue (AnimationViews::fullArtwork);

    for (auto* port : std::initializer_list<pipes::ConnectionPortBase*> { &artwork, &angle, &blinking, &colour })
        addInput (*port);
}

SingleDeckAnimationComponent::~SingleDeckAnimationComponent()
{
    removeAllChildren();
}

void SingleDeckAnimationComponent::setPhaseMeterDisplay (juce::Component* display)
{
    if (phaseMeterDisplay != nullptr && phaseMeterDisplay->getParentComponent() == this)
        removeChildComponent (phaseMeterDisplay.getComponent());

    phaseMeterDisplay = display;

    if (display != nullptr)
        addChildAt (display, 3);

    // Apply the present id to the new order of layers.
    const auto id = input.getValue();
    for (int i = 0; i < getNumChildComponents(); ++i)
        getChildComponent (i)->setVisible (AnimationViews::showsLayer (static_cast<unsigned long> (id), i));

    resized();
}

void SingleDeckAnimationComponent::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &artwork)
    {
        const auto picture = artwork.getValue();
        artworkView.image.setValue (picture);
        staticDisk.image.setValue (picture);
        rotatingDisk.image.setValue (picture);

        // The blink overlay has the artwork's shape.
        for (auto& blinker : blinkers)
        {
            blinker.getResizer().image.setValue (core::Ref<lube::ImageObject> (new lube::ImageObject (picture)));
            blinker.getResizer().size.setValue ({ juce::jmax (1, getWidth()), juce::jmax (1, getHeight()) });
        }
    }
    else if (port == &angle)
    {
        rotatingDisk.angle.setValue (angle.getValue());
        needle.angle.setValue (angle.getValue());
    }
    else if (port == &blinking)
    {
        for (auto& blinker : blinkers)
            blinker.blinking.setValue (blinking.getValue());
    }
    else if (port == &colour)
    {
        for (auto& blinker : blinkers)
            blinker.getBlender().colour.setValue (colour.getValue());
        needle.colour.setValue (colour.getValue().withAlpha (0.7f));
    }

    vice::ComponentStack::portChanged (port);
}

//==============================================================================
namespace
{
juce::Image drawBrowseIcon (BrowsingDeckComponent::Icon which)
{
    constexpr int side = 90;
    juce::Image icon (juce::Image::ARGB, side, side, true);
    juce::Graphics g (icon);

    // A fanned stack of three records, the front one with its label.
    const float diameter = 50.0f;
    for (int i = 2; i >= 0; --i)
    {
        const auto record = juce::Rectangle<float> (diameter, diameter)
                                .withCentre ({ 45.0f + 7.0f * static_cast<float> (i - 1), 48.0f - 2.0f * static_cast<float> (i) });
        g.setColour (juce::Colour (0xff202020));
        g.fillEllipse (record);
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawEllipse (record.reduced (0.5f), 1.0f);
        if (i == 0)
        {
            g.setColour (juce::Colour (0xfff0c830));
            g.fillEllipse (record.withSizeKeepingCentre (16.0f, 16.0f));
            g.setColour (juce::Colours::black);
            g.fillEllipse (record.withSizeKeepingCentre (3.0f, 3.0f));
        }
    }

    if (which != BrowsingDeckComponent::Icon::idle)
    {
        const bool up = which == BrowsingDeckComponent::Icon::up;
        const float tip = up ? 2.0f : 88.0f, base = up ? 16.0f : 74.0f;
        juce::Path arrow;
        arrow.addTriangle (45.0f, tip, 33.0f, base, 57.0f, base);
        g.setColour (juce::Colours::white);
        g.fillPath (arrow);
        g.setColour (juce::Colours::black);
        g.strokePath (arrow, juce::PathStrokeType (1.0f));
    }

    return icon;
}
} // namespace

juce::Image BrowsingDeckComponent::getIcon (Icon which)
{
    static const juce::Image icons[] { drawBrowseIcon (Icon::idle), drawBrowseIcon (Icon::up), drawBrowseIcon (Icon::down) };
    return icons[static_cast<int> (which)];
}

BrowsingDeckComponent::BrowsingDeckComponent()
    : switcher (new BrowsingDeckImageSwitcher()),
      idleIcon (new lube::ImageResizer()), upIcon (new lube::ImageResizer()), downIcon (new lube::ImageResizer())
{
    setName ("BrowsingDeckComponent");

    const std::pair<lube::ImageResizer*, Icon> icons[] { { idleIcon.get(), Icon::idle }, { upIcon.get(), Icon::up }, { downIcon.get(), Icon::down } };
    for (const auto& [resizer, which] : icons)
        resizer->image.setValue (core::Ref<lube::ImageObject> (new lube::ImageObject (getIcon (which))));

    // The down icon takes the up icon's size: both follow the view.
    downIcon->size.connectTo (upIcon->size, true);

    switcher->idle.connectTo (idleIcon->output, true);
    switcher->up.connectTo (upIcon->output, true);
    switcher->down.connectTo (downIcon->output, true);
    picture.image.connectTo (switcher->image, true);

    getLfo().period.setValue (SingleDeckAnimationComponent::blinkPeriodMs);
    addAndMakeVisible (picture);
}

BrowsingDeckComponent::~BrowsingDeckComponent()
{
    picture.image.disconnect();
}

void BrowsingDeckComponent::followBlinker (lube::ComponentBlinker& leader)
{
    blinking.connectTo (leader.blinking, true);
    getBlender().colour.connectTo (leader.getBlender().colour, true);
    getLfo().period.connectTo (leader.getLfo().period, true);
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
