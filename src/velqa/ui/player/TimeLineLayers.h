#pragma once

#include "velqa/engine/player/Loop.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/ui/player/TimeLine.h"
#include "velqa/ui/player/WaveformSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

namespace velqa
{

class MediaSource;

/** A player listener that answers every notification it does not care for with nothing: the
    base of the time-line layers that follow a deck. */
template <class Base = PlayerListener>
class QuietPlayerListener : public Base
{
public:
    void trackChanged (Player*) override {}
    void positionChanged (Player*, double) override {}
    void directionChanged (Player* player, bool forward) override
    {
        if constexpr (! std::is_same_v<Base, PlayerListener>)
            Base::directionChanged (player, forward);
    }
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void activeLoopChanged (Player*, Loop) override {}
    void bpmChanged (Player*, double) override {}
};

//==============================================================================
/** A stack of layers drawn as one: the composition hands every layer the view's range and
    scale, draws them in the order they were added (the first at the bottom) and passes their
    change notifications on. With caching on it keeps the drawn stack in a few image tiles, so
    that a scrolling view blits images instead of drawing every layer on every frame; a layer's
    change re-renders only the tiles it overlaps, and an empty-range change drops them all.
    Tiles are made only when a paint needs one, and their images are reused once made.

    Layers are not owned; owners remove every layer before either side goes. Message thread
    only. Not copyable. */
class ComposedTimeLine : public TimeLine,
                         public TimeLineListener
{
public:
    struct Tile
    {
        juce::Image image;
        core::Segment range;
    };

    ComposedTimeLine();
    ~ComposedTimeLine() override;

    void addLayer (TimeLine* layer);
    void removeLayer (TimeLine* layer);
    int getNumLayers() const noexcept { return static_cast<int> (layers.size()); }

    /** Drops every tile; maxTiles (at least 2) tiles cover one view. */
    void setCaching (bool enabled, int maxTiles = 2);
    /** An opaque colour makes tiles opaque images on that colour, which a view copies instead
        of blending (its owner draws on that background anyway); transparent black, the
        default, keeps them transparent. Drops every tile when it changes.

        With layersLaidOver the layers are drawn as on a transparent tile, and that picture is
        then laid over the colour once per tile render: the tile holds exactly what a
        transparent tile blended over a band of that colour shows, and a frame copies it
        instead of blending it. Without it the layers draw straight onto the colour. */
    void setTileBackground (juce::Colour colour, bool layersLaidOver = false);
    bool isCaching() const noexcept { return cachingEnabled; }
    const std::deque<std::unique_ptr<Tile>>& getTiles() const noexcept { return tiles; }
    /** How many tile renders (each drawing every layer) were made so far. */
    int getNumTileRenders() const noexcept { return tileRenders; }

    void timeLineChanged (TimeLine* layer, core::Segment range) override;

protected:
    void visibleRangeChanged (core::Segment range) override;
    void timeScaleChanged (double scale) override;
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    Tile* findTile (double time) const;
    Tile* obtainTile (core::Segment key, juce::Rectangle<int> tileArea);
    std::unique_ptr<Tile> renderTile (core::Segment range, juce::Rectangle<int> tileArea);
    void renderInto (Tile& tile, juce::Rectangle<int> tileArea);
    void dropTiles();

    bool cachingEnabled = false;
    int maxTiles = 2;
    juce::Colour tileBackground;
    bool laidOver = false;
    juce::Image layersPicture;
    std::deque<std::unique_ptr<Tile>> tiles;
    std::vector<juce::Image> spareImages;
    std::vector<TimeLine*> layers;
    int tileRenders = 0;

    JUCE_DECLARE_NON_COPYABLE (ComposedTimeLine)
};

/** A layer with a colour its owner may change (a waveform greyed outside a span, say). */
class ColouredTimeLine : public TimeLine
{
public:
    virtual void setColour (juce::Colour newColour) { colour = newColour; }
    juce::Colour getColour() const noexcept { return colour; }

private:
    juce::Colour colour;
};

//==============================================================================
/** One loop region with its edges: a tinted block (or, with "Loop Display" at "Triangle", a
    wedge pointing in the direction of play) between the in and out points, and each set end as
    a line with a flag at the bottom, in the loop colour of its locator. An engaged loop is drawn
    stronger than a released one. Message thread. */
class LoopMarker : public TimeLine,
                   public WaveformSettingsListener
{
public:
    LoopMarker();

    void setLoop (const Loop& newLoop);
    const Loop& getLoop() const noexcept { return loop; }
    void setOpacity (float newOpacity);
    void setColour (juce::Colour newColour) { colour = newColour; }
    juce::Colour getColour() const noexcept { return colour; }
    void setColourIndex (int index) { colourIndex = index; }
    int getColourIndex() const noexcept { return colourIndex; }

    /** The edges' colour: the locator colour of the index in "Multicolor", else orange. */
    juce::Colour getEdgeColour() const;
    static bool isTriangleStyle();

    void settingChanged (settings::SettingsManager*, int key) override;
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    void paintEdge (juce::Graphics& g, juce::Rectangle<int> area, int x, float alpha) const;

    Loop loop;
    float opacity = 1.0f;
    juce::Colour colour { juce::Colours::white };
    int colourIndex = -1;
};

/** Follows a deck's active loop: a copy of it, anchored at its out point while the deck plays
    backwards, and told through activeLoopChanged whenever it changes. */
class ActiveLoopListener : public QuietPlayerListener<>
{
public:
    using QuietPlayerListener<>::activeLoopChanged;

    void directionChanged (Player*, bool forward) override;
    void activeLoopChanged (Player*, Loop newLoop) override;
    void loopActivated (Player* player) override;
    void loopDeactivated (Player* player) override;

    virtual void activeLoopChanged (const Loop& newLoop) = 0;

    const Loop& getActiveLoop() const noexcept { return loop; }

private:
    void takeDeckLoop (Player* player);

    Loop loop;
    bool reversed = false;
};

/** The layer of a deck's active loop. */
class ActiveLoopMarker : public ActiveLoopListener,
                         public TimeLine,
                         public TimeLineListener
{
public:
    ActiveLoopMarker();
    ~ActiveLoopMarker() override;

    using ActiveLoopListener::activeLoopChanged;
    void activeLoopChanged (const Loop& newLoop) override;
    void timeLineChanged (TimeLine*, core::Segment range) override;

    void setLoopColour (juce::Colour colour);
    void setColourIndex (int index);
    LoopMarker& getMarker() noexcept { return marker; }

protected:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    LoopMarker marker;
};

/** A player listener told of the deck's media whenever a track is loaded or unloaded. */
class ActiveMediaListener : public QuietPlayerListener<>
{
public:
    void trackChanged (Player* player) override;
    virtual void setMediaSource (MediaSource* source) = 0;
};

/** The lead-in before the track's start and the lead-out after its end, each a grey wedge
    pointing away from the track, drawn when at least a second long. Message thread. */
class LeadInOutMarker : public TimeLine,
                        public ActiveMediaListener
{
public:
    void setMediaSource (MediaSource* source) override;
    void leadInOutChanged (Player* player, double leadInMs, double leadOutMs) override;

    /** The lead lengths in ms; the deck's when listening to one. */
    void setLeads (double leadInMs, double leadOutMs);
    void setMediaLength (double ms) noexcept
    {
        mediaLength = ms;
        hasMedia = true;
    }

protected:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    void paintRegion (juce::Graphics& g, juce::Rectangle<int> area, core::Segment visible, core::Segment region, bool leadIn) const;

    double mediaLength = 0.0;
    bool hasMedia = false;
    double leadIn = 0.0, leadOut = 0.0;
};

//==============================================================================
/** One cue point (index 0, a triangle on the bottom edge) or locator (1 to 8, a line with a
    numbered box at the top), drawn while set, in the cue or loop colour of its index. Compact
    markers are the overview's. Message thread. */
class CueMarker : public TimeLine
{
public:
    CueMarker (int index, bool compact);

    /** Notifies on a change of the flag, the time (beyond the tolerance) or the colour. */
    void update (double timeMs, bool isLoop, bool isSet);
    /** Takes the colour again ("Locator Colors" changed); notifies when it changed. */
    void refreshColour();
    void setLabelLeft (bool left);

    int getIndex() const noexcept { return index; }
    juce::Colour getColour() const noexcept { return colour; }
    bool isSet() const noexcept { return set; }
    double getTime() const noexcept { return time; }
    bool isLabelLeft() const noexcept { return labelLeft; }
    /** The marker's size: 17 (compact 13) for the cue point, 14 (11) for a locator. */
    int getSize() const noexcept;

    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    juce::Colour colourFor (bool loop) const;

    const int index;
    juce::Colour colour;
    bool set = false;
    bool labelLeft = false;
    double time = 0.0;
    const bool compact;
    bool isLoop = false;
};

/** A cue marker fed from a deck's cue point (index 0) or locator (1 to 8). */
class CueMarkerTimeLine : public QuietPlayerListener<CueListener>,
                          public TimeLine,
                          public TimeLineListener
{
public:
    CueMarkerTimeLine (int index, bool compact);
    ~CueMarkerTimeLine() override;

    void cueLoopChanged (Player* player, int locator, tracks::CueLoop cueLoop, bool exists) override;
    void cueMarkerChanged (double positionMs, bool reversed, bool valid) override;
    void locatorMarkerChanged (double positionMs, int locator, bool set, bool reversed, bool exists) override;
    void timeLineChanged (TimeLine*, core::Segment range) override;

    CueMarker& getMarker() noexcept { return marker; }
    int getIndex() const noexcept { return index; }

protected:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    CueMarker marker;
    const int index;
    std::vector<bool> loops;
};

/** Darkens everything outside a span (the part still to play, or the loop). It tells its
    listeners only when an end moved by half a pixel or more since the last paint. */
class ActiveRangeTimeLine : public TimeLine
{
public:
    void setRange (core::Segment newRange);
    core::Segment getRange() const noexcept { return range; }

protected:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    core::Segment range { 10000.0, 90000.0 };
    core::Segment paintedRange;
};

} // namespace velqa
