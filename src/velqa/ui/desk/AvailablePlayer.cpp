#include "velqa/ui/desk/AvailablePlayer.h"

#include "velqa/ui/desk/SessionComponent.h"

namespace velqa
{

Player* findAvailablePlayer()
{
    for (int i = 0; i < getPlayerCount(); ++i)
        if (auto* player = getPlayer (i); player != nullptr && player->isIdle())
            return player;

    return nullptr;
}

} // namespace velqa
