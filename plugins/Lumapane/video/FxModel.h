#pragma once

#include <juce_core/juce_core.h>

namespace video
{

/** One deck's video effect: which effect (its catalogue index and shader address), where it goes
    (`target`, see FxBox), whether it is on, and the five numbers that drive it, each group with a
    change flag that tells the next push what to send. Render thread. Copyable value. */
class FxModel
{
public:
    static constexpr int noTarget = -1;

    // Readers: with clear true they also clear the value's change flag.
    const juce::String& getUri (bool clear);
    double getIntensity (bool clear);
    double getParameter (bool clear);
    double getBarClock (bool clear);
    double getCycleClock (bool clear);
    double getAudioEnergy (bool clear);

    /** A new target remembers the old one (still to be reset) and sets every flag. */
    void setTarget (int newTarget);
    void setEnabled (bool on);
    /** Changes of a double's epsilon or less are no changes. */
    void setIntensity (double value);
    void setParameter (double value);
    void setBarClock (double value);
    void setCycleClock (double value);
    bool setAudioEnergy (double value);
    /** Always takes the index; a new address sets the URI, clock and energy flags (not the
        values' flag). */
    void setFx (int index, const juce::String& newUri);

    void setAllFlags (bool set);
    bool anyFlag() const noexcept { return uriChanged || valuesChanged || clocksChanged || energyChanged; }

    int getTarget() const noexcept { return target; }
    int getPreviousTarget() const noexcept { return previousTarget; }
    void clearPreviousTarget() noexcept { previousTarget = noTarget; }
    bool isEnabled() const noexcept { return enabled; }
    bool usesTime() const noexcept { return timeUsed; }
    int getFxIndex() const noexcept { return fxIndex; }
    const juce::String& peekUri() const noexcept { return uri; }

    bool uriChanged = true;
    bool valuesChanged = true;
    bool clocksChanged = true;
    bool energyChanged = true;

private:
    int target = noTarget;
    int previousTarget = noTarget;
    bool enabled = false;
    juce::String uri;
    bool timeUsed = false;
    int fxIndex = -1;
    double intensity = 0.0;
    double parameter = 0.0;
    double barClock = 0.0;
    double cycleClock = 0.0;
    double audioEnergy = 0.0;
};

/** What receives effect models: the planes. Render thread. */
class FxTarget
{
public:
    virtual ~FxTarget() = default;

    /** Applies the model that `deck` (or the identity model) puts on this target. */
    virtual void applyFx (int deck, FxModel* model, bool uriChanged, bool valuesChanged, bool clocksChanged,
                          bool energyChanged) = 0;
    virtual bool acceptsFx() { return fxAccepted; }
    virtual void setAcceptsFx (bool accept) { fxAccepted = accept; }

private:
    bool fxAccepted = true;
};

} // namespace video
