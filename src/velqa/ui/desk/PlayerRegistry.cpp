#include "velqa/ui/desk/PlayerRegistry.h"

#include "core/ProcessSingleton.h"

namespace velqa
{

namespace
{
constinit core::ProcessSingleton<PlayerRegistry> registry;
} // namespace

PlayerRegistry::PlayerRegistry() = default;
PlayerRegistry::~PlayerRegistry() = default;

PlayerRegistry* PlayerRegistry::getInstance()
{
    return registry.get();
}

void PlayerRegistry::deleteInstance()
{
    registry.destroy();
}

void PlayerRegistry::add (const core::Ref<vmod::Player>& player)
{
    players.push_back (player);
}

core::Ref<vmod::Player> PlayerRegistry::getPlayer (int index) const
{
    return index >= 0 && index < size() ? players[static_cast<std::size_t> (index)] : core::Ref<vmod::Player>();
}

void PlayerRegistry::clear()
{
    players.clear();
}

} // namespace velqa
