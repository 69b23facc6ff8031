#include "velqa/core/audio/VelqaAudioProcessor.h"

#include "velqa/core/audio/EngineRest.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace velqa
{

//==============================================================================
juce::AudioProcessor::BusesProperties VelqaAudioProcessor::busesFor (int inputs, int outputs)
{
    BusesProperties buses;
    if (inputs > 0)
        buses = buses.withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (inputs), true);
    if (outputs > 0)
        buses = buses.withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (outputs), true);
    return buses;
}

VelqaAudioProcessor::ChannelNaming::ChannelNaming (const juce::String& namePrefix, int channels)
    : prefix (namePrefix)
{
    for (int i = 0; i < channels; ++i)
        names.add ({});
}

juce::String VelqaAudioProcessor::ChannelNaming::getName (int index) const
{
    if (index >= 0 && index < names.size() && names[index].isNotEmpty())
        return names[index];

    const int pair = index / 2;
    if (index >= 0 && isPair (index))
        return prefix + juce::String (2 * pair + 1) + "/" + juce::String (2 * pair + 2);

    return prefix + juce::String (index);
}

bool VelqaAudioProcessor::ChannelNaming::isPair (int index) const
{
    const int pair = index / 2;
    return index >= 0 && pair < 64 && (pairs >> pair & 1u) != 0;
}

//==============================================================================
VelqaAudioProcessor::VelqaAudioProcessor (const juce::String& name, int numberOfInputs, int numberOfOutputs)
    : juce::AudioProcessor (busesFor (numberOfInputs, numberOfOutputs)),
      processorName (name),
      inputNaming ("IN", std::max (numberOfInputs, 0)),
      outputNaming ("OUT", std::max (numberOfOutputs, 0))
{
    parameters.reserve (64);
    setRateAndBufferSizeDetails (0.0, 0);
}

VelqaAudioProcessor::~VelqaAudioProcessor() = default;

int VelqaAudioProcessor::addParameter (const juce::String& name, float defaultValue)
{
    parameters.emplace_back (name, defaultValue);
    return static_cast<int> (parameters.size()) - 1;
}

int VelqaAudioProcessor::getNumParameters()
{
    return static_cast<int> (parameters.size());
}

const juce::String VelqaAudioProcessor::getParameterName (int index)
{
    return validIndex (index) ? parameters[static_cast<std::size_t> (index)].name : juce::String();
}

float VelqaAudioProcessor::getParameter (int index)
{
    return validIndex (index) ? parameters[static_cast<std::size_t> (index)].current.load (std::memory_order_relaxed) : 0.0f;
}

const juce::String VelqaAudioProcessor::getParameterText (int index)
{
    return validIndex (index) ? juce::String (getParameter (index)) : juce::String();
}

void VelqaAudioProcessor::setParameter (int index, float value)
{
    if (! validIndex (index))
        return;

    auto& cell = parameters[static_cast<std::size_t> (index)].current;
    if (cell.exchange (value, std::memory_order_relaxed) != value)
    {
        EngineRest::noteControlChange();
        broadcastChange();
    }
}

int VelqaAudioProcessor::getParameterIndex (const juce::String& name) const
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int> (i);
    return -1;
}

void VelqaAudioProcessor::addListener (juce::AudioProcessorListener* listener)
{
    if (listener == nullptr)
        return;
    for (auto& slot : parameterListeners)
        if (slot.load() == listener)
            return;
    for (auto& slot : parameterListeners)
    {
        juce::AudioProcessorListener* empty = nullptr;
        if (slot.compare_exchange_strong (empty, listener))
            return;
    }
    jassertfalse; // more listeners than the fixed list holds
}

void VelqaAudioProcessor::removeListener (juce::AudioProcessorListener* listener)
{
    if (listener == nullptr)
        return;
    for (auto& slot : parameterListeners)
    {
        auto* expected = listener;
        slot.compare_exchange_strong (expected, nullptr);
    }
    // A notification that read the slot before it was cleared may still be calling it.
    while (notificationsUnderWay.load() != 0)
        std::this_thread::yield();
}

void VelqaAudioProcessor::sendParamChangeMessageToListeners (int index, float value) ZINDO_REALTIME
{
    if (! validIndex (index))
        return;
    notificationsUnderWay.fetch_add (1);
    for (auto& slot : parameterListeners)
        if (auto* listener = slot.load())
            listener->audioProcessorParameterChanged (this, index, value);
    notificationsUnderWay.fetch_sub (1);
}

const juce::String VelqaAudioProcessor::getInputChannelName (int index) const
{
    return inputNaming.getName (index);
}

const juce::String VelqaAudioProcessor::getOutputChannelName (int index) const
{
    return outputNaming.getName (index);
}

bool VelqaAudioProcessor::isInputChannelStereoPair (int index) const
{
    return inputNaming.isPair (index);
}

bool VelqaAudioProcessor::isOutputChannelStereoPair (int index) const
{
    return outputNaming.isPair (index);
}

void VelqaAudioProcessor::setInputChannelName (int index, const juce::String& name)
{
    if (index >= 0 && index < inputNaming.names.size())
        inputNaming.names.set (index, name);
}

void VelqaAudioProcessor::setOutputChannelName (int index, const juce::String& name)
{
    if (index >= 0 && index < outputNaming.names.size())
        outputNaming.names.set (index, name);
}

void VelqaAudioProcessor::setInputStereoPair (int pair, bool isPair)
{
    if (pair >= 0 && pair < 64)
        inputNaming.pairs = isPair ? (inputNaming.pairs | (std::uint64_t { 1 } << pair))
                                   : (inputNaming.pairs & ~(std::uint64_t { 1 } << pair));
}

void VelqaAudioProcessor::setOutputStereoPair (int pair, bool isPair)
{
    if (pair >= 0 && pair < 64)
        outputNaming.pairs = isPair ? (outputNaming.pairs | (std::uint64_t { 1 } << pair))
                                    : (outputNaming.pairs & ~(std::uint64_t { 1 } << pair));
}

float VelqaAudioProcessor::choiceToValue (int choice, int count) noexcept
{
    return count > 1 ? static_cast<float> (choice) / static_cast<float> (count - 1) : 0.0f;
}

int VelqaAudioProcessor::valueToChoice (float value, int count) noexcept
{
    if (count <= 1)
        return 0;
    // A float cannot hold c / (n - 1) exactly; without the tolerance 5/6 would read back as 4.
    // A value far outside 0 to 1 still names no choice, but never a number that no int holds;
    // one that is no number names the first.
    const double scaled = static_cast<double> (value) * (count - 1) + 1.0e-4;

    if (std::isnan (scaled))
        return 0;

    return static_cast<int> (std::clamp (scaled, -1.0e9, 1.0e9));
}

void VelqaAudioProcessor::broadcastChange() ZINDO_REALTIME
{
    // Whatever the thread: asking JUCE which thread this is takes a lock, and the message
    // thread loses nothing by waiting for the poll.
    changeAnnouncer.triggerAsyncUpdate();
}

} // namespace velqa
