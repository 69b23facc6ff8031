#pragma once

#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/sampler/SamplePlayer.h"

#include <memory>
#include <vector>

namespace velqa
{

/** The session desk: it makes the decks, samplers and preview player once and the program
    reaches them through the free functions below while it lives.

    For now it is only their owner: four decks, two samplers of eight slots and the preview
    player, without views. Message thread. Not copyable. */
class SessionComponent
{
public:
    static constexpr int numPlayers = 4;
    static constexpr int numSamplers = 2;
    static constexpr int numSlots = 8;

    /** Becomes the session that the functions below answer from. */
    SessionComponent();
    ~SessionComponent();

    Player* getPlayer (int index) const;
    SamplePlayer* getSamplePlayer (int sampler, int slot) const;
    PreviewPlayer* getPreviewPlayer() const noexcept { return preview.get(); }

    /** The sampler that a negative sampler index means; 0 until the desk tracks the focus. */
    int getCurrentSampler() const noexcept { return 0; }

    /** The deck of the focused deck view (-1: none); the views set it, tests too. */
    void setActivePlayer (int index) noexcept { activePlayer = index; }
    Player* getActivePlayer() const { return getPlayer (activePlayer); }

private:
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::vector<std::unique_ptr<SamplePlayer>>> samplers;
    std::unique_ptr<PreviewPlayer> preview;
    int activePlayer = -1;

    JUCE_DECLARE_NON_COPYABLE (SessionComponent)
};

/** The session desk; null before its construction and after its destruction. */
SessionComponent* getSessionComponent();

/** 4 while a session desk exists, else 0. */
int getPlayerCount();

/** The deck at the index (0 is deck A); callers keep to 0 .. getPlayerCount() - 1. */
Player* getPlayer (int index);

/** The deck of the focused deck view; null when none is focused or without a session desk. */
Player* getActivePlayer();

/** 2 while a session desk exists, else 0. */
int getSamplerCount();

/** 8, also for a sampler index without a sampler. */
int getSamplerSlotCount (int sampler);

/** A negative sampler means the current one, a negative slot the first; null out of range or
    without a session desk. */
SamplePlayer* getSamplePlayer (int sampler, int slot);

/** Null without a session desk. */
PreviewPlayer* getPreviewPlayer();

} // namespace velqa
