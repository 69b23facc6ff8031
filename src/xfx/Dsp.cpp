#include "xfx/Dsp.h"

#include <limits>
#include <map>
#include <vector>

namespace xfx
{

namespace
{

constexpr int maxParameters = 20;
constexpr int hiddenOffset = std::numeric_limits<std::int32_t>::max();

std::int32_t kindOfType (std::int32_t type)
{
    switch (type)
    {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 4: return 4;
        case 5: return 0;
        case 7: return 5;
        default: return -1;
    }
}

std::int32_t exchangeLowBits (std::int32_t flags)
{
    return (flags & ~3) | ((flags & 1) << 1) | ((flags >> 1) & 1);
}

/** activate takes plain values: hand it a snapshot of the instance's own slots. */
void activateWithCurrentValues (DspInstance* instance, int on)
{
    float snapshot[maxParameters] {};
    const int count = instance->parameterCount < 0 ? 0 : (instance->parameterCount > maxParameters ? maxParameters : instance->parameterCount);
    if (instance->values != nullptr)
        for (int i = 0; i < count; ++i)
            snapshot[i] = instance->values[i].load (std::memory_order_relaxed);
    instance->activate (instance, on, snapshot);
}

} // namespace

struct Dsp::Impl
{
    const DspDescriptor* descriptor = nullptr;
    DspInstance* current = nullptr;
    int currentRate = 0;
    Info info;
    std::string vendor;
    DspSettings settings;
    std::map<int, DspInstance*> instances;
    std::vector<DspParameter> parameters;
    std::vector<int> visibleToInternal;
    std::vector<int> internalToVisible;

    DspInstance* createInstance (int rate) const
    {
        const DspInstance* prototype = descriptor->getTemplate != nullptr ? descriptor->getTemplate() : nullptr;
        if (prototype == nullptr || prototype->create == nullptr)
            return nullptr;
        return prototype->create (rate, settings.channels, settings.tempo);
    }

    std::vector<float> defaults() const
    {
        std::vector<float> values;
        values.reserve (parameters.size());
        for (const auto& p : parameters)
            values.push_back (p.defaultValue);
        return values;
    }

    void activateWithDefaults (DspInstance* instance) const
    {
        if (instance != nullptr && instance->activate != nullptr)
        {
            const auto values = defaults();
            instance->activate (instance, 1, values.data());
        }
    }

    bool validVisible (int visible) const
    {
        return visible >= 0 && visible < static_cast<int> (visibleToInternal.size());
    }

    int internalOf (int visible) const { return visible + visibleToInternal[static_cast<std::size_t> (visible)]; }
};

Dsp::Dsp (const DspDescriptor& descriptor, const DspSettings& settings) : impl (std::make_unique<Impl>())
{
    auto& d = *impl;
    d.descriptor = &descriptor;
    d.info.kind = descriptor.kind;
    d.info.name = descriptor.name != nullptr ? descriptor.name : "";
    d.vendor = descriptor.vendor != nullptr ? descriptor.vendor : "";
    d.settings = settings;

    d.current = d.createInstance (settings.sampleRate);
    if (d.current == nullptr)
        return;
    d.currentRate = settings.sampleRate;
    d.instances[settings.sampleRate] = d.current;

    int count = d.current->parameterCount;
    count = count < 0 ? 0 : (count > maxParameters ? maxParameters : count);
    d.parameters.resize (static_cast<std::size_t> (count));
    d.visibleToInternal.assign (static_cast<std::size_t> (count), 0);
    d.internalToVisible.resize (static_cast<std::size_t> (count), 0);

    for (int i = 0; i < count; ++i)
    {
        auto& p = d.parameters[static_cast<std::size_t> (i)];
        const auto& spec = d.current->parameters[i];
        p.value = d.current->values != nullptr ? d.current->values + i : nullptr;
        p.name = spec.name != nullptr ? spec.name : "";
        p.kind = kindOfType (spec.type);
        p.flags = exchangeLowBits (spec.flags);
        p.defaultValue = spec.defaultValue;
        p.minimum = spec.minimum;
        p.maximum = spec.minimum == 0.0f && spec.maximum == 0.0f ? 1.0f : spec.maximum;
    }

    d.activateWithDefaults (d.current);
}

Dsp::~Dsp()
{
    for (auto& [rate, instance] : impl->instances)
    {
        if (instance->activate != nullptr)
            activateWithCurrentValues (instance, 0);
        if (instance->destroy != nullptr)
            instance->destroy (instance);
    }
}

void Dsp::getParameterText (int index, float value, char* buffer)
{
    auto* instance = impl->current;
    if (buffer == nullptr)
        return;
    buffer[0] = 0;
    if (instance == nullptr || instance->getParameterText == nullptr || ! impl->validVisible (index))
        return;
    instance->getParameterText (instance, impl->internalOf (index), value, buffer);
}

void Dsp::start()
{
    if (auto* instance = impl->current; instance != nullptr && instance->activate != nullptr)
        activateWithCurrentValues (instance, 1);
}

void Dsp::stop()
{
    if (auto* instance = impl->current; instance != nullptr && instance->activate != nullptr)
        activateWithCurrentValues (instance, 0);
}

int Dsp::process (float* interleaved, int frames, int extra) ZINDO_REALTIME
{
    auto* instance = impl->current;
    if (instance == nullptr || instance->process == nullptr)
        return 0;
    return instance->process (instance, interleaved, frames, extra);
}

void Dsp::setSampleRate (int rate)
{
    auto& d = *impl;
    if (d.current == nullptr || rate == d.currentRate)
        return;

    DspInstance* instance = nullptr;
    if (auto found = d.instances.find (rate); found != d.instances.end())
        instance = found->second;
    else
    {
        instance = d.createInstance (rate);
        if (instance == nullptr)
            return; // keep running at the previous instance rather than with none
        d.instances[rate] = instance;
    }

    // A cached instance that is still active ignores this.
    d.activateWithDefaults (instance);
    d.current = instance;
    d.currentRate = rate;
}

int Dsp::getSampleRate() const noexcept
{
    return impl->currentRate;
}

const Dsp::Info& Dsp::getInfo() const noexcept
{
    return impl->info;
}

int Dsp::getParameterCount() const noexcept
{
    return static_cast<int> (impl->visibleToInternal.size());
}

const DspParameter& Dsp::getParameter (int visible) const
{
    static const DspParameter none;
    if (! impl->validVisible (visible))
        return none;
    return impl->parameters[static_cast<std::size_t> (impl->internalOf (visible))];
}

float Dsp::getParameterValue (int visible) const
{
    if (! impl->validVisible (visible))
        return 0.0f;
    const auto* slot = impl->parameters[static_cast<std::size_t> (impl->internalOf (visible))].value;
    return slot != nullptr ? slot->load (std::memory_order_relaxed) : 0.0f;
}

void Dsp::setParameterValue (int visible, float value)
{
    auto& d = *impl;
    if (! d.validVisible (visible))
        return;
    const int internal = d.internalOf (visible);
    if (auto* slot = d.parameters[static_cast<std::size_t> (internal)].value)
        slot->store (value, std::memory_order_relaxed);
    if (d.current != nullptr && d.current->setParameter != nullptr)
        d.current->setParameter (d.current, internal, value);
}

void Dsp::toInternalIndex (int& index) const noexcept
{
    if (impl->validVisible (index))
        index = impl->internalOf (index);
}

void Dsp::setParameterKind (int internal, int kind)
{
    if (internal >= 0 && internal < static_cast<int> (impl->parameters.size()))
        impl->parameters[static_cast<std::size_t> (internal)].kind = kind;
}

void Dsp::setParameterName (int internal, const std::string& name)
{
    if (internal >= 0 && internal < static_cast<int> (impl->parameters.size()))
        impl->parameters[static_cast<std::size_t> (internal)].name = name;
}

void Dsp::setName (const std::string& name)
{
    impl->info.name = name;
}

void Dsp::hideParameter (int visible)
{
    auto& d = *impl;
    const int k = visible;
    if (! d.validVisible (k) || k >= static_cast<int> (d.internalToVisible.size())
        || d.internalToVisible[static_cast<std::size_t> (k)] == hiddenOffset)
        return;

    const int s = k + d.internalToVisible[static_cast<std::size_t> (k)];
    d.visibleToInternal.erase (d.visibleToInternal.begin() + k);
    for (std::size_t i = static_cast<std::size_t> (s < 0 ? 0 : s); i < d.visibleToInternal.size(); ++i)
        d.visibleToInternal[i] += 1;

    d.internalToVisible[static_cast<std::size_t> (k)] = hiddenOffset;
    for (std::size_t i = static_cast<std::size_t> (k) + 1; i < d.internalToVisible.size(); ++i)
        if (d.internalToVisible[i] != hiddenOffset)
            d.internalToVisible[i] -= 1;
}

DspInstance* Dsp::getCurrentInstance() const noexcept
{
    return impl->current;
}

int Dsp::getInstanceCount() const noexcept
{
    return static_cast<int> (impl->instances.size());
}

} // namespace xfx
