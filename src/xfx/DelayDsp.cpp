#include "xfx/CatalogueDsps.h"
#include "xfx/LinearRamp.h"
#include "xfx/LowPassProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace xfx
{

namespace
{

constexpr int parameterCount = 7;
constexpr float maximumTimeMs = 2000.0f;

constexpr DspParameterSpec specs[parameterCount] = {
    { 2, 0, "Wet/Dry mix", 0.0f, 0.0f, 1.0f },
    { 2, 0, "Wet/Dry mix", 0.0f, 0.0f, 1.0f },
    { 3, 0, "Delay Time (ms)", 1020.0f, 0.0f, 2000.0f },
    { 2, 0, "Feedback", 0.7f, 0.0f, 1.0f },
    { 3, 1, "LP Freq (hz)", 400.0f, 100.0f, 14000.0f },
    { 3, 0, "Q", 0.4f, 0.0f, 1.0f },
    { 3, 0, "Delay Time Envelop (ms)", 2048.0f, 25.0f, 5000.0f },
};

/** One channel's echo: a circular line read a fractional number of samples behind the write
    position, its output fed back into it. */
struct EchoLine
{
    float maximumTime = maximumTimeMs;
    float time = 0.0f;
    float feedback = 0.0f;
    float effectiveFeedback = 0.0f;
    float sampleRate = 0.0f;
    float delay = 0.0f;
    float previous = 0.0f;
    int writePosition = 0;
    int capacity = 0;
    float* buffer = nullptr;

    ~EchoLine() { delete[] buffer; }

    /** Allocates: off the audio thread only. */
    bool setSampleRate (float rate)
    {
        if (rate == sampleRate)
            return true;
        const int wanted = static_cast<int> (rate * maximumTime * 0.001f) + 1;
        if (buffer == nullptr || wanted != capacity)
        {
            delete[] buffer;
            buffer = new (std::nothrow) float[static_cast<std::size_t> (wanted)];
            if (buffer == nullptr)
            {
                capacity = 0;
                return false;
            }
        }
        sampleRate = rate;
        capacity = wanted;
        clear();
        writePosition = capacity - 1;
        setTime (time);
        previous = 0.0f;
        return true;
    }

    void clear() noexcept { std::fill (buffer, buffer + capacity, 0.0f); }

    void setFeedback (float x) noexcept
    {
        x = std::clamp (x, 0.0f, 0.999f);
        effectiveFeedback = delay == 0.0f ? 0.0f : x;
        feedback = effectiveFeedback;
    }

    void setTime (float t) noexcept
    {
        time = t;
        // Below a millisecond the loop is short enough to ring: the feedback backs off.
        effectiveFeedback = t < 1.0f ? feedback - (1.0f - t) : feedback;
        if (effectiveFeedback < 0.0f)
            effectiveFeedback = 0.0f;
        // In double: a whole number of milliseconds lands on a whole number of samples.
        delay = static_cast<float> (static_cast<double> (sampleRate) * t * 0.001);
    }

    float process (float q) noexcept
    {
        buffer[writePosition] = q + effectiveFeedback * previous;
        // Every index is reduced modulo the capacity, so the longest delay reads the oldest sample.
        const double read = static_cast<double> (writePosition) - static_cast<double> (delay);
        const double whole = std::floor (read);
        const double fraction = read - whole;
        int first = static_cast<int> (whole) % capacity;
        if (first < 0)
            first += capacity;
        const int second = first + 1 == capacity ? 0 : first + 1;
        const float out = static_cast<float> (buffer[first] * (1.0 - fraction) + buffer[second] * fraction);
        if (++writePosition == capacity)
            writePosition = 0;
        previous = out;
        return out;
    }
};

/** A stereo-linked level limiter on the delay's output. */
struct EchoLimiter
{
    float threshold = 0.6f, output = 0.6f, attack = 0.15f, release = 0.5f, knee = 0.4f;
    float th = 0.0f, trim = 0.0f, att = 0.0f, rel = 0.0f, g = 1.0f;

    EchoLimiter() { recompute(); }

    void setParameter (int index, float v) noexcept
    {
        switch (index)
        {
            case 0: threshold = v; break;
            case 1: output = v; break;
            case 2: release = v; break;
            case 3: attack = v; break;
            case 4: knee = v; break;
            default: break;
        }
        recompute();
    }

    void recompute() noexcept
    {
        th = knee > 0.5f ? std::pow (10.0f, 1.0f - 2.0f * threshold) : std::pow (10.0f, 2.0f * threshold - 2.0f);
        trim = std::pow (10.0f, 2.0f * output - 1.0f);
        att = std::pow (10.0f, -2.0f * attack);
        rel = std::pow (10.0f, -2.0f - 3.0f * release);
    }

    void process (float& l, float& r) noexcept
    {
        if (knee > 0.5f)
        {
            const float level = 1.0f / (1.0f + th * std::fabs (l + r));
            g = g > level ? g - att * (g - level) : g + rel * (level - g);
        }
        else
        {
            const float level = 0.5f * g * std::fabs (l + r);
            g = level > th ? g - att * (level - th) : g + rel * (1.0f - g);
        }
        l = l * trim * g;
        r = r * trim * g;
    }
};

struct DelayState
{
    EchoLine lines[2];
    LinearRamp time;
    LinearRamp mix;
    float beats = 0.0f;
    DspInstance* filter = nullptr;
    EchoLimiter limiter;

    ~DelayState()
    {
        if (filter != nullptr && filter->destroy != nullptr)
            filter->destroy (filter);
    }
};

DelayState* stateOf (DspInstance* instance) noexcept
{
    return instance != nullptr ? static_cast<DelayState*> (instance->state) : nullptr;
}

float load (const DspInstance* instance, int index) noexcept
{
    return instance->values[index].load (std::memory_order_relaxed);
}

void activateFilter (DelayState* s, int on, const float* values) noexcept
{
    // The echo filter's mix is Q and its frequency LP Freq; it never saturates.
    const float filterValues[6] = { values[5], 0.0f, values[4], 0.3f, 0.2f, 0.0f };
    s->filter->activate (s->filter, on, filterValues);
}

void setParameter (DspInstance* instance, int index, float value)
{
    auto* s = stateOf (instance);
    if (s == nullptr || index < 0 || index >= parameterCount)
        return;
    instance->values[index].store (value, std::memory_order_relaxed);
    switch (index)
    {
        case 2:
            s->beats = 0.0f;
            if (value > maximumTimeMs)
                instance->values[2].store (maximumTimeMs, std::memory_order_relaxed);
            break;
        case 3:
            for (auto& line : s->lines)
                line.setFeedback (value);
            break;
        case 4: s->filter->setParameter (s->filter, 2, value); break;
        case 5: s->filter->setParameter (s->filter, 0, value); break;
        default: break;
    }
}

/** Milliseconds for a number of beats at a tempo; 0 when there is none. */
float millisecondsOf (float beats, float tempo) noexcept
{
    if (! (tempo > 0.0f))
        return 0.0f;
    const float ms = beats * (60.0f / tempo) * 1000.0f;
    return ms > 0.0f ? ms : 0.0f;
}

int setBeats (DspInstance* instance, float beats)
{
    auto* s = stateOf (instance);
    if (s == nullptr)
        return 0;
    if (beats == 0.0f)
        beats = s->beats;
    if (beats == 0.0f)
        return 0;
    const float ms = millisecondsOf (beats, instance->tempo);
    if (ms <= 0.0f)
        return 0;
    setParameter (instance, 2, ms);
    s->time.jumpTo (std::min (ms, maximumTimeMs));
    s->beats = beats;
    return 1;
}

void setTempo (DspInstance* instance, float tempo)
{
    auto* s = stateOf (instance);
    if (s == nullptr || ! (tempo > 0.0f))
        return; // no tempo: keep the time as it is
    instance->tempo = tempo;
    const float ms = millisecondsOf (s->beats, tempo);
    if (ms > 0.0f)
    {
        setParameter (instance, 2, ms);
        s->time.jumpTo (std::min (ms, maximumTimeMs));
    }
    s->beats = 0.0f;
}

float getBeats (DspInstance* instance)
{
    auto* s = stateOf (instance);
    return s != nullptr ? s->beats : 0.0f;
}

void activate (DspInstance* instance, int on, const float* values)
{
    auto* s = stateOf (instance);
    if (s == nullptr)
        return;
    float current[parameterCount] {};
    if (values == nullptr)
    {
        for (int i = 0; i < parameterCount; ++i)
            current[i] = load (instance, i);
        values = current;
    }
    activateFilter (s, on, values);
    if (on == 0)
    {
        // The lines keep their echoes: the tail rings out while stopped.
        instance->active = 0;
        return;
    }
    if (instance->active == 0)
    {
        for (int i = 0; i < parameterCount; ++i)
            instance->values[i].store (values[i], std::memory_order_relaxed);
        s->mix.jumpTo (0.0f);
        s->time.jumpTo (values[2]);
        s->time.setRampTime (values[6]);
        for (auto& line : s->lines)
        {
            line.setTime (values[2]);
            line.setFeedback (values[3]);
        }
        if (s->beats != 0.0f)
            setBeats (instance, s->beats);
        instance->active = 1;
    }
    for (auto& line : s->lines)
        line.clear();
}

int process (DspInstance* instance, float* buffer, int frames, int) ZINDO_REALTIME
{
    auto* s = stateOf (instance);
    if (s == nullptr || buffer == nullptr || frames <= 0)
        return 0;
    const bool active = instance->active != 0;
    const float wetDry = load (instance, 0);
    s->mix.setTarget (active ? wetDry : std::min (wetDry, 0.5f));
    s->time.setRampTime (load (instance, 6));
    s->time.setTarget (load (instance, 2));

    const int channels = std::max (1, instance->channels);
    const bool stereo = channels >= 2;
    for (int f = 0; f < frames; ++f)
    {
        float* frame = buffer + static_cast<std::ptrdiff_t> (f) * channels;
        const float t = s->time.next();
        s->lines[0].setTime (t);
        s->lines[1].setTime (t);

        const float m = s->mix.next();
        const float dry = 2.0f * m <= 1.0f ? 1.0f : 2.0f - 2.0f * m;
        const float wet = 2.0f * m <= 1.0f ? 2.0f * m : 1.0f;

        const float inL = frame[0];
        const float inR = stereo ? frame[1] : inL;
        float echo[2] = { s->lines[0].process (active ? inL : 1.0e-18f), s->lines[1].process (active ? inR : 1.0e-18f) };
        s->filter->process (s->filter, echo, 1, 0);

        float l = wet * echo[0] + dry * inL;
        float r = wet * echo[1] + dry * inR;
        s->limiter.process (l, r);
        frame[0] = l;
        if (stereo)
            frame[1] = r;
    }
    return frames;
}

void getParameterText (DspInstance*, int index, float value, char* buffer)
{
    if (buffer != nullptr)
        std::snprintf (buffer, 50, index == 2 ? "%fms" : (index == 4 ? "%fHz" : "%f"), static_cast<double> (value));
}

const DspInstance* getTemplate();

DspInstance* create (int rate, int channels, float tempo)
{
    auto* instance = makeDspInstance<DelayState> (*getTemplate(), rate, channels, tempo);
    if (instance == nullptr)
        return nullptr;
    auto* s = static_cast<DelayState*> (instance->state);
    for (int i = 0; i < parameterCount; ++i)
        instance->values[i].store (specs[i].defaultValue, std::memory_order_relaxed);

    const float sampleRate = static_cast<float> (rate > 0 ? rate : 44100);
    // The echo filter always runs on a two-sample frame of its own.
    s->filter = getLowPassDescriptor().getTemplate()->create (static_cast<int> (sampleRate), 2, tempo);
    if (s->filter == nullptr || ! s->lines[0].setSampleRate (sampleRate) || ! s->lines[1].setSampleRate (sampleRate))
    {
        destroyDspInstance<DelayState> (instance);
        return nullptr;
    }
    s->mix.init (0.0f);
    s->mix.setSampleRate (sampleRate);
    s->mix.setRampTime (50.0f);
    s->mix.jumpTo (0.5f);
    s->time.init (0.0f);
    s->time.setSampleRate (sampleRate);
    s->time.jumpTo (maximumTimeMs);

    float defaults[parameterCount];
    for (int i = 0; i < parameterCount; ++i)
        defaults[i] = load (instance, i);
    activateFilter (s, 1, defaults);
    activateFilter (s, 0, defaults);

    s->limiter.setParameter (0, 1.0f);
    s->limiter.setParameter (1, 0.5f);
    s->limiter.setParameter (2, 0.1f);
    return instance;
}

const DspInstance* getTemplate()
{
    static const DspInstance prototype = [] {
        DspInstance i;
        i.identifier = 39;
        i.parameterCount = parameterCount;
        i.parameters = specs;
        i.create = create;
        i.activate = activate;
        i.process = process;
        i.destroy = destroyDspInstance<DelayState>;
        i.setParameter = setParameter;
        i.getParameterText = getParameterText;
        i.setTempo = setTempo;
        i.setBeats = setBeats;
        i.getBeats = getBeats;
        return i;
    }();
    return &prototype;
}

const DspDescriptor& descriptor()
{
    static const DspDescriptor d { 1, "VariDelay", "Tarnelo", getTemplate };
    return d;
}

constexpr int timeKind = 6;

} // namespace

DelayDsp::DelayDsp() : Dsp (descriptor(), {})
{
    setName ("Delay");
    setParameterValue (0, 0.5f);
    setParameterName (0, "WetDry");
    setParameterName (2, "Time");
    setParameterName (4, "LowPassFrequency");
    setParameterName (6, "TimeEnvelop");
    setParameterKind (2, timeKind);
    setParameterKind (6, timeKind);
    hideParameter (1);
}

void DelayDsp::getParameterText (int index, float value, char* buffer)
{
    if (buffer == nullptr)
        return;
    int internal = index;
    toInternalIndex (internal);
    const double v = value;
    switch (internal)
    {
        case 0:
        case 3: std::snprintf (buffer, 50, "%3.2f%%", 100.0 * v); break;
        case 2:
        case 6: std::snprintf (buffer, 50, "%5.0fms", v); break;
        case 4: std::snprintf (buffer, 50, "%5.2fHz", v); break;
        case 5: std::snprintf (buffer, 50, "%1.2f", v); break;
        default: std::snprintf (buffer, 50, "%5.2f", 100.0 * v); break;
    }
}

} // namespace xfx
