#pragma once

#include "FxModel.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace video
{

/** The effect catalogue as the box reads it: the shader address of each entry. The render tree
    answers it from the "data://video/fx" data source and calls `FxBox::catalogueChanged` when
    that source's content changes. */
class FxCatalogue
{
public:
    virtual ~FxCatalogue() = default;
    virtual int getNumItems() const = 0;
    virtual juce::String getShaderUri (int index) const = 0;
};

/** The video effects of decks A and B: one model each, and the outputs they go to (targets 0
    deck A's plane, 1 deck B's, 2 sampler C's, 3 sampler D's, 4 the master mixer plane). Once per
    rendered frame `push` hands every changed model to its target, and the identity model to the
    output an effect left (or to a target that takes no effects).

    Everything on the render thread, except the timer: while an effect is on, timer 0 (message
    thread) asks every 40 ms for a full push, through an atomic flag. The catalogue and the
    targets are not owned. Not copyable. */
class FxBox : private juce::MultiTimer
{
public:
    static constexpr int deckCount = 2;
    static constexpr int forceTimer = 0;
    static constexpr int forcePeriodMs = 40;

    explicit FxBox (FxCatalogue* catalogue = nullptr);
    ~FxBox() override;

    void registerTarget (FxTarget* target, int number);
    void selectFx (int deck, int index);
    juce::String shaderUriOf (int index) const;
    void setEnabled (int deck, bool on);
    void setTarget (int deck, int target);
    void setIntensity (int deck, double value);
    void setParameter (int deck, double value);
    void setClocks (int target, double bar, double cycle, bool includeMaster);
    /** Each deck's energy from the provider; true when an enabled model has something to send. */
    bool setAudioEnergies (const std::function<double (int deck)>& energyOfDeck);
    /** Every model on that target sends itself whole at the next push. */
    void refreshTarget (int target);
    bool anyTimeEffect() const;
    void stopTimer();
    /** Sends what changed; true when an enabled effect was applied (a frame must be drawn). */
    bool push();
    /** The catalogue's content changed: a deck whose entry now has another address selects it
        again. */
    void catalogueChanged();

    FxModel* getModel (int deck) const;
    const FxModel& getIdentity() const noexcept { return identity; }
    bool isForced() const noexcept { return force; }
    /** Whether the 40 ms timer runs (while an effect is on). Message thread. */
    bool isForceTimerRunning() const { return isTimerRunning (forceTimer); }

private:
    void timerCallback (int timerId) override;

    FxCatalogue* catalogue;
    std::atomic<bool> force { false };
    std::array<std::unique_ptr<FxModel>, deckCount> models;
    FxModel identity;
    std::map<int, FxTarget*> targets;

    JUCE_DECLARE_NON_COPYABLE (FxBox)
};

} // namespace video
