#pragma once

#include "core/Dictionary.h"
#include "core/Ref.h"
#include "pipes/Filter.h"
#include "pipes/Input.h"
#include "pipes/Output.h"
#include "pipes/Ports.h"
#include "pipes/TriggerPort.h"
#include "lube/ImagePipeline.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace vmod
{

/** The six views of a deck animation by name and id. An id is a hide mask over the animation's
    five layers (artwork, static disk, rotating disk, phase meter, needle): bit i set hides
    layer i. One instance, made on first use and deleted at shutdown. Message thread for the
    look-ups; the instance is made under a lock of its own. */
class AnimationViews : public juce::DeletedAtShutdown
{
public:
    static constexpr int fullArtwork = 30, fullArtworkNeedled = 14, fullArtworkNeedledPhased = 6,
                         staticDisk = 29, staticDiskNeedled = 13, staticDiskNeedlePhased = 5;

    /** The instance, made on first use; null while it is being made and after shutdown. */
    static AnimationViews* getInstance();

    ~AnimationViews() override;

    /** 0 for a name that is not one of the six. */
    unsigned long getId (const juce::String& name) const;
    /** Empty for an id that is not one of the six. */
    juce::String getName (unsigned long id) const;

    /** Whether the view of the id shows the layer (0 artwork .. 4 needle). */
    static bool showsLayer (unsigned long id, int layer) noexcept { return ((id >> layer) & 1u) == 0; }

private:
    AnimationViews();

    struct Entry : public core::RefCounted
    {
        Entry (const juce::String& n, unsigned long i) : name (n), id (i) {}
        juce::String name;
        unsigned long id;
    };

    core::Dictionary<Entry, juce::String> views;

    JUCE_DECLARE_NON_COPYABLE (AnimationViews)
};

/** Steps the animation id of a deck on clicks (next, previous) and takes the needle views away
    while the needle cannot turn: the needle is allowed while external control is on and the
    timecode signal drives the deck. An id written into the output from outside becomes the
    current id. Message thread. */
class DeckAnimationIds : public pipes::Filter
{
public:
    DeckAnimationIds();
    ~DeckAnimationIds() override;

    juce::String getName() const override { return "DeckAnimationIds"; }

    void portChanged (pipes::ConnectionPortBase* port) override;

    /** The id after the current one, for a click forward or backward. */
    static int getNextId (int current, bool needleAllowed) noexcept;
    static int getPreviousId (int current, bool needleAllowed) noexcept;

    int getCurrentId() const noexcept { return currentId; }

    pipes::Input<pipes::BoolPort> signal;
    pipes::Input<pipes::BoolPort> externalControl;
    pipes::Input<pipes::TriggerPort> previous;
    pipes::Input<pipes::TriggerPort> next;
    pipes::Output<pipes::IntPort> id { *this };

protected:
    void process() override;

private:
    enum class Change { none, signal, externalControl, previous, next };

    Change lastChanged = Change::none;
    int currentId = AnimationViews::fullArtwork;
};

/** The picture of the browse indicator: the idle icon for a direction of 0, the up icon for a
    positive direction, the down icon for a negative one. Message thread. */
class BrowsingDeckImageSwitcher : public pipes::Filter
{
public:
    BrowsingDeckImageSwitcher();
    juce::String getName() const override { return "BrowsingDeckImageSwitcher"; }

    pipes::Input<lube::ImagePort> idle;
    pipes::Input<lube::ImagePort> up;
    pipes::Input<lube::ImagePort> down;
    pipes::Input<pipes::FloatPort> direction;
    pipes::Output<lube::ImagePort> image { *this };

protected:
    void process() override;
};

/** The hide mask of a deck view's stack (animation, browse indicator): browsing hides the
    animation (1), otherwise the indicator is hidden (2). */
constexpr int getBrowseHideMask (bool browsing) noexcept { return browsing ? 1 : 2; }

/** The needle of a view of w x h pixels: an odd width of about 7 % of the view, centred, from
    the top edge down to 30 % of the height above the centre. Empty for an empty size. */
juce::Rectangle<int> getNeedleRectangle (int width, int height) noexcept;

/** The diameter of the lit part of the needle for a fill from 0 (30 % of the view) to 1 (the
    whole view). */
int getNeedleFillDiameter (int width, int height, float fill) noexcept;

} // namespace vmod
