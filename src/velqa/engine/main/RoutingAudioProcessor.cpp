#include "velqa/engine/main/RoutingAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include <algorithm>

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

RoutingAudioProcessor::RoutingAudioProcessor (int sources, int destinations)
    : VelqaAudioProcessor ("Routing", maxChannels, maxChannels),
      sourceCount (std::clamp (sources, 0, maxChannels)),
      destinationCount (std::clamp (destinations, 0, maxChannels))
{
    std::fill (std::begin (latest.destination), std::end (latest.destination), std::int8_t { -1 });
    for (int i = 0; i < std::min (sourceCount, destinationCount); ++i)
        latest.destination[i] = static_cast<std::int8_t> (i);
    latest = withFlags (latest);
    shared.write (latest);
    shared.update();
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

void RoutingAudioProcessor::prepareToPlay (double, int blockSize)
{
    work.allocate (maxChannels, 2 * std::max (blockSize, 1));
}

void RoutingAudioProcessor::releaseResources()
{
    work.release();
}

void RoutingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    shared.update();
    const Table& table = shared.read();
    const int capacity = work.getFrames();
    if (capacity <= 0)
        return;

    for (int offset = 0; offset < buffer.getNumSamples(); offset += capacity)
        processChunk (buffer, offset, std::min (capacity, buffer.getNumSamples() - offset), table);
}

void RoutingAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int offset, int count, const Table& table) noexcept
{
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

juce::String getRoutingSlotLabel (int slot)
{
    static const char* const labels[] = { "MASTER", "CUE", "A", "B", "C", "D" };
    return slot >= 0 && slot < 6 ? juce::String (labels[slot]) : juce::String ("??");
}

} // namespace velqa
