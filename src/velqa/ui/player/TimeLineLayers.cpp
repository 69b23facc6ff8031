#include "velqa/ui/player/TimeLineLayers.h"

#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/TimeLinePlayer.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/ImageBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velqa
{

namespace
{
bool overlaps (core::Segment a, core::Segment b) noexcept
{
    return std::min (a.getEnd(), b.getEnd()) - std::max (a.start, b.start) >= 0.0;
}

void clearImage (juce::Image& image)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < data.height; ++y)
        std::memset (data.getLinePointer (y), 0, (size_t) data.width * (size_t) data.pixelStride);
}
} // namespace

//==============================================================================
ComposedTimeLine::ComposedTimeLine() = default;

ComposedTimeLine::~ComposedTimeLine()
{
    for (auto* layer : layers)
        layer->removeListener (this);
}

void ComposedTimeLine::addLayer (TimeLine* layer)
{
    if (layer == nullptr)
        return;

    layers.push_back (layer);
    layer->addListener (this);
}

void ComposedTimeLine::removeLayer (TimeLine* layer)
{
    const auto found = std::find (layers.begin(), layers.end(), layer);

    if (found == layers.end())
        return;

    layers.erase (found);
    layer->removeListener (this);
}

void ComposedTimeLine::dropTiles()
{
    for (auto& tile : tiles)
        if (tile->image.isValid())
            spareImages.push_back (std::move (tile->image));

    tiles.clear();

    // A few spare images are enough to render the next tiles without allocating.
    while (spareImages.size() > (size_t) std::max (2, maxTiles))
        spareImages.erase (spareImages.begin());
}

void ComposedTimeLine::setCaching (bool enabled, int tileCount)
{
    dropTiles();
    cachingEnabled = enabled;
    maxTiles = std::max (2, tileCount);
}

void ComposedTimeLine::setTileBackground (juce::Colour colour, bool layersLaidOver)
{
    if (colour == tileBackground && layersLaidOver == laidOver)
        return;

    dropTiles();
    spareImages.clear();
    layersPicture = {};
    tileBackground = colour;
    laidOver = layersLaidOver;
}

void ComposedTimeLine::visibleRangeChanged (core::Segment range)
{
    for (auto* layer : layers)
        layer->setVisibleRange (range);
}

void ComposedTimeLine::timeScaleChanged (double scale)
{
    for (auto* layer : layers)
        layer->setTimeScale (scale);
}

void ComposedTimeLine::timeLineChanged (TimeLine*, core::Segment range)
{
    if (cachingEnabled)
    {
        if (std::abs (range.length) <= timeTolerance)
        {
            dropTiles();
        }
        else
        {
            for (auto& tile : tiles)
                if (tile->image.isValid() && overlaps (tile->range, range))
                    renderInto (*tile, { 0, 0, tile->image.getWidth(), tile->image.getHeight() });
        }
    }

    notifyRangeChanged (range);
}

void ComposedTimeLine::renderInto (Tile& tile, juce::Rectangle<int> tileArea)
{
    ++tileRenders;

    if (laidOver && tileBackground.isOpaque())
    {
        // The layers on a transparent picture of the tile's size, then that picture over the
        // colour with the very blend a frame would have made of a transparent tile.
        if (layersPicture.getWidth() != tile.image.getWidth() || layersPicture.getHeight() != tile.image.getHeight())
            layersPicture = juce::Image (juce::Image::ARGB, tile.image.getWidth(), tile.image.getHeight(), false,
                                         juce::SoftwareImageType());

        clearImage (layersPicture);

        {
            juce::Graphics layersGraphics (layersPicture);

            for (auto* layer : layers)
                layer->paintIfVisible (layersGraphics, tileArea, tile.range.start, tile.range.length);
        }

        juce::Graphics g (tile.image);
        g.fillAll (tileBackground);
        blitImageAt (g, layersPicture, 0, 0, BlitSource::mixed);
        return;
    }

    juce::Graphics g (tile.image);

    if (tileBackground.isOpaque())
        g.fillAll (tileBackground);
    else
        clearImage (tile.image);

    for (auto* layer : layers)
        layer->paintIfVisible (g, tileArea, tile.range.start, tile.range.length);
}

std::unique_ptr<ComposedTimeLine::Tile> ComposedTimeLine::renderTile (core::Segment range, juce::Rectangle<int> tileArea)
{
    auto tile = std::make_unique<Tile>();
    tile->range = range;

    const auto spare = std::find_if (spareImages.begin(), spareImages.end(), [&] (const juce::Image& image) {
        return image.getWidth() == tileArea.getWidth() && image.getHeight() == tileArea.getHeight();
    });

    if (spare != spareImages.end())
    {
        tile->image = std::move (*spare);
        spareImages.erase (spare);
    }
    else
    {
        // ARGB even on an opaque background: a window's back buffer is ARGB, and an opaque ARGB
        // tile goes onto it as a plain row copy where an RGB one is converted pixel by pixel.
        tile->image = juce::Image (juce::Image::ARGB, tileArea.getWidth(), tileArea.getHeight(), false, juce::SoftwareImageType());
    }

    renderInto (*tile, { 0, 0, tileArea.getWidth(), tileArea.getHeight() });
    return tile;
}

ComposedTimeLine::Tile* ComposedTimeLine::findTile (double time) const
{
    for (const auto& tile : tiles)
        if (tile->image.isValid() && tile->range.contains (time))
            return tile.get();

    return nullptr;
}

ComposedTimeLine::Tile* ComposedTimeLine::obtainTile (core::Segment key, juce::Rectangle<int> tileArea)
{
    double previous = -100000.0;

    for (const auto& tile : tiles)
    {
        if (tile->range.start < previous)
        {
            dropTiles();
            break;
        }

        previous = tile->range.start;
    }

    if (! tiles.empty() && key.start < tiles.front()->range.start)
    {
        const auto first = tiles.front()->range;
        std::unique_ptr<Tile> tile;

        // Scrolling back by less than a tile: the new tile ends just before the first one, so
        // that the two join.
        if (first.contains (key.start + key.length))
        {
            tile = renderTile ({ first.start - 0.001 - key.length, key.length }, tileArea);
        }
        else
        {
            tile = renderTile (key, tileArea);
            dropTiles();
        }

        tiles.push_front (std::move (tile));

        if ((int) tiles.size() > maxTiles)
        {
            spareImages.push_back (std::move (tiles.back()->image));
            tiles.pop_back();
        }

        return tiles.front().get();
    }

    tiles.push_back (renderTile (key, tileArea));

    if ((int) tiles.size() > maxTiles)
    {
        spareImages.push_back (std::move (tiles.front()->image));
        tiles.pop_front();
    }

    return tiles.back().get();
}

void ComposedTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (! cachingEnabled)
    {
        for (auto* layer : layers)
            layer->paintIfVisible (g, area, start, length);
        return;
    }

    if (length <= 0.0 || area.isEmpty())
        return;

    const int n = maxTiles;
    const int tileWidth = roundHalfEven ((double) ((float) area.getWidth() / (float) (n - 1)));
    const double tileLength = roundHalfEven (length / (n - 1));
    const auto tileArea = area.withWidth (tileWidth);
    core::Segment key { start, tileLength };

    auto* tile = findTile (key.start);

    if (tile == nullptr)
        tile = obtainTile (key, tileArea);

    auto x = area.getX() + (int) std::trunc ((area.getWidth() / length) * (tile->range.start - start));

    for (int i = 0; i < n; ++i)
    {
        blitImageAt (g, tile->image, x, area.getY(), tileBackground.isOpaque() ? BlitSource::opaque : BlitSource::mixed);
        x += tile->image.getWidth();

        if (x >= area.getRight() || i == n - 1)
            break;

        key.start = tile->range.start + tile->range.length + 0.001;
        auto* next = findTile (key.start);
        tile = next != nullptr ? next : obtainTile (key, tileArea);
    }
}

//==============================================================================
LoopMarker::LoopMarker()
{
    startFollowingSettings();
    notifyRangeChanged ({});
}

bool LoopMarker::isTriangleStyle()
{
    return readWaveformSetting (waveformSettings::loopDisplayKey, 0) == 1;
}

juce::Colour LoopMarker::getEdgeColour() const
{
    return getCueMarkerColour (colourIndex);
}

void LoopMarker::settingChanged (settings::SettingsManager*, int key)
{
    if (key == waveformSettings::loopDisplayKey)
        notifyRangeChanged ({});
}

void LoopMarker::setLoop (const Loop& newLoop)
{
    if (newLoop == loop)
        return;

    loop = newLoop;
    notifyRangeChanged ({});
}

void LoopMarker::setOpacity (float newOpacity)
{
    opacity = newOpacity;
    notifyRangeChanged ({});
}

void LoopMarker::paintEdge (juce::Graphics& g, juce::Rectangle<int> area, int x, float alpha) const
{
    const auto top = (float) area.getY();
    const auto bottom = (float) area.getBottom();
    const auto edge = getEdgeColour().withAlpha (alpha);
    const auto black = juce::Colours::black.withAlpha (alpha);

    g.setColour (black);
    g.drawVerticalLine (x - 1, top, bottom);
    g.drawVerticalLine (x + 1, top, bottom);
    g.setColour (edge);
    g.drawVerticalLine (x, top, bottom);

    juce::Path flag;
    flag.addTriangle ((float) x - 6.0f, bottom, (float) x + 0.5f, bottom - 10.0f, (float) x + 7.0f, bottom);
    g.setColour (edge);
    g.fillPath (flag);
    g.setColour (black);
    g.strokePath (flag, juce::PathStrokeType (1.0f));
}

void LoopMarker::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (length <= 0.0)
        return;

    const bool active = loop.isActive();
    const bool anchoredAtOut = loop.isAnchoredAtOut();
    const bool defined = loop.isDefined();
    const double rS = defined ? loop.getStart() : 0.0;
    const double rL = defined ? loop.getLength() : 0.0;
    const double low = start - 0.00001, high = start + length + 0.00001;
    const auto inWindow = [low, high] (double t) { return t >= low && t <= high; };
    const bool startSet = anchoredAtOut ? loop.isOutSet() : loop.isInSet();
    const bool endSet = anchoredAtOut ? loop.isInSet() : loop.isOutSet();
    double single = 0.0;

    if (defined)
    {
        if (! overlaps ({ rS, rL }, { start, length }))
            return;
    }
    else
    {
        single = anchoredAtOut ? loop.getOut() : loop.getIn();

        if (! startSet || ! inWindow (single))
            return;
    }

    const bool lowEdgeHidden = defined && (! startSet || ! inWindow (rS));
    const bool highEdgeHidden = ! defined || ! endSet || ! inWindow (rS + rL);

    const core::Segment visible { start, length };
    const core::IntSegment span { area.getX(), area.getWidth() };
    const int xLow = visible.mapToInt (span, defined ? rS : single);
    const int xHigh = highEdgeHidden ? xLow : visible.mapToInt (span, rS + rL) - 1;

    const float edgeAlpha = (active ? 1.0f : 0.6f) * opacity;
    const float fillAlpha = (active ? 0.2f : 0.1f) * opacity;

    if (defined)
    {
        const double inTime = anchoredAtOut ? rS + rL : rS;
        const double outTime = anchoredAtOut ? rS : rS + rL;
        const float xIn = visible.mapToFloat (span, inTime);
        const float xOut = visible.mapToFloat (span, outTime);
        g.setColour (colour.withAlpha (fillAlpha));

        if (! isTriangleStyle())
        {
            const float left = std::min (xIn, xOut);
            g.fillRect (juce::Rectangle<float> (left, (float) area.getY(), std::abs (xOut - xIn), (float) area.getHeight()));
        }
        else
        {
            // The wedge clipped to the area: cut at an edge that lies off screen.
            const auto top = (float) area.getY();
            const auto bottom = (float) area.getBottom();
            juce::Path wedge;
            wedge.addTriangle (xIn, top, xIn, bottom, xOut, top + area.getHeight() / 2.0f);
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (area);
            g.fillPath (wedge);
        }
    }

    if (! lowEdgeHidden)
        paintEdge (g, area, xLow, edgeAlpha);

    if (std::abs (rL) > timeTolerance && ! highEdgeHidden)
        paintEdge (g, area, xHigh, edgeAlpha);
}

//==============================================================================
void ActiveLoopListener::directionChanged (Player*, bool forward)
{
    if (reversed == ! forward)
        return;

    reversed = ! forward;
    loop.setAnchoredAtOut (reversed);
    activeLoopChanged (loop);
}

void ActiveLoopListener::activeLoopChanged (Player*, Loop newLoop)
{
    if (newLoop == loop)
        return;

    loop = newLoop;
    activeLoopChanged (loop);
}

void ActiveLoopListener::takeDeckLoop (Player* player)
{
    if (player == nullptr)
        return;

    auto current = player->getLoop();
    current.setAnchoredAtOut (player->isReversed());
    current.setActive (current.isDefined() && player->isLoopEngaged());

    if (current == loop)
        return;

    loop = current;
    activeLoopChanged (loop);
}

void ActiveLoopListener::loopActivated (Player* player)
{
    takeDeckLoop (player);
}

void ActiveLoopListener::loopDeactivated (Player* player)
{
    takeDeckLoop (player);
}

//==============================================================================
ActiveLoopMarker::ActiveLoopMarker()
{
    marker.addListener (this);
}

ActiveLoopMarker::~ActiveLoopMarker()
{
    marker.removeListener (this);
}

void ActiveLoopMarker::activeLoopChanged (const Loop& newLoop)
{
    marker.setLoop (newLoop);
}

void ActiveLoopMarker::timeLineChanged (TimeLine*, core::Segment range)
{
    notifyRangeChanged (range);
}

void ActiveLoopMarker::setLoopColour (juce::Colour colour)
{
    marker.setColour (colour);
    marker.notifyRangeChanged ({});
}

void ActiveLoopMarker::setColourIndex (int index)
{
    if (index == marker.getColourIndex())
        return;

    marker.setColourIndex (index);
    marker.notifyRangeChanged ({});
}

void ActiveLoopMarker::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    marker.paint (g, area, start, length);
}

//==============================================================================
void ActiveMediaListener::trackChanged (Player* player)
{
    setMediaSource (player != nullptr ? player->getMediaSource() : nullptr);
}

void LeadInOutMarker::setMediaSource (MediaSource* source)
{
    mediaLength = source != nullptr ? source->getLengthMs() : 0.0;
    hasMedia = source != nullptr;
}

void LeadInOutMarker::leadInOutChanged (Player* player, double leadInMs, double leadOutMs)
{
    if (player != getListenedPlayer())
        return;

    leadIn = leadInMs;
    leadOut = leadOutMs;
    notifyRangeChanged ({});
}

void LeadInOutMarker::setLeads (double leadInMs, double leadOutMs)
{
    leadIn = leadInMs;
    leadOut = leadOutMs;
    notifyRangeChanged ({});
}

void LeadInOutMarker::paintRegion (juce::Graphics& g, juce::Rectangle<int> area, core::Segment visible, core::Segment region,
                                   bool isLeadIn) const
{
    if (! overlaps (region, visible) || std::round (region.length) < 1000.0)
        return;

    const int d = (area.getHeight() - 30) / 2;
    const auto top = (float) (area.getY() + d);
    const auto bottom = (float) (area.getBottom() - d);
    const float middle = top + (bottom - top) * 0.5f;
    const core::IntSegment span { area.getX(), area.getWidth() };
    const float xBase = visible.mapToFloat (span, isLeadIn ? region.getEnd() : region.start);
    const float xTip = visible.mapToFloat (span, isLeadIn ? region.start : region.getEnd());

    juce::Path wedge;
    wedge.addTriangle (xBase, top, xBase, bottom, xTip, middle);
    g.setColour (juce::Colour (102, 102, 102));
    g.strokePath (wedge, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colour (51, 51, 51));
    g.fillPath (wedge);
}

void LeadInOutMarker::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (! hasMedia || length <= 0.0)
        return;

    double in = leadIn, out = leadOut;

    if (auto* deck = getListenedPlayer())
        deck->getLeadInOut (in, out);

    const core::Segment visible { start, length };
    paintRegion (g, area, visible, { -in, in }, true);
    paintRegion (g, area, visible, { mediaLength, out }, false);
}

//==============================================================================
CueMarker::CueMarker (int markerIndex, bool isCompact) : index (markerIndex), compact (isCompact)
{
    colour = colourFor (false);
}

juce::Colour CueMarker::colourFor (bool loop) const
{
    return loop ? getCueMarkerColour (index) : getCueColour (index);
}

int CueMarker::getSize() const noexcept
{
    if (index == 0)
        return compact ? 13 : 17;

    return compact ? 11 : 14;
}

void CueMarker::update (double timeMs, bool loop, bool shouldBeSet)
{
    bool changed = shouldBeSet != set || timeDiffers (timeMs, time);
    set = shouldBeSet;
    time = timeMs;
    isLoop = loop;

    const auto newColour = colourFor (loop);
    changed = changed || newColour != colour;
    colour = newColour;

    if (changed)
        notifyRangeChanged ({});
}

void CueMarker::refreshColour()
{
    const auto newColour = colourFor (isLoop);

    if (newColour == colour)
        return;

    colour = newColour;
    notifyRangeChanged ({});
}

void CueMarker::setLabelLeft (bool left)
{
    if (left == labelLeft)
        return;

    labelLeft = left;
    notifyRangeChanged ({});
}

void CueMarker::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (! set || length <= 0.0)
        return;

    const int x = core::Segment { start, length }.mapToInt ({ area.getX(), area.getWidth() }, time);
    const int f = getSize();

    if (x < area.getX() - f || x > area.getRight() + f)
        return;

    const auto top = (float) area.getY();
    const auto bottom = (float) area.getBottom();

    if (index != 0)
    {
        g.setColour (juce::Colours::black);
        g.drawVerticalLine (x - 1, top, bottom);
        g.drawVerticalLine (x + 1, top, bottom);
        g.setColour (colour);
        g.drawVerticalLine (x, top, bottom);

        const juce::Rectangle<int> box (labelLeft ? x - f - 1 : x - 1, area.getY(), f, f);
        g.fillRect (box);
        g.setColour (juce::Colours::black);
        g.drawRect (box, 1);
        g.setFont (juce::Font ("Arial", (float) (f % 2 == 0 ? f - 2 : f - 1), juce::Font::bold));
        g.drawText (juce::String (index), box, juce::Justification::centred, false);
        g.setColour (colour);
        g.fillRect (box.getX() + 1, box.getBottom() - 1, 1, 1);
        return;
    }

    const float height = compact ? 10.0f : 13.0f;
    const float left = (float) (x - f / 2);
    juce::Path triangle;
    triangle.addTriangle (left, bottom, left + (float) f, bottom, left + (float) f / 2.0f, bottom - height);
    g.setColour (colour);
    g.fillPath (triangle);
    g.setColour (juce::Colours::black);
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
}

//==============================================================================
CueMarkerTimeLine::CueMarkerTimeLine (int markerIndex, bool compact) : marker (markerIndex, compact), index (markerIndex)
{
    marker.addListener (this);
}

CueMarkerTimeLine::~CueMarkerTimeLine()
{
    marker.removeListener (this);
}

void CueMarkerTimeLine::cueLoopChanged (Player* player, int locator, tracks::CueLoop cueLoop, bool exists)
{
    if (locator >= 0)
    {
        if ((int) loops.size() <= locator)
            loops.resize ((size_t) locator + 1, false);

        loops[(size_t) locator] = exists && cueLoop.isLoop();
    }

    CueListener::cueLoopChanged (player, locator, cueLoop, exists);
}

void CueMarkerTimeLine::cueMarkerChanged (double positionMs, bool reversed, bool valid)
{
    if (index != 0)
        return;

    marker.setLabelLeft (reversed);
    marker.update (positionMs, false, valid);
}

void CueMarkerTimeLine::locatorMarkerChanged (double positionMs, int locator, bool set, bool reversed, bool)
{
    if (locator + 1 != index)
        return;

    marker.setLabelLeft (reversed);
    const bool loop = locator >= 0 && locator < (int) loops.size() && loops[(size_t) locator];
    marker.update (positionMs, loop, set);
}

void CueMarkerTimeLine::timeLineChanged (TimeLine*, core::Segment range)
{
    notifyRangeChanged (range);
}

void CueMarkerTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    marker.paint (g, area, start, length);
}

//==============================================================================
void ActiveRangeTimeLine::setRange (core::Segment newRange)
{
    if (newRange == range)
        return;

    range = newRange;
    const double halfPixel = getTimeScale() / 2.0;

    if (std::abs (range.start - paintedRange.start) > halfPixel || std::abs (range.getEnd() - paintedRange.getEnd()) > halfPixel)
        notifyRangeChanged (range);
}

void ActiveRangeTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    const core::Segment visible { start, length };

    if (length <= 0.0 || ! overlaps (range, visible))
    {
        g.fillRect (area);
    }
    else
    {
        const core::IntSegment span { area.getX(), area.getWidth() };
        const int from = juce::jlimit (area.getX(), area.getRight(), visible.mapToInt (span, range.start));
        const int to = juce::jlimit (area.getX(), area.getRight(), visible.mapToInt (span, range.getEnd()));
        g.fillRect (area.getX(), area.getY(), from - area.getX(), area.getHeight());
        g.fillRect (to, area.getY(), area.getRight() - to, area.getHeight());
    }

    paintedRange = range;
}

} // namespace velqa
