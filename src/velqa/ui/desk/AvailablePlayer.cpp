#include "velqa/ui/desk/AvailablePlayer.h"

#include "control/Controllable.h"
#include "velqa/ui/desk/SessionComponent.h"

namespace velqa
{

Player* findAvailablePlayer()
{
    const auto& state = getSessionState();

    for (std::size_t i = 0; i < state.players.size(); ++i)
    {
        auto* player = state.players[i];
        auto* view = i < state.deckViews.size() ? state.deckViews[i] : nullptr;

        if (player != nullptr && (view == nullptr || view->isEnabled()) && player->isFree())
            return player;
    }

    return nullptr;
}

} // namespace velqa
