#pragma once

#include "audio/Unit.h"
#include "core/Realtime.h"
#include "fx/ParametersWrapper.h"
#include "fx/Tweakable.h"

#include <atomic>
#include <memory>

namespace fx
{

class AsyncTweakPoller;
class TimeTweaks;

/** Holds an effect's beat-sync tweaks, when it has them. */
class TimeTweaksController
{
public:
    virtual ~TimeTweaksController();

protected:
    std::unique_ptr<TimeTweaks> timeTweaks;
};

/** Holds an effect's output poller, when it has one. */
class TweakPollerController
{
public:
    virtual ~TweakPollerController();

    /** Re-announces tweak index every periodMs while audio runs. Only for an effect whose wrapper
        asked for a poller (else nothing happens); call before the effect is prepared. */
    void pollTweak (int index, double periodMs);

protected:
    std::unique_ptr<AsyncTweakPoller> poller;
};

/** Every effect: an audio unit that is also a tweakable. Shared by reference count.

    Tweak indices below getNumOwnTweaks are the effect's own; the beat-sync tweaks, when the
    effect has them, follow. Start and stop requests (requestActivation, message thread) take
    effect at the next block: the effect spends exactly that block in the starting or stopping
    state, which doProcess can read to reset or fade its unit, and a request is applied even when
    the effect already is in the requested condition.

    prepare and release run off the audio thread, process on it. Tweaks are set on the message
    thread; setBeatLength and updateTimeTweaks may also run on the audio thread, and announce
    their recomputation to the listeners through notifyListenersFromAnyThread, whatever the
    thread. Constructed and destroyed on the message thread. Not copyable. */
class Fx : public audio::Unit, public Tweakable
{
public:
    enum State
    {
        off = 0,
        starting = 1,
        running = 2,
        stopping = 3
    };

    /** Takes the wrapper over; with one, the effect gets beat-sync tweaks and a poller as the
        wrapper asks. */
    explicit Fx (const juce::String& name, std::unique_ptr<ParametersWrapper> wrapper = {});
    ~Fx() override;

    Fx (const Fx&) = delete;
    Fx& operator= (const Fx&) = delete;

    // audio::Unit
    void describeBuses (audio::BusLayout& layout) override;
    void prepare (const audio::UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    /** Recomputes the beat-synchronised parameters (only those following the continuous length
        when continuous is true). Nothing without beat-sync tweaks. */
    virtual void updateTimeTweaks (bool continuous) ZINDO_REALTIME;
    virtual void setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME;
    /** The continuous or fixed beat length in ms; 0 without beat-sync tweaks. */
    virtual double getBeatLength (bool continuous) const;
    virtual void setBypassed (bool bypassed);

    virtual int getNumOwnTweaks() const = 0;
    virtual const TweakInfo& getOwnTweakInfo (int index) const = 0;
    /** Refreshes the holder from the processing state and returns it. */
    virtual const Tweak& getOwnTweak (int index) = 0;
    /** Applies the values to the processing state and stores them. */
    virtual void setOwnTweak (int index, const Tweak& tweak) = 0;
    /** The default text rule on the own description and holder. */
    virtual void getOwnTweakText (juce::String& text, int index, int valueIndex);

    // Tweakable
    int getNumTweaks() const override;
    const TweakInfo& getTweakInfo (int index) const override;
    const Tweak& getTweak (int index) override;
    void setTweak (int index, const Tweak& tweak) override;
    void getTweakText (juce::String& text, int index, int valueIndex) override;

    const juce::String& getName() const noexcept;

    /** Mode 2 asks for a start, mode 0 for a stop; every mode is then passed to
        activationChanged. Any thread. */
    void requestActivation (int mode);

    /** off, starting, running or stopping. */
    int getState() const noexcept { return state.load (std::memory_order_relaxed); }

    ParametersWrapper* getParametersWrapper() const noexcept;
    TimeTweaks* getTimeTweaks() const noexcept;
    AsyncTweakPoller* getPoller() const noexcept;

    /** notifyListeners on the message thread at its next 10 ms poll; several calls before the
        poll give one notification. Any thread: it only raises a flag, so it never allocates,
        locks or posts a message. */
    void notifyListenersFromAnyThread() ZINDO_REALTIME;

protected:
    virtual void doDescribeBuses (audio::BusLayout& layout) = 0;
    virtual void doPrepare (const audio::UnitSetup& setup) = 0;
    virtual void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME = 0;
    virtual void doRelease() = 0;
    /** Called by requestActivation with its mode; empty here. */
    virtual void activationChanged (int mode);

    void pollTweak (int index, double periodMs);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
    std::atomic<int> state { off };
    /** 1 start, 3 stop, 0 or -1 none. */
    std::atomic<int> pendingRequest { 0 };
};

} // namespace fx
