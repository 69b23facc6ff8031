#include "velqa/core/audio/JackAudioIODevice.h"

#include "core/OutsideText.h"

#include <jack/jack.h>

#include <mutex>
#include <string>
#include <thread>

namespace velqa
{

namespace
{
// libjack prints every failed connection attempt to stderr; without a server that is each scan.
void quietJack (const char*) {}

void silenceLibjack()
{
    static std::once_flag once;
    std::call_once (once, []
    {
        jack_set_error_function (quietJack);
        jack_set_info_function (quietJack);
    });
}

jack_client_t* openClient()
{
    silenceLibjack();
    jack_status_t status {};
    return jack_client_open (JackAudioIODevice::clientName, JackNoStartServer, &status);
}

/** The client part of a full port name, as text: names come from other programs, so they are
    read as UTF-8 strictly, with Latin-1 as the fallback. */
juce::String ownerOf (const char* portName)
{
    return core::utf8OrLatin1Text (portName).upToFirstOccurrenceOf (":", false, false);
}

/** Full port names of one client as the server spells them (to connect to), in the server's
    order (for "system": capture_1, capture_2 ...). */
std::vector<std::string> portsOf (jack_client_t* client, const juce::String& clientName, unsigned long flags)
{
    std::vector<std::string> names;

    if (const char** ports = jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags))
    {
        for (int i = 0; ports[i] != nullptr; ++i)
            if (ownerOf (ports[i]) == clientName)
                names.emplace_back (ports[i]);

        jack_free (ports);
    }

    return names;
}

/** The clients owning ports of the given direction, those with physical ports first; this
    program's own clients are left out. */
juce::StringArray clientsWithPorts (jack_client_t* client, unsigned long flags)
{
    juce::StringArray physical, others;
    const auto own = core::utf8OrLatin1Text (jack_get_client_name (client));

    if (const char** ports = jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags))
    {
        for (int i = 0; ports[i] != nullptr; ++i)
        {
            const auto owner = ownerOf (ports[i]);

            // The program's own clients (an open device, another scan) are no device to open.
            if (owner == own || owner == JackAudioIODevice::clientName
                || owner.startsWith (juce::String (JackAudioIODevice::clientName) + "-"))
                continue;

            auto* port = jack_port_by_name (client, ports[i]);
            auto& list = (port != nullptr && (jack_port_flags (port) & JackPortIsPhysical) != 0) ? physical : others;
            list.addIfNotAlreadyThere (owner);
        }

        jack_free (ports);
    }

    physical.addArray (others);
    physical.removeDuplicates (false);
    return physical;
}
} // namespace

/** The C entry points libjack calls. */
struct JackCallbacks
{
    static int process (jack_nframes_t numFrames, void* self) ZINDO_REALTIME
    {
        static_cast<JackAudioIODevice*> (self)->process (numFrames);
        return 0;
    }

    // A thread of libjack's, after the server went away: only flags are touched here.
    static void shutdown (jack_status_t, const char*, void* self)
    {
        static_cast<JackAudioIODevice*> (self)->serverGone.store (true);
    }

    static int xrun (void* self) ZINDO_REALTIME
    {
        static_cast<JackAudioIODevice*> (self)->xruns.fetch_add (1, std::memory_order_relaxed);
        return 0;
    }
};

//==============================================================================
JackAudioIODevice::JackAudioIODevice (const juce::String& outputClient, const juce::String& inputClient, int inputs,
                                      int outputs, double serverRate, int serverBufferSize)
    : juce::AudioIODevice (outputClient.isNotEmpty() ? outputClient : inputClient, JackAudioIODeviceType::typeName),
      inputClientName (inputClient),
      numInputs (juce::jmax (0, inputs)),
      numOutputs (juce::jmax (0, outputs)),
      rateAtScan (serverRate),
      bufferAtScan (serverBufferSize)
{
}

JackAudioIODevice::~JackAudioIODevice()
{
    close();
}

juce::StringArray JackAudioIODevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 1; i <= numOutputs; ++i)
        names.add ("out_" + juce::String (i));
    return names;
}

juce::StringArray JackAudioIODevice::getInputChannelNames()
{
    juce::StringArray names;
    for (int i = 1; i <= numInputs; ++i)
        names.add ("in_" + juce::String (i));
    return names;
}

juce::Array<double> JackAudioIODevice::getAvailableSampleRates()
{
    const auto rate = getCurrentSampleRate();
    return rate > 0.0 ? juce::Array<double> { rate } : juce::Array<double> {};
}

juce::Array<int> JackAudioIODevice::getAvailableBufferSizes()
{
    const auto size = getCurrentBufferSizeSamples();
    return size > 0 ? juce::Array<int> { size } : juce::Array<int> {};
}

int JackAudioIODevice::getDefaultBufferSize()
{
    return getCurrentBufferSizeSamples();
}

double JackAudioIODevice::getCurrentSampleRate()
{
    return client != nullptr ? static_cast<double> (jack_get_sample_rate (client)) : rateAtScan;
}

int JackAudioIODevice::getCurrentBufferSizeSamples()
{
    return client != nullptr ? static_cast<int> (jack_get_buffer_size (client)) : bufferAtScan;
}

juce::String JackAudioIODevice::getLastError()
{
    if (serverGone.load())
        return TRANS ("The JACK server has stopped.");

    return lastError;
}

juce::String JackAudioIODevice::getClientName() const
{
    return client != nullptr ? core::utf8OrLatin1Text (jack_get_client_name (client)) : juce::String();
}

juce::String JackAudioIODevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                      double, int)
{
    close();
    lastError.clear();
    serverGone.store (false);

    client = openClient();

    if (client == nullptr)
        return lastError = TRANS ("Cannot connect to the JACK server.");

    activeInputs = inputChannels;
    activeInputs.setRange (numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - numInputs), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (numOutputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - numOutputs), false);

    const auto registerPorts = [this] (const juce::BigInteger& active, int count, const char* prefix,
                                       unsigned long flags, std::vector<jack_port_t*>& ports)
    {
        for (int i = 0; i < count; ++i)
        {
            if (! active[i])
                continue;

            const auto name = juce::String (prefix) + juce::String (i + 1);
            auto* port = jack_port_register (client, name.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);

            if (port == nullptr)
                return false;

            ports.push_back (port);
        }

        return true;
    };

    if (! registerPorts (activeInputs, numInputs, "in_", JackPortIsInput, inputPorts)
        || ! registerPorts (activeOutputs, numOutputs, "out_", JackPortIsOutput, outputPorts))
    {
        const auto error = TRANS ("The JACK server refused the program's ports.");
        close();
        return lastError = error;
    }

    inputPointers.assign (inputPorts.size(), nullptr);
    outputPointers.assign (outputPorts.size(), nullptr);

    jack_set_process_callback (client, JackCallbacks::process, this);
    jack_set_xrun_callback (client, JackCallbacks::xrun, this);
    jack_on_info_shutdown (client, JackCallbacks::shutdown, this);

    if (jack_activate (client) != 0)
    {
        const auto error = TRANS ("The JACK server did not start the program's client.");
        close();
        return lastError = error;
    }

    // Our outputs to the device's playback ports and its capture ports to our inputs, in order.
    const auto playback = portsOf (client, getName(), JackPortIsInput);
    for (size_t i = 0; i < outputPorts.size() && i < playback.size(); ++i)
        jack_connect (client, jack_port_name (outputPorts[i]), playback[i].c_str());

    const auto capture = portsOf (client, getInputClientName(), JackPortIsOutput);
    for (size_t i = 0; i < inputPorts.size() && i < capture.size(); ++i)
        jack_connect (client, capture[i].c_str(), jack_port_name (inputPorts[i]));

    return {};
}

void JackAudioIODevice::close()
{
    stop();

    if (client == nullptr)
        return;

    // After deactivation no process callback runs any more, so the ports can go.
    jack_deactivate (client);
    jack_client_close (client);
    client = nullptr;
    inputPorts.clear();
    outputPorts.clear();
    inputPointers.clear();
    outputPointers.clear();
}

void JackAudioIODevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (client == nullptr || newCallback == nullptr)
        return;

    stop();
    startedBufferSize = jack_get_buffer_size (client);
    newCallback->audioDeviceAboutToStart (this);
    callback.store (newCallback, std::memory_order_release);
}

void JackAudioIODevice::stop()
{
    auto* previous = callback.exchange (nullptr);

    if (previous == nullptr)
        return;

    // The process thread may still be inside the previous callback; a cycle is a few
    // milliseconds, and a dead server runs none.
    while (inCallback.load())
        std::this_thread::yield();

    previous->audioDeviceStopped();
}

namespace
{
int latencyOf (const std::vector<jack_port_t*>& ports, jack_latency_callback_mode_t mode)
{
    if (ports.empty())
        return 0;

    jack_latency_range_t range {};
    jack_port_get_latency_range (ports.front(), mode, &range);
    return static_cast<int> (range.max);
}
} // namespace

int JackAudioIODevice::getOutputLatencyInSamples()
{
    return latencyOf (outputPorts, JackPlaybackLatency);
}

int JackAudioIODevice::getInputLatencyInSamples()
{
    return latencyOf (inputPorts, JackCaptureLatency);
}

void JackAudioIODevice::clearOutputs (unsigned int numFrames) ZINDO_REALTIME
{
    for (auto* output : outputPointers)
        if (output != nullptr)
            juce::FloatVectorOperations::clear (output, static_cast<int> (numFrames));
}

void JackAudioIODevice::process (unsigned int numFrames) ZINDO_REALTIME
{
    for (size_t i = 0; i < inputPorts.size(); ++i)
        inputPointers[i] = static_cast<const float*> (jack_port_get_buffer (inputPorts[i], numFrames));

    for (size_t i = 0; i < outputPorts.size(); ++i)
        outputPointers[i] = static_cast<float*> (jack_port_get_buffer (outputPorts[i], numFrames));

    inCallback.store (true);
    auto* current = callback.load (std::memory_order_acquire);

    // A block longer than the callback was prepared for (the server's size changed) stays silent.
    if (current != nullptr && numFrames <= startedBufferSize)
    {
        current->audioDeviceIOCallbackWithContext (inputPointers.data(), static_cast<int> (inputPointers.size()),
                                                   outputPointers.data(), static_cast<int> (outputPointers.size()),
                                                   static_cast<int> (numFrames), {});
    }
    else
    {
        clearOutputs (numFrames);
    }

    inCallback.store (false);
}

//==============================================================================
JackAudioIODeviceType::JackAudioIODeviceType (int inputs, int outputs)
    : juce::AudioIODeviceType (typeName), numInputs (inputs), numOutputs (outputs)
{
}

void JackAudioIODeviceType::scanForDevices()
{
    scanned = true;
    inputNames.clear();
    outputNames.clear();
    serverRate = 0.0;
    serverBufferSize = 0;

    auto* client = openClient();

    if (client == nullptr)
        return;

    // A playback target has input ports; a capture source has output ports.
    outputNames = clientsWithPorts (client, JackPortIsInput);
    inputNames = clientsWithPorts (client, JackPortIsOutput);
    serverRate = jack_get_sample_rate (client);
    serverBufferSize = static_cast<int> (jack_get_buffer_size (client));
    jack_client_close (client);
}

juce::StringArray JackAudioIODeviceType::getDeviceNames (bool wantInputNames) const
{
    jassert (scanned);
    return wantInputNames ? inputNames : outputNames;
}

int JackAudioIODeviceType::getDefaultDeviceIndex (bool) const
{
    return 0;
}

int JackAudioIODeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    if (auto* jack = dynamic_cast<JackAudioIODevice*> (device))
        return asInput ? inputNames.indexOf (jack->getInputClientName()) : outputNames.indexOf (jack->getName());

    return -1;
}

juce::AudioIODevice* JackAudioIODeviceType::createDevice (const juce::String& outputDeviceName,
                                                           const juce::String& inputDeviceName)
{
    if (! scanned)
        scanForDevices();

    const bool outputListed = outputDeviceName.isEmpty() || outputNames.contains (outputDeviceName);
    const bool inputListed = inputDeviceName.isEmpty() || inputNames.contains (inputDeviceName);

    if (! outputListed || ! inputListed || (outputDeviceName.isEmpty() && inputDeviceName.isEmpty()))
        return nullptr;

    return new JackAudioIODevice (outputDeviceName, inputDeviceName, numInputs, numOutputs, serverRate, serverBufferSize);
}

} // namespace velqa
