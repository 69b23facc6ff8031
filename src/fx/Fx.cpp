#include "fx/Fx.h"

#include "fx/AsyncTweakPoller.h"
#include "fx/TimeTweaks.h"
#include "fx/TweakText.h"

#include "core/PolledAsyncUpdater.h"

#include <cmath>

namespace fx
{

TimeTweaksController::~TimeTweaksController() = default;

TweakPollerController::~TweakPollerController() = default;

void TweakPollerController::pollTweak (int index, double periodMs)
{
    if (poller != nullptr)
        poller->addEntry (index, periodMs);
}

//==============================================================================
class Fx::Impl : public TimeTweaksController, public TweakPollerController
{
public:
    Impl (Fx& effect, const juce::String& effectName, std::unique_ptr<ParametersWrapper> parametersWrapper)
        : owner (effect), name (effectName), wrapper (std::move (parametersWrapper)), announcer (effect)
    {
        if (wrapper == nullptr)
            return;
        if (wrapper->wantsTimeTweaks())
            timeTweaks = std::make_unique<TimeTweaks> (owner, wrapper.get());
        if (wrapper->wantsPoller())
            poller = std::make_unique<AsyncTweakPoller> (owner);
    }

    ~Impl() override
    {
        // The beat-sync tweaks and the poller refer to the wrapper: they go first.
        timeTweaks.reset();
        poller.reset();
    }

    TimeTweaks* getTimeTweaks() const noexcept { return timeTweaks.get(); }
    AsyncTweakPoller* getPoller() const noexcept { return poller.get(); }

    /** Carries announcements made on any thread over to the message thread. */
    class Announcer : public core::PolledAsyncUpdater
    {
    public:
        explicit Announcer (Fx& effect) : owner (effect) {}
        void handleAsyncUpdate() override { owner.notifyListeners(); }

    private:
        Fx& owner;
    };

    Fx& owner;
    const juce::String name;
    std::unique_ptr<ParametersWrapper> wrapper;
    Announcer announcer;
};

//==============================================================================
Fx::Fx (const juce::String& name, std::unique_ptr<ParametersWrapper> wrapper)
    : impl (std::make_unique<Impl> (*this, name, std::move (wrapper)))
{
}

Fx::~Fx() = default;

void Fx::describeBuses (audio::BusLayout& layout)
{
    doDescribeBuses (layout);
}

void Fx::prepare (const audio::UnitSetup& setup)
{
    doPrepare (setup);
    if (auto* p = impl->getPoller())
        p->prepare (setup);
}

void Fx::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    // Exchanged, not read and cleared: a request landing in between must not be lost.
    const int request = pendingRequest.exchange (-1);
    if (request == 1)
        state.store (starting, std::memory_order_relaxed);
    else if (request == 3)
        state.store (stopping, std::memory_order_relaxed);

    doProcess (block);

    if (auto* p = impl->getPoller())
        p->process (block);

    if (request == 1)
        state.store (running, std::memory_order_relaxed);
    else if (request == 3)
        state.store (off, std::memory_order_relaxed);
}

void Fx::release()
{
    if (auto* p = impl->getPoller())
        p->release();
    doRelease();
}

void Fx::updateTimeTweaks (bool continuous) ZINDO_REALTIME
{
    if (auto* t = impl->getTimeTweaks())
        t->update (continuous);
}

void Fx::setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME
{
    if (auto* t = impl->getTimeTweaks())
        t->setBeatLength (milliseconds, continuous);
}

double Fx::getBeatLength (bool continuous) const
{
    if (auto* t = impl->getTimeTweaks())
        return t->getBeatLength (continuous);
    return 0.0;
}

void Fx::setBypassed (bool)
{
}

void Fx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    text = defaultTweakText (getOwnTweakInfo (index), getOwnTweak (index), valueIndex);
}

int Fx::getNumTweaks() const
{
    auto* t = impl->getTimeTweaks();
    return getNumOwnTweaks() + (t != nullptr ? t->getNumTweaks() : 0);
}

const TweakInfo& Fx::getTweakInfo (int index) const
{
    auto* t = impl->getTimeTweaks();
    if (t == nullptr || index < getNumOwnTweaks())
        return getOwnTweakInfo (index);
    return t->getTweakInfo (index);
}

const Tweak& Fx::getTweak (int index)
{
    const int own = getNumOwnTweaks();
    if (index >= 0 && index < own)
        return getOwnTweak (index);
    if (auto* t = impl->getTimeTweaks(); t != nullptr && index >= own)
        return t->getTweak (index);
    return InvalidTweak::get();
}

void Fx::setTweak (int index, const Tweak& tweak)
{
    // A NaN or infinite setting (a damaged preset, a control text) would reach the processing
    // and stay in its state until the device is prepared again: refused here, for every effect.
    for (int i = 0; i < tweak.getValueCount(); ++i)
        if (! std::isfinite (tweak.getValue (i)))
            return;

    const int own = getNumOwnTweaks();
    auto* t = impl->getTimeTweaks();

    if (index >= 0 && index < own)
    {
        setOwnTweak (index, tweak);
        if (t != nullptr)
            t->storeFreeValue (index, tweak);
        notifyListeners();
    }
    else if (t != nullptr && index >= own && index < own + t->getNumTweaks())
    {
        t->setTweak (index, tweak);
        notifyListeners();
    }
}

void Fx::getTweakText (juce::String& text, int index, int valueIndex)
{
    const int own = getNumOwnTweaks();
    if (index >= 0 && index < own)
        getOwnTweakText (text, index, valueIndex);
    else if (auto* t = impl->getTimeTweaks(); t != nullptr && index >= own)
        t->getTweakText (text, index, valueIndex);
    else
        text = {};
}

const juce::String& Fx::getName() const noexcept
{
    return impl->name;
}

void Fx::requestActivation (int mode)
{
    if (mode == 0)
        pendingRequest.store (3);
    else if (mode == 2)
        pendingRequest.store (1);
    activationChanged (mode);
}

ParametersWrapper* Fx::getParametersWrapper() const noexcept
{
    return impl->wrapper.get();
}

TimeTweaks* Fx::getTimeTweaks() const noexcept
{
    return impl->getTimeTweaks();
}

AsyncTweakPoller* Fx::getPoller() const noexcept
{
    return impl->getPoller();
}

void Fx::notifyListenersFromAnyThread() ZINDO_REALTIME
{
    impl->announcer.triggerAsyncUpdate();
}

void Fx::activationChanged (int)
{
}

void Fx::pollTweak (int index, double periodMs)
{
    impl->pollTweak (index, periodMs);
}

} // namespace fx
