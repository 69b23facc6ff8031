#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace pace
{

/** Result codes of an ASIO driver call. */
enum AsioError : int
{
    asioOK = 0,
    asioSuccess = 0x3f4847a0,
    asioNotPresent = -1000,
    asioHardwareMalfunction = -999,
    asioInvalidParameter = -998,
    asioInvalidMode = -997,
    asioSamplePositionNotAdvancing = -996,
    asioNoClock = -995,
    asioNoMemory = -994
};

/** True for the two codes that mean success. */
inline bool asioSucceeded (int error) noexcept { return error == asioOK || error == asioSuccess; }

/** The text shown for a driver result: empty for success and for codes without a text. */
juce::String asioErrorText (int error);

/** Sample formats of a driver channel, with the numbers drivers report. */
enum AsioSampleType : int
{
    asioInt16MSB = 0,
    asioInt24MSB = 1,
    asioInt32MSB = 2,
    asioFloat32MSB = 3,
    asioFloat64MSB = 4,
    asioInt32MSB16 = 8,
    asioInt32MSB18 = 9,
    asioInt32MSB20 = 10,
    asioInt32MSB24 = 11,
    asioInt16LSB = 16,
    asioInt24LSB = 17,
    asioInt32LSB = 18,
    asioFloat32LSB = 19,
    asioFloat64LSB = 20,
    asioInt32LSB16 = 24,
    asioInt32LSB18 = 25,
    asioInt32LSB20 = 26,
    asioInt32LSB24 = 27
};

/** The bits a sample type carries (24 for the Int32 types with fewer significant bits); -1 for
    a type without a converter. */
int asioBitDepth (int sampleType) noexcept;

/** Converts a driver buffer of the type to floats (full scale 1) and back; MSB types are byte
    swapped. False, touching nothing, for a type without a converter. Real-time safe. */
bool asioToFloat (int sampleType, const void* source, float* target, int count) noexcept;
bool asioFromFloat (int sampleType, const float* source, void* target, int count) noexcept;

struct AsioChannelInfo
{
    int channel = 0;
    bool isInput = false;
    bool isActive = false;
    int group = 0;
    int type = -1;
    char name[32] = {};
};

struct AsioBufferInfo
{
    bool isInput = false;
    int channelNum = 0;
    void* buffers[2] = { nullptr, nullptr };
};

struct AsioTimeInfo
{
    double speed = 1.0;
    std::int64_t systemTime = 0;
    std::int64_t samplePosition = 0;
    double sampleRate = 0.0;
    std::uint32_t flags = 0;
};

/** The driver's calls back into the host. They carry no context, so one device object at a time
    can be served. bufferSwitch runs on the driver's audio thread; the others on any thread. */
struct AsioCallbacks
{
    void (*bufferSwitch) (int bufferIndex, bool directProcess);
    AsioTimeInfo* (*bufferSwitchTimeInfo) (AsioTimeInfo* timeInfo, int bufferIndex, bool directProcess);
    void (*sampleRateDidChange) (double sampleRate);
    int (*asioMessage) (int selector, int value, void* message, double* opt);
};

/** Selectors of the driver's message callback. */
enum AsioMessageSelector : int
{
    asioSelectorSupported = 1,
    asioEngineVersion = 2,
    asioResetRequest = 3,
    asioBufferSizeChange = 4,
    asioResyncRequest = 5,
    asioLatenciesChanged = 6,
    asioSupportsTimeInfo = 7,
    asioSupportsTimeCode = 8
};

/** The host side of an ASIO driver: the installed-driver list, loading a driver by name, and the
    driver's calls. This system has no ASIO drivers, so the program creates no such object and
    registers no ASIO device type; tests drive the device through a scripted driver.

    Calls come from the message thread, except getSamplePosition and outputReady, which the
    buffer switch makes on the driver's audio thread (they must not block or allocate). */
class AsioDriverApi
{
public:
    virtual ~AsioDriverApi() = default;

    /** The installed drivers' names. */
    virtual juce::StringArray getDriverNames() = 0;

    virtual bool loadDriver (const juce::String& name) = 0;
    virtual void removeCurrentDriver() = 0;

    /** Initialises the loaded driver; on failure the driver may write a message of up to 123
        characters and a NUL into errorMessage. True on success. */
    virtual bool init (void* systemReference, char (&errorMessage)[124]) = 0;
    virtual int exit() = 0;
    virtual int start() = 0;
    virtual int stop() = 0;
    virtual int getChannels (int& inputs, int& outputs) = 0;
    virtual int getLatencies (int& input, int& output) = 0;
    virtual int getBufferSize (int& minimum, int& maximum, int& preferred, int& granularity) = 0;
    virtual int canSampleRate (double rate) = 0;
    virtual int getSampleRate (double& rate) = 0;
    virtual int setSampleRate (double rate) = 0;
    virtual int getClockSources (int& count) = 0;
    virtual int getSamplePosition (std::int64_t& position, std::int64_t& systemTime) = 0;
    virtual int getChannelInfo (AsioChannelInfo& info) = 0;
    virtual int createBuffers (AsioBufferInfo* infos, int count, int bufferSize, const AsioCallbacks& callbacks) = 0;
    virtual int disposeBuffers() = 0;
    virtual int controlPanel() = 0;
    virtual int outputReady() = 0;
};

} // namespace pace
