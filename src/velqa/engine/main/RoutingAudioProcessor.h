#pragma once

#include "audio/ChannelsBuffer.h"
#include "velqa/core/audio/TripleBuffer.h"
#include "velqa/core/audio/VelqaAudioProcessor.h"

#include <cstdint>
#include <map>

namespace velqa
{

/** A routing matrix ("Routing", 16 inputs and outputs): each source channel feeds at most one
    destination channel; a destination fed by several sources gets their sum, one fed by none is
    cleared. Starts as the identity over min(sources, destinations) channels.

    The connections are changed on the message thread at any time; each change hands a complete
    new table to the audio thread, which takes it at the start of its next block, so a block
    never sees a half-changed map. One thread changes the connections at a time. Setters that
    change something broadcast.

    Built with a fade time, the processor crossfades from the old map to the new one over that
    time (a source leaving a destination fades out of it while it fades into its new one), so a
    change while audio runs does not click; a map published during a fade is taken when the fade
    ends. Without one, a change takes effect at once. Preparing takes the latest map at once. */
class RoutingAudioProcessor : public VelqaAudioProcessor
{
public:
    static constexpr int maxChannels = 16;

    /** Source -> destination. */
    using Connections = std::map<int, int>;

    RoutingAudioProcessor (int sources, int destinations, double fadeMilliseconds = 0.0);

    /** On: the source now feeds this destination (its former one is dropped); off: removes the
        connection only if it goes to this destination. Channels outside the processor's
        sources and destinations are ignored. */
    void connect (int source, int destination, bool on);
    /** Replaces the whole map. */
    void setConnections (const Connections& connections);
    void resetToIdentity();
    void clearConnections();

    /** The map as last set (not necessarily taken by the audio thread yet). Setting thread. */
    Connections getConnections() const;
    /** The destination the source feeds, or -1. Setting thread. */
    int getDestination (int source) const noexcept;
    /** At least one source feeds the destination. Setting thread. */
    bool hasSource (int destination) const noexcept;

    int getNumSources() const noexcept { return sourceCount; }
    int getNumDestinations() const noexcept { return destinationCount; }

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    struct Table
    {
        std::int8_t destination[maxChannels];
        bool sourceUsed[maxChannels];
        std::uint8_t feeds[maxChannels];
        bool severalSources[maxChannels];
    };

    void publish (Table table);
    void processChunk (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME;
    void route (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME;
    void routeFading (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME;

    const int sourceCount;
    const int destinationCount;
    const double fadeTime;
    Table latest {};
    TripleBuffer<Table> shared;
    audio::ChannelsBuffer<float> work;

    // Audio thread: the map in use and, while a fade runs, the one it fades from.
    Table applied {};
    Table fadingFrom {};
    int fadeLength = 0;
    int fadePosition = 0;
    bool fading = false;
};

/** The label of a stereo slot of the routing display: 0 "MASTER", 1 "CUE", 2 to 5 "A" to "D",
    any other "??". */
juce::String getRoutingSlotLabel (int slot);

} // namespace velqa
