#pragma once

#include "core/PolledAsyncUpdater.h"
#include "core/Realtime.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace velqa
{

/** The base of every engine processor: a juce::AudioProcessor that publishes its state as an
    ordered list of named float parameters, and a juce::ChangeBroadcaster that tells listeners
    on the message thread that something changed.

    A parameter is addressed by its index, its position in the order of declaration; indexes
    never move and parameters are never removed. Values are atomics: the message thread and the
    audio thread both read and write them without a lock, and a reader may see a new value one
    block late.

    Change messages are asynchronous and coalescing: any number of changes before the message
    thread runs give one callback, which carries no index, so a listener re-reads what it shows.
    broadcastChange may be called from any thread; it only raises a flag that a 10 ms poll on
    the message thread turns into the change message, so the audio thread never allocates,
    locks or posts a message for it.

    Parameters are declared by derived constructors only. Constructed and destroyed on the
    message thread. Not copyable. */
class VelqaAudioProcessor : public juce::AudioProcessor, public juce::ChangeBroadcaster
{
public:
    VelqaAudioProcessor (const juce::String& name, int numberOfInputs, int numberOfOutputs);
    ~VelqaAudioProcessor() override;

    const juce::String getName() const override { return processorName; }

    // Parameter list. An index outside the list reads a neutral value and is ignored by the
    // setter. Real-time safe.
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    /** The value as decimal text. */
    const juce::String getParameterText (int index) override;
    /** Stores a different value and broadcasts a change; the same value sends nothing. Derived
        processors that react to a parameter call this first. Any thread. */
    void setParameter (int index, float value) override;
    bool isParameterAutomatable (int) const override { return false; }
    bool isMetaParameter (int) const override { return false; }

    /** The index of the first parameter of that name, or -1. Message thread. */
    int getParameterIndex (const juce::String& name) const;

    /** Parameter listeners live in the processor's own fixed list, which a notification walks
        without a lock, so that the audio thread may notify (juce::AudioProcessor's list takes a
        lock per listener). At most maxParameterListeners: one more is not added (and asserts).
        Adding twice adds once. Message thread. */
    static constexpr int maxParameterListeners = 16;
    void addListener (juce::AudioProcessorListener* listener) override;
    /** Once this returns, no notification reaches the listener: it waits for one that is
        under way on another thread. */
    void removeListener (juce::AudioProcessorListener* listener) override;

    /** Calls audioProcessorParameterChanged (this, index, value) on every listener, on the
        calling thread and at once; an index outside the list notifies nothing. Listeners called
        from the audio thread may only hand the work on (a flag, a queue). Any thread. */
    void sendParamChangeMessageToListeners (int index, float value) ZINDO_REALTIME;

    // Channel naming: an explicit name, else "IN1/2"-style pair names where the stereo-pair bit
    // is set, else the prefix and the index counted from 0 ("IN0"). Message thread.
    const juce::String getInputChannelName (int index) const override;
    const juce::String getOutputChannelName (int index) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    void setInputChannelName (int index, const juce::String& name);
    void setOutputChannelName (int index, const juce::String& name);
    /** Marks channels 2 x pair and 2 x pair + 1 as one stereo pair (or not). */
    void setInputStereoPair (int pair, bool isPair);
    void setOutputStereoPair (int pair, bool isPair);

    /** An n-way choice c stored as c / (n - 1). Reading it back adds a small tolerance before
        truncating, so that 5/6 stored as a float and read back still gives 5. */
    static float choiceToValue (int choice, int count) noexcept;
    static int valueToChoice (float value, int count) noexcept;

    // The rest of the juce::AudioProcessor interface, answered once for every engine processor.
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    /** No state is saved through this road. */
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    using juce::AudioProcessor::processBlock;

    /** processBlock without MIDI: how engine processors run one another. Audio thread. */
    void process (juce::AudioBuffer<float>& buffer) ZINDO_REALTIME
    {
        juce::MidiBuffer noMidi;
        processBlock (buffer, noMidi);
    }

protected:
    /** Appends a parameter and returns its index (the new count - 1). Constructors only. */
    int addParameter (const juce::String& name, float defaultValue);

    /** Sends the change message at the next 10 ms poll of the message thread, whatever the
        calling thread. Several calls before the poll give one message. Real-time safe. */
    void broadcastChange() ZINDO_REALTIME;

private:
    struct Parameter
    {
        Parameter (const juce::String& parameterName, float value)
            : defaultValue (value), current (value), name (parameterName)
        {
        }
        Parameter (const Parameter& other)
            : defaultValue (other.defaultValue), current (other.current.load (std::memory_order_relaxed)), name (other.name)
        {
        }

        float defaultValue;
        std::atomic<float> current;
        juce::String name;
    };

    struct ChannelNaming
    {
        ChannelNaming (const juce::String& namePrefix, int channels);
        juce::String getName (int index) const;
        bool isPair (int index) const;

        juce::String prefix;
        std::uint64_t pairs = 0; // bit p: channels 2p and 2p + 1 form a pair
        juce::StringArray names;
    };

    static BusesProperties busesFor (int inputs, int outputs);
    bool validIndex (int index) const noexcept { return index >= 0 && index < static_cast<int> (parameters.size()); }

    /** Turns a raised change flag into the change message, at the message thread's poll. */
    class ChangeAnnouncer final : public core::PolledAsyncUpdater
    {
    public:
        explicit ChangeAnnouncer (VelqaAudioProcessor& p) : owner (p) {}
        void handleAsyncUpdate() override { owner.sendChangeMessage(); }

    private:
        VelqaAudioProcessor& owner;
    };

    const juce::String processorName;
    std::vector<Parameter> parameters;
    ChannelNaming inputNaming;
    ChannelNaming outputNaming;
    ChangeAnnouncer changeAnnouncer { *this };
    std::array<std::atomic<juce::AudioProcessorListener*>, maxParameterListeners> parameterListeners {};
    std::atomic<int> notificationsUnderWay { 0 };

    JUCE_DECLARE_NON_COPYABLE (VelqaAudioProcessor)
};

} // namespace velqa
