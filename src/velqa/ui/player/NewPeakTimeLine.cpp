#include "velqa/ui/player/NewPeakTimeLine.h"

#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/ui/player/PeakResampler.h"
#include "velqa/ui/player/WaveformColours.h"

#include <algorithm>
#include <cmath>

namespace velqa
{
namespace
{
/** The colour of peaks drawn without a colours server: the server's own light grey. */
const juce::Colour plainColour (0xffcccccc);
} // namespace

std::unique_ptr<AudioPeakSampleBuffer> copyPeakRows (const tracks_db::PeakData& data, int channels)
{
    if (data.entryCount <= 0)
        return nullptr;

    auto buffer = std::make_unique<AudioPeakSampleBuffer> (channels, data.entryCount);
    for (int channel = 0; channel < channels && channel < tracks_db::PeakData::channelCount; ++channel)
        if (auto* row = buffer->getChannel (channel); row != nullptr && data.channels[size_t (channel)].size() >= size_t (data.entryCount))
            std::copy_n (data.channels[size_t (channel)].data(), data.entryCount, row);
    return buffer;
}

std::unique_ptr<AudioPeakSampleBuffer> copySegmentPeakRows (const tracks_db::PeakData& data, int channels, double startMs,
                                                            double lengthMs, double sampleRate)
{
    const auto extract = data.createExtract ({ startMs, lengthMs }, sampleRate);
    return extract != nullptr ? copyPeakRows (*extract, channels) : nullptr;
}

NewPeakTimeLine::NewPeakTimeLine (bool shouldCache) : cached (shouldCache) {}

NewPeakTimeLine::~NewPeakTimeLine()
{
    if (analysis != nullptr)
        if (auto* server = WaveformColoursServer::getInstanceWithoutCreating())
            server->releaseColourMap (analysis.get(), colourMode);
}

void NewPeakTimeLine::setTrackLength (double ms)
{
    if (!timeDiffers (ms, trackLength))
        return;
    trackLength = std::max (0.0, ms);
    notifyRangeChanged ({});
}

void NewPeakTimeLine::setPeakBuffer (std::unique_ptr<AudioPeakSampleBuffer> newBuffer, int sampleCount)
{
    bool refresh = false;

    if (newBuffer.get() != buffer.get())
    {
        buffer = std::move (newBuffer);
        refresh = true;
    }
    else
    {
        newBuffer.release(); // the same buffer handed over again stays owned here
        const double step = std::ceil (getTimeScale() / peakGrain * refreshStep);
        refresh = peakGrain == 0.0 || sampleCount - lastSampleCount >= step;
    }

    if (refresh)
    {
        lastSampleCount = sampleCount;
        full = true;
        notifyRangeChanged ({});
    }

    force = true;
}

void NewPeakTimeLine::setAnalysis (tracks_db::AnalysisResult* result, int mode, double offsetMs)
{
    auto* server = WaveformColoursServer::getInstanceWithoutCreating();

    if (result == nullptr && analysis != nullptr && server != nullptr)
        server->releaseColourMap (analysis.get(), colourMode);

    const bool changed = result != analysis.get();
    analysis = result;
    colourMode = mode;
    timeOffset = std::max (0.0, offsetMs);

    if (changed && result != nullptr && server != nullptr)
        server->acquireColourMap (result, mode);

    imageInvalid = true;
    notifyRangeChanged ({});
}

int NewPeakTimeLine::computeColumns (int columnCount, int firstTrackPixel, int trackPixels)
{
    if (columnCount <= 0 || trackPixels <= 0 || buffer == nullptr || buffer->getChannel (0) == nullptr)
        return -1;

    const int total = buffer->getNumSamples();
    const double spp = double (total) / trackPixels;
    const int first = std::min (total, static_cast<int> (std::ceil (spp * firstTrackPixel)));
    const int count = std::min (total - first, static_cast<int> (std::ceil (spp * columnCount)));

    const bool recompute = force || first != firstBufferSample || count != bufferSampleCount || int (columns.size()) != columnCount;
    const bool wasFull = full;
    force = full = false;

    if (!recompute)
        return 0;

    columns.resize (size_t (columnCount));

    if (count > 0)
        resamplePeaksInto (buffer->getChannel (0) + first, count, columns, float (spp), nullptr, false, true, -1.0f);
    else
        std::fill (columns.begin(), columns.end(), 0.0f);

    const float largest = *std::max_element (columns.begin(), columns.end());
    if (wasFull || count >= total || largest > maxPeak)
        maxPeak = largest;

    firstBufferSample = first;
    bufferSampleCount = count;
    return 1;
}

void NewPeakTimeLine::drawColumns (juce::Image::BitmapData& pixels, int x0, int height, int firstTrackPixel, int trackPixels)
{
    const int halfH = height / 2;
    if (halfH <= 0 || !(maxPeak > 0.0f))
        return; // a silent track has no heights to normalise

    if (int (levelCount.size()) != halfH)
    {
        levelCount.assign (size_t (halfH), 0);
        levelRed.assign (size_t (halfH), 0);
        levelGreen.assign (size_t (halfH), 0);
        levelBlue.assign (size_t (halfH), 0);
    }

    const int total = buffer->getNumSamples();
    const std::uint8_t* samples = buffer->getChannel (0);
    const double spp = double (total) / trackPixels;

    // The samples come in time order, so the key that holds each one is found by walking the
    // map's keys along with them instead of searching the map for every sample.
    const ColourMap* map = nullptr;
    if (auto* server = analysis != nullptr ? WaveformColoursServer::getInstanceWithoutCreating() : nullptr)
    {
        bool found = false;
        const auto& held = server->findColourMap (analysis.get(), colourMode, found);
        map = found && ! held.isEmpty() ? &held : nullptr;
    }
    int key = 0;
    const auto colourOf = [&] (int index)
    {
        if (map == nullptr)
            return plainColour;
        const double t = index * peakGrain + timeOffset;
        if (key > 0 && t < (*map)[key].time)
            key = 0;
        while (key + 1 < map->size() && (*map)[key + 1].time <= t)
            ++key;
        return (*map)[key].colour.withAlpha (std::uint8_t (255));
    };

    for (size_t column = 0; column < columns.size(); ++column)
    {
        std::fill (levelCount.begin(), levelCount.end(), 0u);
        std::fill (levelRed.begin(), levelRed.end(), 0u);
        std::fill (levelGreen.begin(), levelGreen.end(), 0u);
        std::fill (levelBlue.begin(), levelBlue.end(), 0u);

        // Each sample reaches every level up to its own: count it at its top level and sum
        // downwards afterwards.
        const double firstSample = double (firstTrackPixel + int (column)) * spp;
        int sampleCount = 0;

        for (int j = 0; j < spp; ++j)
        {
            const int index = std::clamp (static_cast<int> (firstSample + j), 0, total - 1);
            const float value = samples[index];
            const int reach = std::min (halfH - 1, static_cast<int> (std::nearbyint (halfH * value / maxPeak)));
            ++sampleCount;
            if (reach < 0)
                continue;

            const auto colour = colourOf (index);
            ++levelCount[size_t (reach)];
            levelRed[size_t (reach)] += colour.getRed();
            levelGreen[size_t (reach)] += colour.getGreen();
            levelBlue[size_t (reach)] += colour.getBlue();
        }

        std::uint32_t count = 0, red = 0, green = 0, blue = 0;
        const int x = x0 + int (column);

        for (int level = halfH - 1; level >= 0; --level)
        {
            count += levelCount[size_t (level)];
            red += levelRed[size_t (level)];
            green += levelGreen[size_t (level)];
            blue += levelBlue[size_t (level)];

            if (count == 0)
                continue;

            const float alpha = 0.15f + 0.85f * float (count) / float (sampleCount);
            const auto colour = juce::Colour (std::uint8_t (red / count), std::uint8_t (green / count), std::uint8_t (blue / count), alpha);
            pixels.setPixelColour (x, halfH - level, colour);
            if (halfH + level < height)
                pixels.setPixelColour (x, halfH + level, colour);
        }
    }
}

void NewPeakTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (trackLength == 0.0 || length <= 0.0)
        return;

    const int width = area.getWidth();
    const int x1 = start + length > trackLength ? pixelOfTime (trackLength, start, length, width) : width;
    const int x0 = start < 0.0 ? pixelOfTime (0.0, start, length, width) : 0;

    if (x1 < x0 || x1 < 0)
        return;

    const int trackPixels = static_cast<int> (std::nearbyint (trackLength / getTimeScale()));
    const int firstTrackPixel = trackPixels > 0 ? std::max (0, pixelOfTime (start, 0.0, trackLength, trackPixels)) : 0;

    const int recomputed = computeColumns (x1 - x0, firstTrackPixel, trackPixels);
    if (recomputed < 0)
        return;

    const int height = area.getHeight();
    bool dirty = recomputed == 1 || maxPeak != previousMaxPeak;
    previousMaxPeak = maxPeak;

    if (!cached)
    {
        juce::Image scratch (juce::Image::ARGB, std::max (1, x1 - x0), std::max (1, height), true);
        juce::Image::BitmapData pixels (scratch, juce::Image::BitmapData::writeOnly);
        drawColumns (pixels, 0, height, firstTrackPixel, trackPixels);
        ++redraws;
        g.drawImageAt (scratch, area.getX() + x0, area.getY());
        return;
    }

    if (image.isNull() || image.getWidth() != x1 - x0 || image.getHeight() != height || imageInvalid)
    {
        image = {};
        imageInvalid = false;
        if (x1 - x0 > 0 && height > 0)
            image = juce::Image (juce::Image::ARGB, x1 - x0, height, true);
        dirty = true;
    }

    if (image.isNull())
        return;

    if (dirty)
    {
        image.clear (image.getBounds());
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        drawColumns (pixels, 0, height, firstTrackPixel, trackPixels);
        ++redraws;
    }

    g.drawImageAt (image, area.getX() + x0, area.getY());
}

} // namespace velqa
