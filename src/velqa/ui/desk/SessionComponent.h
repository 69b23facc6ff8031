#pragma once

#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "vmod/Mixer.h"

#include <memory>
#include <vector>

namespace control
{
class Controllable;
}

namespace velqa
{

class AutoCrossFader;
class FxComponent;
class MixerComponent;
class PluginInterface;
class RecorderControllable;
class SamplePlayerComponent;
class SamplerComponent;
class SessionComponent;
class VeriDorozor;

/** What the session desk made, as the program reaches it: one program-wide record that the
    session desk fills while it lives (tests fill it themselves) and the accessors below read.
    Nothing here is owned: the session desk owns the objects and clears the record before they
    go. Message thread. */
struct SessionState
{
    /** The session desk; null while none exists. */
    SessionComponent* session = nullptr;
    /** Decks A to D, index 0 to 3. */
    std::vector<Player*> players;
    /** The deck views (velqa::PlayerComponent), parallel to the players, as the controllables
        whose enabled flag the deck modes switch. */
    std::vector<control::Controllable*> deckViews;
    /** The deck whose player the keyboard, the commands and the loads address; -1: none. */
    int activeDeck = -1;
    /** The deck, sampler or FX view whose container last held the keyboard focus. */
    juce::Component* focusedView = nullptr;
    std::vector<FxComponent*> fxPanels;
    /** Eight pads per sampler, sampler 1 first. */
    std::vector<std::vector<SamplePlayer*>> samplePlayers;
    /** The pads' views, parallel to the sample players. */
    std::vector<std::vector<SamplePlayerComponent*>> padViews;
    std::vector<SamplerComponent*> samplerViews;
    /** 0 or 1: the sampler a negative sampler index means. */
    int currentSampler = 0;
    MixerComponent* mixer = nullptr;
    /** The mixer panel's collection-side interface; the panel goes with its last reference. */
    core::Ref<vmod::Mixer> mixerRef;
    /** The automatic crossfader that fades across the mixer panel's crossfader. */
    AutoCrossFader* autoCrossFader = nullptr;
    VeriDorozor* beatMatcher = nullptr;
    RecorderControllable* recorderControl = nullptr;
    PreviewPlayer* previewPlayer = nullptr;
};

/** The program-wide record. */
SessionState& getSessionState();

/** The decks, samplers and preview player of a session: it makes four decks, two samplers of
    eight slots and the preview player and enters them in the program-wide record while it
    lives. The session desk (velqa::SessionComponent, velqa_session) owns one; a test of the
    engine or of one view that needs the decks without the desk's views makes one alone.
    Message thread. Not copyable. */
class SessionDecks
{
public:
    static constexpr int numPlayers = 4;
    static constexpr int numSamplers = 2;
    static constexpr int numSlots = 8;

    /** Enters its decks, samplers and preview player in the record. */
    SessionDecks();
    ~SessionDecks();

    Player* getPlayer (int index) const;
    SamplePlayer* getSamplePlayer (int sampler, int slot) const;
    PreviewPlayer* getPreviewPlayer() const noexcept { return preview.get(); }

    /** The sampler that a negative sampler index means. */
    int getCurrentSampler() const noexcept;

    /** The deck of the focused deck view (-1: none); the desk sets it, tests too. */
    void setActivePlayer (int index) noexcept;

private:
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::vector<std::unique_ptr<SamplePlayer>>> samplers;
    std::unique_ptr<PreviewPlayer> preview;

    JUCE_DECLARE_NON_COPYABLE (SessionDecks)
};

// The session accessors: message thread; each answers null (or 0) while the record is empty.
// The engine's top stage is reached through getSessionAudioProcessor (velqa_main).

/** The session desk. */
SessionComponent* getSessionComponent();

/** The number of decks. */
int getPlayerCount();

/** The deck at the index (0 is deck A); null outside 0 .. getPlayerCount() - 1. */
Player* getPlayer (int index);

/** The player of the active deck view. */
Player* getActivePlayer();

/** The number of samplers. */
int getSamplerCount();

/** The sampler view at the index; null outside 0 .. getSamplerCount() - 1. */
SamplerComponent* getSamplerComponent (int index);

/** The number of pads of the sampler; 8 for an index without a sampler. */
int getSamplerSlotCount (int sampler);

/** A negative sampler means the current one, a negative slot the first; null outside the
    samplers and their pads. */
SamplePlayer* getSamplePlayer (int sampler, int slot);

PreviewPlayer* getPreviewPlayer();
VeriDorozor* getVeriDorozor();
MixerComponent* getMixerComponent();
AutoCrossFader* getAutoCrossFader();

/** A new reference to the mixer panel's collection-side interface; empty without one. */
core::Ref<vmod::Mixer> getMixerRef();

} // namespace velqa
