#pragma once

#include "core/Realtime.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace xfx
{

struct DspInstance;

/** What a processor instance is created with. */
struct DspSettings
{
    std::int32_t sampleRate = 44100;
    std::int32_t channels = 2;   // interleaved channels of a processed buffer
    float tempo = 120.0f;        // beats per minute
};

/** One parameter's static description, in parameter order (the row's position is the
    parameter's internal index). */
struct DspParameterSpec
{
    std::int32_t type = 0;
    std::int32_t flags = 0;
    const char* name = "";
    float defaultValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

/** One static record per processor. */
struct DspDescriptor
{
    std::int32_t kind = 1;
    const char* name = "";
    const char* vendor = "";
    /** The instance template: the constant fields and entries, zero elsewhere. */
    const DspInstance* (*getTemplate)() = nullptr;
};

/** One processor instance: a plain record with its entries, created by the template's create
    and ended by its destroy. Every entry that takes an instance returns at once (0 where it
    returns a number) when the instance or its private state is missing. Entries a processor
    lacks are null. */
struct DspInstance
{
    std::int32_t reserved0 = 0;
    std::int32_t reserved1 = 0;
    std::int32_t version = 2;
    std::int32_t identifier = 0;
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    float tempo = 0.0f;
    std::int32_t active = 0;
    std::int32_t reserved2 = 0;
    std::int32_t parameterCount = 0;
    const DspParameterSpec* parameters = nullptr;
    /** parameterCount slots, owned by the instance: written by the thread that applies tweaks and
        read by process on the audio thread, so both sides go through relaxed atomics. */
    std::atomic<float>* values = nullptr;
    void* state = nullptr;        // the processor's private state, owned by the instance

    void (*about) (void* window) = nullptr;
    /** A new instance with the template copied and the settings stored; null when memory runs out. */
    DspInstance* (*create) (int sampleRate, int channels, float tempo) = nullptr;
    /** on != 0 on an inactive instance: copy parameterCount values, prepare and set active;
        on == 0: reset the processor's state and clear active. */
    void (*activate) (DspInstance*, int on, const float* values) = nullptr;
    /** frames x channels interleaved samples in place; returns frames. Real-time safe. */
    int (*process) (DspInstance*, float* buffer, int frames, int extra) = nullptr;
    void (*processFrame) (DspInstance*, float* frame) = nullptr;
    void (*destroy) (DspInstance*) = nullptr;
    void (*setParameter) (DspInstance*, int index, float value) = nullptr;
    /** At most 50 characters with the terminator. */
    void (*getParameterText) (DspInstance*, int index, float value, char* buffer) = nullptr;
    void (*setTempo) (DspInstance*, float tempo) = nullptr;
    int (*setFilter) (DspInstance*, float frequency, float resonance, float spread) = nullptr;
    int (*setBeats) (DspInstance*, float beats) = nullptr;
    float (*getBeats) (DspInstance*) = nullptr;
};

/** Ends an instance made by makeDspInstance: its private state (a State), its value slots and
    the record itself. Processors use it as their destroy entry. */
template <typename State>
void destroyDspInstance (DspInstance* instance)
{
    if (instance == nullptr)
        return;

    delete static_cast<State*> (instance->state);
    delete[] instance->values;
    delete instance;
}

/** The common part of a processor's create entry: a copy of the template with the settings
    stored, the template's parameterCount value slots (zero) and a fresh State; null, with
    nothing left behind, when memory runs out. */
template <typename State>
DspInstance* makeDspInstance (const DspInstance& prototype, int sampleRate, int channels, float tempo)
{
    auto* instance = new (std::nothrow) DspInstance (prototype);

    if (instance == nullptr)
        return nullptr;

    instance->sampleRate = sampleRate;
    instance->channels = channels;
    instance->tempo = tempo;
    instance->values = new (std::nothrow) std::atomic<float>[static_cast<std::size_t> (prototype.parameterCount)]();
    instance->state = new (std::nothrow) State();

    if (instance->values == nullptr || instance->state == nullptr)
    {
        destroyDspInstance<State> (instance);
        return nullptr;
    }

    return instance;
}

/** The wrapper's record of one parameter. */
struct DspParameter
{
    std::string name;
    /** From the descriptor row's type (DspParameterSpec::type): 1-4 as they are, 5 to 0, 7 to 5, others -1. Kind 6 marks a time in
        milliseconds that the effect layer drives from its beat-synchronised timing; only a
        processor class sets it. */
    std::int32_t kind = -1;
    /** The descriptor row's flags with their two low bits exchanged. */
    std::int32_t flags = 0;
    float defaultValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    /** The parameter's slot in the first instance's value array. */
    std::atomic<float>* value = nullptr;
};

/** Wraps a processor for the rest of the program: its parameter list with hidden parameters
    taken out of the visible numbering, and one instance per sample rate, created on demand
    and kept until the wrapper ends.

    Threads: construction, setSampleRate (which may create an instance) and destruction run off
    the audio thread (the unit calls setSampleRate from prepare). process runs on the audio
    thread and allocates nothing. The wrapper takes no lock; the effect layer decides where
    setParameterValue runs. Not copyable. */
class Dsp
{
public:
    struct Info
    {
        std::int32_t kind = 0;
        std::string name;
    };

    /** Creates the first instance (descriptor's create with the settings) and activates it with
        the parameters' defaults. When no instance can be created the wrapper has no parameters
        and process leaves buffers unchanged. */
    Dsp (const DspDescriptor& descriptor, const DspSettings& settings);
    Dsp (const Dsp&) = delete;
    Dsp& operator= (const Dsp&) = delete;

    /** Deactivates and destroys every instance. */
    virtual ~Dsp();

    /** The value's display text for a visible index, into a buffer of at least 52 bytes. */
    virtual void getParameterText (int index, float value, char* buffer);

    virtual void start();
    virtual void stop();

    /** The current instance's process on interleaved frames; its result (0 without instance). */
    int process (float* interleaved, int frames, int extra) ZINDO_REALTIME;

    /** Selects the instance for the rate, creating and activating one with the defaults when
        none exists yet. When that creation fails the current instance stays. */
    void setSampleRate (int rate);
    int getSampleRate() const noexcept;

    const Info& getInfo() const noexcept;

    int getParameterCount() const noexcept;
    const DspParameter& getParameter (int visible) const;
    float getParameterValue (int visible) const;
    void setParameterValue (int visible, float value);

    void toInternalIndex (int& index) const noexcept;
    void setParameterKind (int internal, int kind);
    void setParameterName (int internal, const std::string& name);
    void setName (const std::string& name);

    /** Removes a parameter from the visible numbering; later visible indexes move down. */
    void hideParameter (int visible);

    /** The current instance (null when none could be created), and how many exist. */
    DspInstance* getCurrentInstance() const noexcept;
    int getInstanceCount() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace xfx
