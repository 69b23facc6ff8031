#include "velqa/ui/desk/SessionComponent.h"

namespace velqa
{

namespace
{

SessionComponent* session = nullptr;

} // namespace

SessionComponent::SessionComponent() : preview (std::make_unique<PreviewPlayer>())
{
    for (int i = 0; i < numPlayers; ++i)
        players.push_back (std::make_unique<Player> (i));

    for (int s = 0; s < numSamplers; ++s)
    {
        samplers.emplace_back();

        for (int slot = 0; slot < numSlots; ++slot)
            samplers.back().push_back (std::make_unique<SamplePlayer> (s, slot));
    }

    jassert (session == nullptr); // one session desk at a time
    session = this;
}

SessionComponent::~SessionComponent()
{
    if (session == this)
        session = nullptr;
}

Player* SessionComponent::getPlayer (int index) const
{
    return index >= 0 && index < numPlayers ? players[static_cast<std::size_t> (index)].get() : nullptr;
}

SamplePlayer* SessionComponent::getSamplePlayer (int sampler, int slot) const
{
    if (sampler < 0)
        sampler = getCurrentSampler();

    if (slot < 0)
        slot = 0;

    if (sampler >= numSamplers || slot >= numSlots)
        return nullptr;

    return samplers[static_cast<std::size_t> (sampler)][static_cast<std::size_t> (slot)].get();
}

//==============================================================================
SessionComponent* getSessionComponent()
{
    return session;
}

int getPlayerCount()
{
    return session != nullptr ? SessionComponent::numPlayers : 0;
}

Player* getPlayer (int index)
{
    return session != nullptr ? session->getPlayer (index) : nullptr;
}

Player* getActivePlayer()
{
    return session != nullptr ? session->getActivePlayer() : nullptr;
}

int getSamplerCount()
{
    return session != nullptr ? SessionComponent::numSamplers : 0;
}

int getSamplerSlotCount (int)
{
    return SessionComponent::numSlots;
}

SamplePlayer* getSamplePlayer (int sampler, int slot)
{
    return session != nullptr ? session->getSamplePlayer (sampler, slot) : nullptr;
}

PreviewPlayer* getPreviewPlayer()
{
    return session != nullptr ? session->getPreviewPlayer() : nullptr;
}

} // namespace velqa
