#include "xfx/CatalogueDsps.h"

#include <cstdio>
#include <iterator>

namespace xfx
{

namespace
{

constexpr std::int32_t continuous = 1;
constexpr int timeKind = 6;

/** One processor's parameters and which of them are times. */
struct Table
{
    const char* name;
    const DspParameterSpec* specs;
    int count;
    const int* times;
    int timeCount;
};

constexpr DspParameterSpec flangerSpecs[] = {
    { continuous, 0, "Level", 0.5f, 0.0f, 1.0f },       { continuous, 0, "Feedback", 0.5f, 0.0f, 1.0f },
    { continuous, 0, "LFO", 0.0f, 0.0f, 1.0f },         { continuous, 0, "Speed", 2000.0f, 50.0f, 16000.0f },
    { continuous, 0, "Depth", 0.5f, 0.0f, 1.0f },       { continuous, 0, "Delay", 0.5f, 0.0f, 1.0f },
    { continuous, 0, "Phase", 0.0f, 0.0f, 1.0f },
};
constexpr int flangerTimes[] = { 3 };

constexpr Table flanger { "Flanger", flangerSpecs, static_cast<int> (std::size (flangerSpecs)), flangerTimes, 1 };

template <const Table* table>
struct Processor
{
    static void activate (DspInstance* instance, int on, const float* values)
    {
        if (on != 0 && instance->active == 0 && values != nullptr)
            for (int i = 0; i < table->count; ++i)
                instance->values[i].store (values[i], std::memory_order_relaxed);
        instance->active = on != 0 ? 1 : 0;
    }

    static int process (DspInstance*, float*, int frames, int) { return frames; }

    static void destroy (DspInstance* instance)
    {
        delete[] instance->values;
        delete instance;
    }

    static void setParameter (DspInstance* instance, int index, float value)
    {
        if (index >= 0 && index < table->count)
            instance->values[index].store (value, std::memory_order_relaxed);
    }

    static void getParameterText (DspInstance*, int, float value, char* buffer)
    {
        std::snprintf (buffer, 50, "%.2f", static_cast<double> (value));
    }

    static DspInstance* create (int rate, int channels, float tempo);

    static const DspInstance* getTemplate()
    {
        static const DspInstance prototype = [] {
            DspInstance i;
            i.parameterCount = table->count;
            i.parameters = table->specs;
            i.create = create;
            i.activate = activate;
            i.process = process;
            i.destroy = destroy;
            i.setParameter = setParameter;
            i.getParameterText = getParameterText;
            return i;
        }();
        return &prototype;
    }

    static const DspDescriptor& descriptor()
    {
        static const DspDescriptor d { 1, table->name, "Brelvox", getTemplate };
        return d;
    }
};

template <const Table* table>
DspInstance* Processor<table>::create (int rate, int channels, float tempo)
{
    auto* instance = new DspInstance (*getTemplate());
    instance->sampleRate = rate;
    instance->channels = channels;
    instance->tempo = tempo;
    instance->values = new std::atomic<float>[static_cast<std::size_t> (table->count)]();
    return instance;
}

template <const Table* table>
void markTimes (Dsp& dsp)
{
    for (int k = 0; k < table->timeCount; ++k)
        dsp.setParameterKind (table->times[k], timeKind);
}

} // namespace

FlangerDsp::FlangerDsp() : Dsp (Processor<&flanger>::descriptor(), {})
{
    markTimes<&flanger> (*this);
}

} // namespace xfx
