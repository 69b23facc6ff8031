#include "velqa/ui/veridorozor/MatcherTimeLine.h"

#include "tracks-db/CollectionTrack.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/NewPeakTimeLine.h"
#include "velqa/ui/player/PeakResampler.h"
#include "velqa/ui/player/WaveformColours.h"

#include <algorithm>
#include <cmath>

namespace velqa
{
MatcherTimeLine::MatcherTimeLine() = default;

MatcherTimeLine::~MatcherTimeLine()
{
    stopFollowingTrack();
    setAnalysis (nullptr, colourDeck, 0.0);
    if (deck != nullptr)
        deck->removeListener (this);
}

void MatcherTimeLine::setDeck (Player* newDeck)
{
    if (newDeck == deck)
        return;
    auto* previous = deck;
    deck = newDeck;
    if (deck != nullptr)
        deck->addListener (this);
    if (previous != nullptr)
        previous->removeListener (this);
}

void MatcherTimeLine::setFlipped (bool shouldFlip)
{
    if (shouldFlip == flipped)
        return;
    flipped = shouldFlip;
    notifyRangeChanged ({});
}

int MatcherTimeLine::getWaveformDeck() const noexcept
{
    return deck != nullptr ? 1 << std::clamp (deck->getDeckIndex(), 0, 3) : 255;
}

void MatcherTimeLine::setAnalysis (tracks_db::AnalysisResult* result, int identifier, double offsetMs)
{
    auto* server = WaveformColoursServer::getInstanceWithoutCreating();

    if (result == nullptr && analysis != nullptr && server != nullptr)
        server->releaseColourMap (analysis.get(), colourDeck);

    const bool changed = result != analysis.get();
    analysis = result;
    colourDeck = identifier;
    analysisOffset = std::max (offsetMs, 0.0);

    if (changed && result != nullptr && server != nullptr)
        server->acquireColourMap (result, identifier);

    notifyRangeChanged ({});
}

void MatcherTimeLine::setPeakBuffer (std::unique_ptr<AudioPeakSampleBuffer> newBuffer, int count)
{
    bool notify = true;
    if (msPerPeak != 0.0)
        notify = count - lastNotifiedCount >= std::ceil (5.0 * getTimeScale() / msPerPeak);

    if (newBuffer.get() != buffer.get())
    {
        buffer = std::move (newBuffer);
        notify = true;
    }
    else
        newBuffer.release(); // the same buffer handed over again stays owned here

    if (notify)
    {
        lastNotifiedCount = count;
        restartMaxima = true;
        notifyRangeChanged ({});
        pendingChange = true;
    }
}

void MatcherTimeLine::updatePeaks (tracks_db::AnalysisResult* result)
{
    const auto data = result != nullptr ? result->getPeaks() : nullptr;

    if (data == nullptr || data->entryCount <= 0)
    {
        setPeakBuffer (nullptr, 0);
        return;
    }

    msPerPeak = data->resolutionMs;
    const int channels = data->getBand (0) != nullptr ? tracks_db::PeakData::channelCount : 2;
    auto peaks = segment ? copySegmentPeakRows (*data, channels, segmentStart, segmentLength, segmentSampleRate)
                         : copyPeakRows (*data, channels);

    setAnalysis (result, getWaveformDeck(), segment ? segmentStart : 0.0);
    const int count = peaks != nullptr ? peaks->getNumSamples() : 0;
    setPeakBuffer (std::move (peaks), count);
}

void MatcherTimeLine::setSegment (bool isSegment, double startMs, double lengthMs, double sampleRate)
{
    segment = isSegment;
    segmentStart = isSegment ? std::max (0.0, startMs) : 0.0;
    segmentLength = isSegment ? std::max (0.0, lengthMs) : 0.0;
    segmentSampleRate = isSegment ? sampleRate : 0.0;
}

void MatcherTimeLine::stopFollowingTrack()
{
    if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track.get()))
        if (auto result = collectionTrack->getAnalysisResult (false); result != nullptr)
            result->removeListener (this);
}

void MatcherTimeLine::trackChanged (Player*)
{
    setPeakBuffer (nullptr, 0);
    trackLength = deck != nullptr ? deck->getLength() : 0.0;

    if (dynamic_cast<tracks_db::CollectionTrack*> (track.get()) != nullptr)
    {
        stopFollowingTrack();
        setAnalysis (nullptr, getWaveformDeck(), 0.0);
    }

    track = deck != nullptr ? deck->getLoadedTrack() : core::Ref<tracks::Track>();

    if (deck != nullptr && deck->isSegmentOfFile())
        setSegment (true, deck->getSegmentStart(), deck->getSegmentLength(),
                    deck->getMediaSource() != nullptr ? deck->getMediaSource()->getSampleRate() : 0.0);
    else
        setSegment (false, 0.0, 0.0, 0.0);

    if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track.get()))
    {
        auto result = collectionTrack->getAnalysisResult (true);
        if (result != nullptr)
            result->addListener (this);
        updatePeaks (result.get());
    }
}

void MatcherTimeLine::analysisResultChanged (tracks_db::AnalysisResult*, int changes)
{
    if ((changes & tracks_db::AnalysisResult::peaksChange) == 0)
        return;
    if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track.get()))
        updatePeaks (collectionTrack->getAnalysisResult (true).get());
}

int MatcherTimeLine::updateColumns (int firstColumn, int columnCount, int totalColumns, bool force)
{
    if (columnCount <= 0 || totalColumns <= 0 || buffer == nullptr || buffer->getNumSamples() <= 0 || buffer->getChannel (0) == nullptr)
        return -1;

    const int total = buffer->getNumSamples();
    const float r = float (total) / float (totalColumns);
    const int firstPeak = std::min (total, static_cast<int> (std::ceil (firstColumn * double (r))));
    const int peakCount = static_cast<int> (std::ceil (columnCount * double (r)));
    const bool restart = peakCount >= total || restartMaxima;
    restartMaxima = false;
    const bool moved = firstPeak != lastFirstPeak || peakCount != lastPeakCount;

    const bool redoLevels = force || moved || int (levelColumns.size()) != columnCount;
    const bool redoOnsets = force || moved || int (onsetColumns.size()) != columnCount;
    levelColumns.resize (size_t (columnCount), 0.0f);
    onsetColumns.resize (size_t (columnCount), 0.0f);

    if (!redoLevels && !redoOnsets)
        return 0;

    // The window may run past the buffer's end at the track's last column: read only what is there.
    const int available = std::max (0, std::min (peakCount, total - firstPeak));
    const auto resample = [&] (int channel, std::vector<float>& columns, bool filtered, bool keepMaxima, float& maximum)
    {
        const auto* row = buffer->getChannel (channel);
        if (row == nullptr || available == 0)
            std::fill (columns.begin(), columns.end(), 0.0f);
        else
            resamplePeaksInto (row + firstPeak, available, columns, r, filtered ? filter.get() : nullptr, filtered, keepMaxima, -1.0f);
        const float largest = *std::max_element (columns.begin(), columns.end());
        maximum = restart ? largest : std::max (maximum, largest);
    };

    if (redoLevels)
        resample (0, levelColumns, false, false, levelMax);
    if (redoOnsets && buffer->getNumChannels() > 1)
        resample (1, onsetColumns, true, true, onsetMax);

    lastFirstPeak = firstPeak;
    lastPeakCount = peakCount;
    return 1;
}

juce::Colour MatcherTimeLine::colourAt (double t, double span) const
{
    if (auto* server = WaveformColoursServer::getInstanceWithoutCreating())
        return server->getColour (analysis.get(), colourDeck, analysisOffset + t, span);
    return juce::Colour (0xffcccccc);
}

void MatcherTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (trackLength == 0.0 || length <= 0.0)
        return;

    const int width = area.getWidth();
    const int x0 = start < 0.0 ? pixelOfTime (0.0, start, length, width) : 0;
    const int x1 = start + length > trackLength ? pixelOfTime (trackLength, start, length, width) : width;
    if (x0 > width || x1 < 0)
        return;

    const int total = static_cast<int> (std::nearbyint (trackLength / getTimeScale()));
    const int first = total > 0 ? std::max (0, pixelOfTime (start, 0.0, trackLength, total)) : 0;

    const int result = updateColumns (first, x1 - x0, total, pendingChange);
    pendingChange = false;
    if (result < 0)
        return;

    const float h = float (area.getHeight());
    const double span = trackLength / total;
    juce::Colour current;
    bool colourSet = false;
    const auto use = [&] (juce::Colour colour)
    {
        if (!colourSet || colour != current)
        {
            g.setColour (colour);
            current = colour;
            colourSet = true;
        }
    };
    const auto bar = [&] (int x, float l)
    {
        if (l <= 0.0f)
            return;
        if (flipped)
            g.drawVerticalLine (area.getX() + x, 0.0f, l);
        else
            g.drawVerticalLine (area.getX() + x, h - l, h);
    };

    for (int x = x0, j = 0; x < x1 && j < int (levelColumns.size()); ++x, ++j)
    {
        const double t = double (first + (x - x0)) * span;
        const auto colour = colourAt (t, span);

        if (levelMax > 0.0f)
        {
            use (onsetMax != 0.0f ? colour.brighter (0.4f).withAlpha (0.4f) : colour);
            bar (x, std::max (1.0f, std::max (0.0f, levelColumns[size_t (j)]) * 0.5f * h / levelMax));
        }

        if (onsetMax > 0.0f)
        {
            use (colour);
            bar (x, std::max (0.0f, onsetColumns[size_t (j)]) * h / onsetMax);
        }
    }
}

} // namespace velqa
