#pragma once

#include "core/Realtime.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace fx
{

/** One parameter of a unit effect, in tweak order. */
struct ParameterDescription
{
    juce::String name;
    /** 1 for a time parameter (milliseconds) that can follow the beat. */
    std::int32_t isTime = 0;
    /** Normalised. */
    double defaultValue = 0.0;
};

/** What is particular to one unit effect besides its unit: its parameters, how a time
    parameter's value reaches the unit, and which framework services the effect wants (beat-sync
    tweaks, an output poller). Owned by the effect it is given to.

    getTimeRange and setTimeValue may run on the audio thread (beat-sync recomputation follows a
    continuous tempo there) and must stay real-time safe; the rest runs on the message thread. */
class ParametersWrapper
{
public:
    virtual ~ParametersWrapper() = default;

    virtual bool wantsTimeTweaks() const = 0;
    virtual bool wantsPoller() const = 0;
    virtual int getNumParameters() const = 0;
    virtual void getParameters (std::vector<ParameterDescription>& list) const = 0;
    /** For a time parameter: its range in milliseconds, and true. False for any other. */
    virtual bool getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME = 0;
    /** Sets a time parameter: value in 0..1 mapped onto its range when normalised, else in
        milliseconds. */
    virtual void setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME = 0;
};

/** The wrapper of an effect without parameters. */
class EmptyParametersWrapper : public ParametersWrapper
{
public:
    bool wantsTimeTweaks() const override { return false; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return 0; }
    void getParameters (std::vector<ParameterDescription>&) const override {}
    bool getTimeRange (int, double&, double&) const ZINDO_REALTIME override { return false; }
    void setTimeValue (int, double, bool) ZINDO_REALTIME override {}
};

} // namespace fx
