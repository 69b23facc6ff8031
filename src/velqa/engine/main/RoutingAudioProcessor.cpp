#include "velqa/engine/main/RoutingAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{

template <typename Table>
Table withFlags (Table table)
{
    std::fill (std::begin (table.sourceUsed), std::end (table.sourceUsed), false);
    std::fill (std::begin (table.feeds), std::end (table.feeds), std::uint8_t { 0 });
    for (int s = 0; s < RoutingAudioProcessor::maxChannels; ++s)
        if (const int d = table.destination[s]; d >= 0)
        {
            table.sourceUsed[s] = true;
            ++table.feeds[d];
        }
    for (int d = 0; d < RoutingAudioProcessor::maxChannels; ++d)
        table.severalSources[d] = table.feeds[d] > 1;
    return table;
}

} // namespace

RoutingAudioProcessor::RoutingAudioProcessor (int sources, int destinations, double fadeMilliseconds)
    : VelqaAudioProcessor ("Routing", maxChannels, maxChannels),
      sourceCount (std::clamp (sources, 0, maxChannels)),
      destinationCount (std::clamp (destinations, 0, maxChannels)),
      fadeTime (std::max (fadeMilliseconds, 0.0))
{
    std::fill (std::begin (latest.destination), std::end (latest.destination), std::int8_t { -1 });
    for (int i = 0; i < std::min (sourceCount, destinationCount); ++i)
        latest.destination[i] = static_cast<std::int8_t> (i);
    latest = withFlags (latest);
    shared.write (latest);
    shared.update();
    applied = latest;
}

void RoutingAudioProcessor::publish (Table table)
{
    table = withFlags (table);
    if (std::equal (std::begin (table.destination), std::end (table.destination), std::begin (latest.destination)))
        return;
    latest = table;
    shared.write (latest);
    broadcastChange();
}

void RoutingAudioProcessor::connect (int source, int destination, bool on)
{
    if (source < 0 || source >= sourceCount || destination < 0 || destination >= destinationCount)
        return;

    Table table = latest;
    if (on)
        table.destination[source] = static_cast<std::int8_t> (destination);
    else if (table.destination[source] == destination)
        table.destination[source] = -1;
    publish (table);
}

void RoutingAudioProcessor::setConnections (const Connections& connections)
{
    Table table = latest;
    std::fill (std::begin (table.destination), std::end (table.destination), std::int8_t { -1 });
    for (const auto& [source, destination] : connections)
        if (source >= 0 && source < sourceCount && destination >= 0 && destination < destinationCount)
            table.destination[source] = static_cast<std::int8_t> (destination);
    publish (table);
}

void RoutingAudioProcessor::resetToIdentity()
{
    Connections identity;
    for (int i = 0; i < std::min (sourceCount, destinationCount); ++i)
        identity[i] = i;
    setConnections (identity);
}

void RoutingAudioProcessor::clearConnections()
{
    setConnections ({});
}

RoutingAudioProcessor::Connections RoutingAudioProcessor::getConnections() const
{
    Connections connections;
    for (int s = 0; s < maxChannels; ++s)
        if (latest.destination[s] >= 0)
            connections[s] = latest.destination[s];
    return connections;
}

int RoutingAudioProcessor::getDestination (int source) const noexcept
{
    return source >= 0 && source < maxChannels ? latest.destination[source] : -1;
}

bool RoutingAudioProcessor::hasSource (int destination) const noexcept
{
    return destination >= 0 && destination < maxChannels && latest.feeds[destination] > 0;
}

void RoutingAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    work.allocate (maxChannels, 2 * std::max (blockSize, 1));
    fadeLength = static_cast<int> (std::lround (sampleRate * fadeTime * 0.001));
    shared.update();
    applied = shared.read();
    fading = false;
}

void RoutingAudioProcessor::releaseResources()
{
    work.release();
}

void RoutingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    // A map that comes during a fade waits for its end, so that a fade always runs between two
    // whole maps.
    if (! fading)
    {
        shared.update();
        const Table& next = shared.read();
        if (! std::equal (std::begin (next.destination), std::end (next.destination), std::begin (applied.destination)))
        {
            if (fadeLength > 0)
            {
                fadingFrom = applied;
                fadePosition = 0;
                fading = true;
            }
            applied = next;
        }
    }

    const int capacity = work.getFrames();
    if (capacity <= 0)
        return;

    for (int offset = 0; offset < buffer.getNumSamples(); offset += capacity)
        processChunk (buffer, offset, std::min (capacity, buffer.getNumSamples() - offset));
}

void RoutingAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME
{
    if (fading)
    {
        const int faded = std::min (count, fadeLength - fadePosition);
        routeFading (buffer, offset, faded);
        fadePosition += faded;
        fading = fadePosition < fadeLength;
        offset += faded;
        count -= faded;
    }
    if (count > 0)
        route (buffer, offset, count);
}

void RoutingAudioProcessor::route (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME
{
    const Table& table = applied;
    const int channels = std::min (buffer.getNumChannels(), maxChannels);
    for (int i = 0; i < channels; ++i)
        if (table.sourceUsed[i])
            samples::copy (work.getChannel (i), buffer.getReadPointer (i, offset), count);

    for (int i = 0; i < channels; ++i)
        samples::clear (buffer.getWritePointer (i, offset), count);

    for (int s = 0; s < channels; ++s)
    {
        const int d = table.destination[s];
        if (d < 0 || d >= channels)
            continue;
        float* destination = buffer.getWritePointer (d, offset);
        if (table.severalSources[d])
            vsp::addInPlace_32f (destination, work.getChannel (s), count);
        else
            samples::copy (destination, work.getChannel (s), count);
    }
}

void RoutingAudioProcessor::routeFading (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME
{
    const int channels = std::min (buffer.getNumChannels(), maxChannels);
    for (int i = 0; i < channels; ++i)
        if (applied.sourceUsed[i] || fadingFrom.sourceUsed[i])
            samples::copy (work.getChannel (i), buffer.getReadPointer (i, offset), count);

    for (int i = 0; i < channels; ++i)
        samples::clear (buffer.getWritePointer (i, offset), count);

    const float length = static_cast<float> (fadeLength);
    const float in = static_cast<float> (fadePosition) / length;
    const float inEnd = static_cast<float> (fadePosition + count) / length;
    for (int s = 0; s < channels; ++s)
    {
        const int from = fadingFrom.destination[s];
        const int to = applied.destination[s];
        const float* source = work.getChannel (s);
        if (from == to)
        {
            if (to >= 0 && to < channels)
                vsp::addInPlace_32f (buffer.getWritePointer (to, offset), source, count);
            continue;
        }
        if (from >= 0 && from < channels)
            samples::addWithRamp (buffer.getWritePointer (from, offset), source, count, 1.0f - in, 1.0f - inEnd);
        if (to >= 0 && to < channels)
            samples::addWithRamp (buffer.getWritePointer (to, offset), source, count, in, inEnd);
    }
}

juce::String getRoutingSlotLabel (int slot)
{
    static const char* const labels[] = { "MASTER", "CUE", "A", "B", "C", "D" };
    return slot >= 0 && slot < 6 ? juce::String (labels[slot]) : juce::String ("??");
}

} // namespace velqa
