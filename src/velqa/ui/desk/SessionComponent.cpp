#include "velqa/ui/desk/SessionComponent.h"

#include "velqa/ui/desk/AutoCrossFader.h"
#include "velqa/ui/desk/SessionDeckAccessor.h"

#include "control/Controllable.h"

namespace velqa
{

namespace
{
bool isPositiveBelow (int index, std::size_t count) noexcept
{
    return index >= 0 && static_cast<std::size_t> (index) < count;
}

void assertMessageThread()
{
    // Without a message manager (a command-line tool, a test without one) nothing runs
    // concurrently with the caller.
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr
             || juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread());
}
} // namespace

SessionState& getSessionState()
{
    static SessionState state;
    return state;
}

//==============================================================================
SessionDecks::SessionDecks() : preview (std::make_unique<PreviewPlayer>())
{
    auto& state = getSessionState();
    jassert (state.players.empty()); // one set of decks at a time
    setDeckAccessor (&getSessionDeckAccessor()); // the CDJ players read the decks through it

    for (int i = 0; i < numPlayers; ++i)
    {
        players.push_back (std::make_unique<Player> (i));
        state.players.push_back (players.back().get());
    }

    for (int s = 0; s < numSamplers; ++s)
    {
        samplers.emplace_back();
        state.samplePlayers.emplace_back();

        for (int slot = 0; slot < numSlots; ++slot)
        {
            samplers.back().push_back (std::make_unique<SamplePlayer> (s, slot));
            state.samplePlayers.back().push_back (samplers.back().back().get());
        }
    }

    state.previewPlayer = preview.get();
}

SessionDecks::~SessionDecks()
{
    if (getDeckAccessor() == &getSessionDeckAccessor())
        setDeckAccessor (nullptr);

    auto& state = getSessionState();

    if (state.previewPlayer == preview.get())
    {
        // The desk that owns these decks clears its own entries first; alone, the record empties.
        auto* session = state.session;
        state = SessionState();
        state.session = session;
    }
}

Player* SessionDecks::getPlayer (int index) const
{
    return isPositiveBelow (index, players.size()) ? players[static_cast<std::size_t> (index)].get() : nullptr;
}

SamplePlayer* SessionDecks::getSamplePlayer (int sampler, int slot) const
{
    return velqa::getSamplePlayer (sampler, slot);
}

int SessionDecks::getCurrentSampler() const noexcept
{
    return getSessionState().currentSampler;
}

void SessionDecks::setActivePlayer (int index) noexcept
{
    getSessionState().activeDeck = index;
}

//==============================================================================
SessionComponent* getSessionComponent()
{
    assertMessageThread();
    return getSessionState().session;
}

int getPlayerCount()
{
    assertMessageThread();
    return static_cast<int> (getSessionState().players.size());
}

Player* getPlayer (int index)
{
    assertMessageThread();
    const auto& players = getSessionState().players;
    // The index may come from outside (a CDJ mapping's selector byte).
    return isPositiveBelow (index, players.size()) ? players[static_cast<std::size_t> (index)] : nullptr;
}

Player* getActivePlayer()
{
    assertMessageThread();
    const auto& state = getSessionState();
    return isPositiveBelow (state.activeDeck, state.players.size()) ? state.players[static_cast<std::size_t> (state.activeDeck)]
                                                                    : nullptr;
}

int getSamplerCount()
{
    assertMessageThread();
    return static_cast<int> (getSessionState().samplePlayers.size());
}

SamplerComponent* getSamplerComponent (int index)
{
    assertMessageThread();
    const auto& views = getSessionState().samplerViews;
    return isPositiveBelow (index, views.size()) ? views[static_cast<std::size_t> (index)] : nullptr;
}

int getSamplerSlotCount (int sampler)
{
    assertMessageThread();
    const auto& samplers = getSessionState().samplePlayers;
    return isPositiveBelow (sampler, samplers.size()) ? static_cast<int> (samplers[static_cast<std::size_t> (sampler)].size())
                                                      : SessionDecks::numSlots;
}

SamplePlayer* getSamplePlayer (int sampler, int slot)
{
    assertMessageThread();
    const auto& state = getSessionState();

    if (state.samplePlayers.empty())
        return nullptr;

    if (sampler < 0)
        sampler = state.currentSampler;

    if (slot < 0)
        slot = 0;

    if (! isPositiveBelow (sampler, state.samplePlayers.size()))
        return nullptr;

    const auto& pads = state.samplePlayers[static_cast<std::size_t> (sampler)];
    return isPositiveBelow (slot, pads.size()) ? pads[static_cast<std::size_t> (slot)] : nullptr;
}

PreviewPlayer* getPreviewPlayer()
{
    assertMessageThread();
    return getSessionState().previewPlayer;
}

VeriDorozor* getVeriDorozor()
{
    assertMessageThread();
    return getSessionState().beatMatcher;
}

MixerComponent* getMixerComponent()
{
    assertMessageThread();
    return getSessionState().mixer;
}

AutoCrossFader* getAutoCrossFader()
{
    assertMessageThread();
    if (auto* fader = getSessionState().autoCrossFader)
        return fader;

    return AutoCrossFader::getInstanceWithoutCreating();
}

core::Ref<vmod::Mixer> getMixerRef()
{
    assertMessageThread();
    return getSessionState().mixerRef;
}

} // namespace velqa
