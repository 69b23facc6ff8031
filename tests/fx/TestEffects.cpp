#include "TestEffects.h"

#include "vsp/Vsp.h"

#include <cstdio>
#include <cstring>

namespace fxtest
{

namespace
{

constexpr int parameterCount = 3;

const xfx::DspParameterSpec specs[parameterCount] = {
    { 1, 0, "Cutoff", 1000.0f, 100.0f, 14000.0f },
    { 1, 0, "Time", 250.0f, 20.0f, 10000.0f },
    { 1, 0, "Depth", 0.5f, 0.0f, 1.0f },
};

void activate (xfx::DspInstance* instance, int on, const float* values)
{
    processorLog().add (on != 0 ? 'a' : 's');
    if (on != 0)
    {
        if (instance->active == 0)
            for (int i = 0; i < parameterCount; ++i)
                instance->values[i].store (values[i], std::memory_order_relaxed);
        instance->active = 1;
    }
    else
    {
        instance->active = 0;
    }
}

int process (xfx::DspInstance* instance, float* buffer, int frames, int)
{
    processorLog().add ('p');
    for (int i = 0; i < frames * instance->channels; ++i)
        buffer[i] *= 0.5f;
    return frames;
}

void destroy (xfx::DspInstance* instance)
{
    delete[] instance->values;
    delete instance;
}

void setParameter (xfx::DspInstance* instance, int index, float value)
{
    ++processorLog().parameterSets;
    instance->values[index].store (value, std::memory_order_relaxed);
}

void getParameterText (xfx::DspInstance*, int index, float value, char* buffer)
{
    std::snprintf (buffer, 50, "%s %.1f", specs[index].name, static_cast<double> (value));
}

xfx::DspInstance* create (int rate, int channels, float tempo);

const xfx::DspInstance* getTemplate()
{
    static const xfx::DspInstance t = []
    {
        xfx::DspInstance i;
        i.parameterCount = parameterCount;
        i.parameters = specs;
        i.create = create;
        i.activate = activate;
        i.process = process;
        i.destroy = destroy;
        i.setParameter = setParameter;
        i.getParameterText = getParameterText;
        return i;
    }();
    return &t;
}

xfx::DspInstance* create (int rate, int channels, float tempo)
{
    auto* instance = new xfx::DspInstance (*getTemplate());
    instance->sampleRate = rate;
    instance->channels = channels;
    instance->tempo = tempo;
    instance->values = new std::atomic<float>[parameterCount]();
    return instance;
}

const xfx::DspDescriptor descriptor { 1, "Halver", "Zindo", getTemplate };

} // namespace

ProcessorLog& processorLog()
{
    static ProcessorLog log;
    return log;
}

xfx::Dsp* makeTestProcessor (bool timeParameter)
{
    auto* dsp = new xfx::Dsp (descriptor, {});
    if (timeParameter)
        dsp->setParameterKind (1, 6);
    return dsp;
}

//==============================================================================
const fx::TweakInfo& ProbeFx::getOwnTweakInfo (int index) const
{
    static const fx::TweakInfo infos[2] = {
        { "On", fx::TweakInfo::switchKind, 0, 3, 0.0, 1 },
        { "Level", fx::TweakInfo::unipolarKind, 0, 3, 0.5, 1 },
    };
    return index == 0 || index == 1 ? infos[index] : fx::TweakInfo::invalid();
}

const fx::Tweak& ProbeFx::getOwnTweak (int index)
{
    return index == 0 || index == 1 ? static_cast<const fx::Tweak&> (holders[index]) : fx::InvalidTweak::get();
}

void ProbeFx::setOwnTweak (int index, const fx::Tweak& tweak)
{
    if (index == 0 || index == 1)
        holders[index].assign (tweak);
}

void ProbeFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    if (blocks < 8)
        statesSeen[blocks] = getState();
    ++blocks;
    if (addOne)
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.getWritePointer (c)[i] += 1.0f;
}

//==============================================================================
void FxEnvironment::SetUp()
{
    vsp::initialise();
    juce::MessageManager::getInstance();
}

void FxEnvironment::TearDown()
{
    // JUCE's timer thread (polled notifications run on timers) stops before the message queue
    // it posts to goes away.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}

namespace
{
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new FxEnvironment());
}

} // namespace fxtest
