#pragma once

#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "stuff/RowListener.h"
#include "tracks/Track.h"
#include "vmod/DeckAnimations.h"
#include "vmod/Player.h"
#include "vice/ComponentStack.h"
#include "lube/ComponentBlinker.h"
#include "lube/ImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace vmod
{

using ImageInput = pipes::Input<lube::ImagePort>;
using TrackPort = pipes::RefConnectionPort<core::Ref<tracks::Track>>;

/** The pictures the deck animation is made of, drawn once on first use and kept: a filled
    black disk on a transparent ground (600 x 600), the grooves and light of a record
    (90 x 90, partly transparent, the light fixed at the upper left), and the needle's drawing
    (a bar with a rounded lower end, white at 70 % opacity, outlined in black). Message thread. */
juce::Image getDiskMaskImage();
juce::Image getRecordShineImage();
const char* getNeedleSvg() noexcept;

/** A size's whole area, (0, 0, w, h), or the needle's rectangle in it: the rule is given at
    construction. Message thread. */
class SizeRectangle : public pipes::Filter
{
public:
    using Rule = juce::Rectangle<int> (*) (int width, int height);

    explicit SizeRectangle (Rule rule);
    juce::String getName() const override { return "SizeRectangle"; }

    static juce::Rectangle<int> wholeArea (int width, int height) noexcept { return { juce::jmax (0, width), juce::jmax (0, height) }; }

    pipes::Input<pipes::IntPairPort> size;
    pipes::Output<pipes::RectanglePort> area { *this };

protected:
    void process() override;

private:
    Rule rule;
};

/** The size of the disk that lights the needle: (c, c) for getNeedleFillDiameter of the size
    and the fill. Message thread. */
class NeedleFillSize : public pipes::Filter
{
public:
    NeedleFillSize();
    juce::String getName() const override { return "NeedleFillSize"; }

    pipes::Input<pipes::FloatPort> fill;
    pipes::Input<pipes::IntPairPort> size;
    pipes::Output<pipes::IntPairPort> diameter { *this };

protected:
    void process() override;
};

/** Lays the record's shine over a disk picture, so that the picture looks printed on a record.
    The shine is laid over the whole area of the size input (the view's), scaled once per size,
    and never turns: over a rotating disk the grooves and the light stay where they are. A
    plain holder of its filters. Message thread. */
class DiskOverlay
{
public:
    DiskOverlay();
    ~DiskOverlay();

    /** The disk picture, and the picture with the shine over it. */
    ImageInput& input() noexcept { return merger->firstImage; }
    pipes::Output<lube::ImagePort>& output() noexcept { return merger->output; }
    /** The area the disk and the shine are laid into: (0, 0, width, height). */
    pipes::Input<pipes::IntPairPort>& size() noexcept { return area->size; }

private:
    core::Ref<lube::ImageMerger> merger;
    core::Ref<lube::ImageResizer> shine;
    core::Ref<SizeRectangle> area;

    JUCE_DECLARE_NON_COPYABLE (DiskOverlay)
};

/** The artwork of a deck, scaled to fit the component, centred, through its resizer. The
    resizer's size follows the component's own size until something drives it (the deck
    animation's size input). Buffered to an image. Message thread. */
class FullArtworkComponent : public lube::ImageComponent
{
public:
    FullArtworkComponent();
    ~FullArtworkComponent() override;

    juce::String getName() const override { return "FullArtworkComponent"; }
    void resized() override;

    lube::ImageResizer& getResizer() noexcept { return *resizer; }

    /** The picture to show, any size. */
    ImageInput artwork;

private:
    core::Ref<lube::ImageResizer> resizer;

    JUCE_DECLARE_NON_COPYABLE (FullArtworkComponent)
};

/** The artwork cut to a record's disk (the disk mask at the view's size, centred on the
    resized artwork) with the record's shine over it. Message thread. */
class StaticDiskComponent : public lube::ImageComponent
{
public:
    StaticDiskComponent();
    ~StaticDiskComponent() override;

    juce::String getName() const override { return "StaticDiskComponent"; }

    pipes::Input<pipes::IntPairPort> size;

    lube::ImageResizer& getArtworkResizer() noexcept { return *artworkResizer; }
    lube::ImageResizer& getMaskResizer() noexcept { return *maskResizer; }
    /** The disk-shaped artwork without the shine: what the rotating disk turns. */
    lube::ImageMasker& getMasker() noexcept { return *masker; }
    DiskOverlay& getOverlay() noexcept { return overlay; }

private:
    core::Ref<lube::ImageResizer> artworkResizer, maskResizer;
    core::Ref<lube::ImageMasker> masker;
    DiskOverlay overlay;

    JUCE_DECLARE_NON_COPYABLE (StaticDiskComponent)
};

/** The disk-shaped artwork turned by the control record in 100 steps per turn (3.6 degrees),
    each step rendered once and kept, under a shine that does not turn. Message thread. */
class RotatingDiskComponent : public lube::ImageComponent
{
public:
    static constexpr int stepsPerTurn = 100;

    RotatingDiskComponent();
    ~RotatingDiskComponent() override;

    juce::String getName() const override { return "RotatingDiskComponent"; }

    lube::ImageRotator& getRotator() noexcept { return *rotator; }
    DiskOverlay& getOverlay() noexcept { return overlay; }

private:
    core::Ref<lube::ImageRotator> rotator;
    DiskOverlay overlay;

    JUCE_DECLARE_NON_COPYABLE (RotatingDiskComponent)
};

/** The needle's drawing rendered into its rectangle (getNeedleRectangle of the renderer's
    size) and turned about the view's centre by the rotator. The loader is not connected: the
    drawing is the built-in one. Message thread. */
class NeedlePathComponent : public lube::ImageComponent
{
public:
    NeedlePathComponent();
    ~NeedlePathComponent() override;

    juce::String getName() const override { return "NeedlePathComponent"; }

    lube::DrawableRenderer& getRenderer() noexcept { return *renderer; }
    lube::ImageRotator& getRotator() noexcept { return *rotator; }

private:
    core::Ref<lube::ImageLoader> loader;
    core::Ref<lube::DrawableRenderer> renderer;
    core::Ref<SizeRectangle> rectangle;
    core::Ref<lube::ImageRotator> rotator;

    JUCE_DECLARE_NON_COPYABLE (NeedlePathComponent)
};

/** The lit part of the turning needle: the part inside a centred disk whose diameter grows
    with the fill from 30 % of the view (0) to the whole view (1), painted in the blender's
    colour (the blink colour). The masker's image is the turned needle; the resizer's image is
    a disk (the animation gives it the resized disk mask in place of the idle loader's).
    Message thread. */
class NeedleFillComponent : public lube::ImageComponent
{
public:
    NeedleFillComponent();
    ~NeedleFillComponent() override;

    juce::String getName() const override { return "NeedleFillComponent"; }

    /** 0 to 1. */
    pipes::Input<pipes::FloatPort> fill;
    pipes::Input<pipes::IntPairPort> size;

    lube::ImageResizer& getResizer() noexcept { return *resizer; }
    lube::ImageMasker& getMasker() noexcept { return *masker; }
    lube::ImageMaskBlender& getBlender() noexcept { return *blender; }

private:
    core::Ref<lube::ImageLoader> loader;
    core::Ref<NeedleFillSize> diameter;
    core::Ref<lube::ImageResizer> resizer;
    core::Ref<lube::ImageMasker> masker;
    core::Ref<lube::ImageMaskBlender> blender;

    JUCE_DECLARE_NON_COPYABLE (NeedleFillComponent)
};

/** The marker that turns with the control record: its outline (the path) with its lit part
    (the fill) over it. Message thread. Reference counted (a filter): hold it in a core::Ref. */
class NeedleComponent : public vice::ComponentStack
{
public:
    NeedleComponent();
    ~NeedleComponent() override;

    NeedlePathComponent& getPath() noexcept { return path; }
    NeedleFillComponent& getFill() noexcept { return fill; }

private:
    NeedlePathComponent path;
    NeedleFillComponent fill;

    JUCE_DECLARE_NON_COPYABLE (NeedleComponent)
};

/** The layers of a deck animation, stacked; the animation id on the stack's input hides the
    layers whose bit is set. In child order: 0 the artwork (in blinker 1), 1 the static disk (in
    blinker 2), 2 the rotating disk (in blinker 3; no view shows it), then the needle, which
    becomes layer 4 once a phase meter display is handed over and takes layer 3. Every picture
    is worked out by the image filters of its layer from the artwork, the size, the angle and
    the needle fill. The three blinkers share one switch and colour and blink with a period of
    1000 ms, in the shape of the artwork (blinker 1) or of the disk (2 and 3). Message thread.
    Reference counted (a filter): hold it in a core::Ref or as an owned child. */
class SingleDeckAnimationComponent : public vice::ComponentStack
{
public:
    static constexpr int blinkPeriodMs = 1000;

    SingleDeckAnimationComponent();
    ~SingleDeckAnimationComponent() override;

    /** Makes the display layer 3, in front of the disks and behind the needle; a second display
        replaces the first, null removes it. Not owned: its owner also hands it to the audio
        side's meter feed, so it outlives this stack or leaves it when it goes. */
    void setPhaseMeterDisplay (juce::Component* display);
    juce::Component* getPhaseMeterDisplay() const noexcept { return phaseMeterDisplay.getComponent(); }

    /** The layer's component (its blinker for the first three); null past the last layer. */
    juce::Component* getLayer (int index) const noexcept { return getChildComponent (index); }
    FullArtworkComponent& getArtworkView() noexcept { return artworkView; }
    StaticDiskComponent& getStaticDisk() noexcept { return staticDisk; }
    RotatingDiskComponent& getRotatingDisk() noexcept { return rotatingDisk; }
    NeedleComponent& getNeedle() noexcept { return *needle; }
    lube::ComponentBlinker& getBlinker (int index) noexcept { return blinkers[(size_t) index]; }
    /** The last of the three blinkers: the one a browse indicator blinks with. */
    lube::ComponentBlinker& getLastBlinker() noexcept { return blinkers[2]; }

    /** The view's width and height, (100, 100) at first; the stack writes its own when it is
        laid out. */
    pipes::Input<pipes::IntPairPort> size;
    ImageInput artwork;
    /** Degrees, the disk's and the needle's. */
    pipes::Input<pipes::FloatPort> angle;
    /** 0 to 1: the lit part of the needle. */
    pipes::Input<pipes::FloatPort> needleFill;
    pipes::Input<pipes::BoolPort> blinking;
    pipes::Input<pipes::ColourPort> colour;

    void resized() override;

private:
    FullArtworkComponent artworkView;
    StaticDiskComponent staticDisk;
    RotatingDiskComponent rotatingDisk;
    std::array<lube::ComponentBlinker, 3> blinkers;
    core::Ref<NeedleComponent> needle;
    juce::Component::SafePointer<juce::Component> phaseMeterDisplay;

    JUCE_DECLARE_NON_COPYABLE (SingleDeckAnimationComponent)
};

/** What a deck shows while its timecode record browses the collection: a stack of records,
    with an arrow up or down while the record moves the selection (the direction input). It
    blinks with the switch and colour of the animation's last blinker (followBlinker). The up and
    down icons take the size of the view (iconSize), the idle icon keeps 100 x 100. Message
    thread. Not copyable. */
class BrowsingDeckComponent : public lube::ComponentBlinker
{
public:
    enum class Icon { idle, up, down };

    BrowsingDeckComponent();
    ~BrowsingDeckComponent() override;

    /** Blinks when and in the colour the given blinker does, with its period. */
    void followBlinker (lube::ComponentBlinker& leader);

    /** The 90 x 90 pictures of the three states, drawn once and kept. */
    static juce::Image getIcon (Icon which);

    lube::ImageComponent& getPicture() noexcept { return picture; }
    BrowsingDeckImageSwitcher& getSwitcher() noexcept { return *switcher; }

    /** Shorthands to the switcher's direction and the up and down icons' size. */
    pipes::Input<pipes::FloatPort>& direction() noexcept { return switcher->direction; }
    pipes::Input<pipes::IntPairPort>& iconSize() noexcept { return upIcon->size; }

private:
    lube::ImageComponent picture;
    core::Ref<BrowsingDeckImageSwitcher> switcher;
    core::Ref<lube::ImageResizer> idleIcon, upIcon, downIcon;

    JUCE_DECLARE_NON_COPYABLE (BrowsingDeckComponent)
};

/** The animation of a timecode-controlled deck: the loaded track's artwork, or a record's
    label, turned by the control record, in one of six views (the layers of a
    SingleDeckAnimationComponent), and, while the record browses the collection, the browse
    indicator in its place. A click steps through the views. Message thread. Not copyable. */
class DeckComponent : public juce::Component, private pipes::ConnectionPortBaseListener
{
public:
    /** The views' ids by name (AnimationViews): an unknown name is id 0, an unknown id the
        empty name. */
    static int getViewId (const juce::String& viewName);
    static juce::String getViewName (int viewId);

    DeckComponent();
    ~DeckComponent() override;

    /** The phase meter the "Phased" views show; not owned, null for none. */
    void setPhaseMeterDisplay (juce::Component* display) { animation->setPhaseMeterDisplay (display); }
    juce::Component* getPhaseMeterDisplay() const noexcept { return animation->getPhaseMeterDisplay(); }

    SingleDeckAnimationComponent& getAnimation() noexcept { return *animation; }
    BrowsingDeckComponent& getBrowseIndicator() noexcept { return browsing; }

    void resized() override;
    /** The left button steps to the next view, the right one to the previous; a needle view
        is offered only while external control is on and the timecode signal runs. */
    void mouseDown (const juce::MouseEvent& event) override;

    // Ports, in declaration order.
    ImageInput artwork;
    pipes::Input<pipes::ColourPort> colour;
    /** The view shown, an id of AnimationViews ("fullArtwork" at first); the view writes it
        when the user picks another. */
    pipes::IntPort viewId;
    pipes::Input<pipes::BoolPort> externalControl;
    /** Degrees. */
    pipes::Input<pipes::FloatPort> rotation;
    /** The share of the record still ahead, 1 to 0: the needle's lit part. */
    pipes::Input<pipes::FloatPort> secondFloat;
    pipes::Input<pipes::BoolPort> firstFlag;
    pipes::Input<pipes::FloatPort> thirdFloat;
    /** The end warning: the animation and the browse indicator blink while it is set. */
    pipes::Input<pipes::BoolPort> secondFlag;
    /** Non-zero while the timecode signal drives the deck. */
    pipes::Input<pipes::IntPort> runState;
    /** True while the record browses the collection: the indicator replaces the animation. */
    pipes::Input<pipes::BoolPort> browse;
    /** The browsing direction: 0 idle, above 0 up, below 0 down. */
    pipes::Input<pipes::FloatPort> browseDirection;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    std::array<pipes::ConnectionPortBase*, 7> listenedPorts();
    void publishViewId();

    core::Ref<DeckAnimationIds> ids;
    core::Ref<SingleDeckAnimationComponent> animation;
    BrowsingDeckComponent browsing;

    JUCE_DECLARE_NON_COPYABLE (DeckComponent)
};

/** Follows a collection-side player and puts its current track on its output, on every load
    and unload. Message thread. Not copyable. */
class PlayerTrackListener : private pipes::ConnectionPortBaseListener, private PlayerListener
{
public:
    PlayerTrackListener();
    ~PlayerTrackListener() override;

    PlayerPort player;
    TrackPort track;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void trackLoaded (Player*, PlayerController*, tracks::Track*) override { publishTrack(); }
    void trackUnloaded (Player*, PlayerController*, tracks::Track*) override { publishTrack(); }
    void publishTrack();

    core::Ref<Player> followed;

    JUCE_DECLARE_NON_COPYABLE (PlayerTrackListener)
};

/** Follows a track and puts its artwork on its output, again whenever the track's artwork
    (property 27) or artwork status (28) changes. Without a track or an artwork it shows the
    collection look's placeholder cover while the program's default look is the collection's;
    under another look the picture stays as it was. Message thread. Not copyable. */
class TrackArtworkListener : private pipes::ConnectionPortBaseListener, private stuff::RowListener
{
public:
    TrackArtworkListener();
    ~TrackArtworkListener() override;

    pipes::Input<TrackPort> track;
    /** The track's artwork object itself, or a new object over the placeholder cover. */
    lube::ImagePort artwork;

    /** How many times the picture was worked out. */
    int getRefreshCount() const noexcept { return refreshes; }

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;
    void refresh();

    core::Ref<tracks::Track> followed;
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE (TrackArtworkListener)
};

} // namespace vmod
