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
    secondFloat.setValue (0.0f);
    secondFlag.setValue (false);
    browse.setValue (false);
    browseDirection.setValue (0.0f);

    animation->artwork.connectTo (artwork, true);
    animation->angle.connectTo (rotation, true);
    animation->colour.connectTo (colour, true);
    animation->needleFill.connectTo (secondFloat, true);
    animation->blinking.connectTo (secondFlag, true);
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
namespace
{
core::Ref<lube::ImageObject> objectOf (const juce::Image& picture)
{
    return core::Ref<lube::ImageObject> (new lube::ImageObject (picture));
}

juce::Image drawDiskMask()
{
    constexpr int side = 600;
    juce::Image mask (juce::Image::ARGB, side, side, true);
    juce::Graphics g (mask);
    g.setColour (juce::Colours::black);
    g.fillEllipse (0.0f, 0.0f, (float) side, (float) side);
    return mask;
}

juce::Image drawRecordShine()
{
    constexpr float side = 90.0f, centre = side * 0.5f;
    juce::Image shine (juce::Image::ARGB, (int) side, (int) side, true);
    juce::Graphics g (shine);

    // The grooves: fine dark rings from the label's edge to the rim, a darker run-out ring.
    for (float radius = 14.0f; radius < 43.5f; radius += 1.5f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.16f));
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre ({ centre, centre }), 0.5f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (juce::Rectangle<float> (27.0f, 27.0f).withCentre ({ centre, centre }), 1.2f);
    g.drawEllipse (juce::Rectangle<float> (88.0f, 88.0f).withCentre ({ centre, centre }), 1.5f);

    // The light of a lamp above the upper left, and its fainter reflection across the centre.
    const auto disk = juce::Rectangle<float> (side, side).reduced (2.0f);
    const std::pair<float, float> lights[] { { -0.95f, 0.34f }, { juce::MathConstants<float>::pi - 0.95f, 0.12f } };

    for (const auto& [direction, alpha] : lights)
    {
        juce::Path beam;
        beam.addPieSegment (disk, direction - 0.28f, direction + 0.28f, 0.3f);
        const auto far = juce::Point<float> (centre, centre).getPointOnCircumference (centre - 2.0f, direction);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (alpha), far,
                                                 juce::Colours::white.withAlpha (0.0f), { centre, centre }, true));
        g.fillPath (beam);
    }

    return shine;
}

const char* const needleSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
    "<path d=\"M 32 1 L 68 1 L 68 81 A 18 18 0 0 1 32 81 Z\""
    " fill=\"#ffffff\" fill-opacity=\"0.7\" stroke=\"#000000\" stroke-width=\"2\"/>"
    "</svg>";

core::Ref<pipes::RefCountedDrawable> needleDrawable()
{
    // Our own text, parsed by JUCE: no outside input reaches this reader.
    std::unique_ptr<juce::Drawable> drawing;
    if (const auto xml = juce::parseXML (juce::String (needleSvg)))
        drawing = juce::Drawable::createFromSVG (*xml);

    return core::Ref<pipes::RefCountedDrawable> (drawing != nullptr ? new pipes::RefCountedDrawable (std::move (drawing)) : nullptr);
}
} // namespace

juce::Image getDiskMaskImage()
{
    static const juce::Image mask = drawDiskMask();
    return mask;
}

juce::Image getRecordShineImage()
{
    static const juce::Image shine = drawRecordShine();
    return shine;
}

const char* getNeedleSvg() noexcept { return needleSvg; }

//==============================================================================
SizeRectangle::SizeRectangle (Rule r) : rule (r)
{
    addInput (size);
    size.setValue ({ 100, 100 });
}

void SizeRectangle::process()
{
    const auto [width, height] = size.getValue();
    area.setValue (rule (width, height));
}

NeedleFillSize::NeedleFillSize()
{
    addInput (fill);
    addInput (size);
    fill.setValue (0.0f);
    size.setValue ({ 100, 100 });
}

void NeedleFillSize::process()
{
    const auto [width, height] = size.getValue();
    const int c = getNeedleFillDiameter (width, height, fill.getValue());

    if (diameter.getValue() != std::pair { c, c })
        diameter.setValue ({ c, c });
}

//==============================================================================
DiskOverlay::DiskOverlay()
    : merger (new lube::ImageMerger()), shine (new lube::ImageResizer()), area (new SizeRectangle (&SizeRectangle::wholeArea))
{
    // The shine is scaled once per size, so that every merge lays two pictures of one size.
    shine->image.setValue (objectOf (getRecordShineImage()));
    shine->size.connectTo (area->size, true);
    merger->firstArea.connectTo (area->area, true);
    merger->secondImage.connectTo (shine->output, true);
    merger->secondArea.connectTo (area->area, true);
}

DiskOverlay::~DiskOverlay()
{
    merger->secondImage.disconnect();
    merger->secondArea.disconnect();
    merger->firstArea.disconnect();
    merger->firstImage.disconnect();
    shine->size.disconnect();
    area->size.disconnect();
}

//==============================================================================
FullArtworkComponent::FullArtworkComponent() : resizer (new lube::ImageResizer())
{
    resizer->setPlacement (juce::RectanglePlacement::centred);
    resizer->image.connectTo (artwork, true);
    image.connectTo (resizer->output, true);
    bufferedToImage.setValue (true);
}

FullArtworkComponent::~FullArtworkComponent()
{
    image.disconnect();
    resizer->image.disconnect();
    resizer->size.disconnect();
}

void FullArtworkComponent::resized()
{
    if (! resizer->size.isConnected())
        resizer->size.setValue ({ getWidth(), getHeight() });
}

//==============================================================================
StaticDiskComponent::StaticDiskComponent()
    : artworkResizer (new lube::ImageResizer()), maskResizer (new lube::ImageResizer()), masker (new lube::ImageMasker())
{
    size.setValue ({ 100, 100 });
    artworkResizer->size.connectTo (size, true);
    maskResizer->size.connectTo (size, true);
    maskResizer->image.setValue (objectOf (getDiskMaskImage()));

    masker->image.connectTo (artworkResizer->output, true);
    masker->mask.connectTo (maskResizer->output, true);
    overlay.input().connectTo (masker->output, true);
    overlay.size().connectTo (size, true);
    image.connectTo (overlay.output(), true);
}

StaticDiskComponent::~StaticDiskComponent()
{
    image.disconnect();
    overlay.size().disconnect();
    overlay.input().disconnect();
    masker->mask.disconnect();
    masker->image.disconnect();
    maskResizer->size.disconnect();
    artworkResizer->size.disconnect();
    artworkResizer->image.disconnect();
}

//==============================================================================
RotatingDiskComponent::RotatingDiskComponent() : rotator (new lube::ImageRotator())
{
    rotator->steps.setValue (stepsPerTurn);
    overlay.input().connectTo (rotator->output, true);
    image.connectTo (overlay.output(), true);
}

RotatingDiskComponent::~RotatingDiskComponent()
{
    image.disconnect();
    overlay.input().disconnect();
    overlay.size().disconnect();
    rotator->image.disconnect();
    rotator->angle.disconnect();
}

//==============================================================================
NeedlePathComponent::NeedlePathComponent()
    : loader (new lube::ImageLoader()), renderer (new lube::DrawableRenderer()),
      rectangle (new SizeRectangle (&getNeedleRectangle)), rotator (new lube::ImageRotator())
{
    renderer->drawable.setValue (needleDrawable());
    renderer->size.setValue ({ 100, 100 });
    rectangle->size.connectTo (renderer->size, true);
    renderer->area.connectTo (rectangle->area, true);
    rotator->image.connectTo (renderer->image, true);
    image.connectTo (rotator->output, true);
}

NeedlePathComponent::~NeedlePathComponent()
{
    image.disconnect();
    rotator->image.disconnect();
    rotator->angle.disconnect();
    rotator->steps.disconnect();
    renderer->area.disconnect();
    rectangle->size.disconnect();
    renderer->size.disconnect();
}

//==============================================================================
NeedleFillComponent::NeedleFillComponent()
    : loader (new lube::ImageLoader()), diameter (new NeedleFillSize()), resizer (new lube::ImageResizer()),
      masker (new lube::ImageMasker()), blender (new lube::ImageMaskBlender())
{
    fill.setValue (0.0f);
    size.setValue ({ 100, 100 });
    diameter->fill.connectTo (fill, true);
    diameter->size.connectTo (size, true);

    resizer->image.connectTo (loader->image, true);
    resizer->size.connectTo (diameter->diameter, true);
    masker->mask.connectTo (resizer->output, true);
    blender->mask.connectTo (masker->output, true);
    image.connectTo (blender->output, true);
}

NeedleFillComponent::~NeedleFillComponent()
{
    image.disconnect();
    blender->colour.disconnect();
    blender->mask.disconnect();
    masker->mask.disconnect();
    masker->image.disconnect();
    resizer->size.disconnect();
    resizer->image.disconnect();
    diameter->size.disconnect();
    diameter->fill.disconnect();
}

//==============================================================================
NeedleComponent::NeedleComponent()
{
    setInterceptsMouseClicks (false, false);

    // The lit part is cut from the turned needle, by a disk within the needle's view.
    fill.getMasker().image.connectTo (path.getRotator().output, true);
    fill.size.connectTo (path.getRenderer().size, true);

    addChildAt (&path, -1);
    addChildAt (&fill, -1);
    input.setValue (0); // both shown
}

NeedleComponent::~NeedleComponent()
{
    removeAllChildren();
}

//==============================================================================
SingleDeckAnimationComponent::SingleDeckAnimationComponent() : needle (new NeedleComponent())
{
    juce::Component::setName ("SingleDeckAnimationComponent");
    setInterceptsMouseClicks (false, false);

    size.setValue ({ 100, 100 });
    artwork.setValue ({});
    angle.setValue (0.0f);
    needleFill.setValue (0.0f);
    blinking.setValue (false);
    colour.setValue (juce::Colour (240, 200, 48));

    // The artwork, fitted to the view; blinker 1 flashes in its shape.
    auto& artworkResizer = artworkView.getResizer();
    artworkResizer.size.connectTo (size, true);
    artworkView.artwork.connectTo (artwork, true);
    blinkers[0].addAndMakeVisible (artworkView);
    blinkers[0].getResizer().image.connectTo (artworkResizer.output, true);
    blinkers[0].getResizer().size.connectTo (artworkResizer.size, true);
    blinkers[0].getLfo().period.setValue (blinkPeriodMs);
    blinkers[0].blinking.connectTo (blinking, true);
    blinkers[0].getBlender().colour.connectTo (colour, true);

    // The static disk: the fitted artwork cut by the disk mask, under the shine.
    staticDisk.size.connectTo (artworkResizer.size, true);
    staticDisk.getArtworkResizer().image.connectTo (artworkResizer.output, true);

    // The rotating disk turns the cut artwork, not the shine.
    auto& rotator = rotatingDisk.getRotator();
    rotator.image.connectTo (staticDisk.getMasker().output, true);
    rotator.angle.connectTo (angle, true);
    rotatingDisk.getOverlay().size().connectTo (staticDisk.size, true);

    // Blinkers 2 and 3 flash in the disk's shape, with blinker 1.
    for (size_t i = 1; i < blinkers.size(); ++i)
    {
        auto& blinker = blinkers[i];
        auto& leader = blinkers[i - 1];
        blinker.blinking.connectTo (leader.blinking, true);
        blinker.getResizer().size.connectTo (leader.getResizer().size, true);
        blinker.getLfo().period.connectTo (leader.getLfo().period, true);
        blinker.getBlender().colour.connectTo (leader.getBlender().colour, true);

        if (i == 1)
            blinker.getResizer().image.connectTo (staticDisk.getMaskResizer().output, true);
        else
            blinker.getResizer().image.connectTo (leader.getResizer().image, true);
    }
    blinkers[1].addAndMakeVisible (staticDisk);
    blinkers[2].addAndMakeVisible (rotatingDisk);

    // The needle: drawn at the view's size, turned with the disk in its steps, lit by a disk of
    // the view's mask in the blink colour.
    auto& path = needle->getPath();
    path.getRenderer().size.connectTo (staticDisk.size, true);
    path.getRotator().angle.connectTo (rotator.angle, true);
    path.getRotator().steps.connectTo (rotator.steps, true);
    auto& fill = needle->getFill();
    fill.fill.connectTo (needleFill, true);
    fill.getResizer().image.connectTo (staticDisk.getMaskResizer().output, true);
    fill.getBlender().colour.connectTo (blinkers[2].getBlender().colour, true);

    for (auto& blinker : blinkers)
        addChildAt (&blinker, -1);
    addChildAt (needle.get(), -1);

    // Every view but "fullArtwork" until an id arrives.
    input.setValue (AnimationViews::fullArtwork);
}

SingleDeckAnimationComponent::~SingleDeckAnimationComponent()
{
    removeAllChildren();
}

void SingleDeckAnimationComponent::resized()
{
    vice::ComponentStack::resized();

    if (! size.isConnected())
        size.setValue ({ juce::jmax (0, getWidth()), juce::jmax (0, getHeight()) });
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
            if (object->getImage().isValid())
            {
                artwork.setValue (object);
                return;
            }
    }

    if (dynamic_cast<CollectionRepositoryLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr)
        artwork.setValue (objectOf (getPlaceholderCover()));
}

} // namespace vmod
