#include "velqa/engine/player/DeckDropLoading.h"

#include "lube/types/ObjectType.h"
#include "stuff/Command.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "stuff/RowsWork.h"
#include "velqa/engine/player/Player.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"

namespace velqa::deckdrops
{

stuff::Uri openCollectionUri()
{
    const auto& hooks = vmod::getCollectionInputHooks();
    auto* port = hooks.get != nullptr ? hooks.get() : nullptr;
    auto collection = port != nullptr ? port->getValue() : nullptr;
    return collection != nullptr ? collection->getRootUri() : stuff::Uri();
}

core::Ref<tracks::Track> firstTargetTrack (lube::Command& command, const stuff::Uri& node)
{
    auto result = command.execute();

    if (auto* status = dynamic_cast<lube::Status*> (result.get()); status != nullptr && status->getCode() != 0)
        return {};

    auto* move = dynamic_cast<stuff::MoveCommand*> (&command);

    if (move == nullptr || move->getTargetIds().isEmpty())
        return {};

    if (auto rows = stuff::findNodeRows (node); rows != nullptr)
        if (auto* track = dynamic_cast<tracks::Track*> (rows->getRowById (move->getTargetIds().getId (0))))
            return core::Ref<tracks::Track> (track);

    return {};
}

bool isUnderAutoPlay (Player& deck)
{
    auto* autoPlay = vmod::AutoPlayController::getInstanceWithoutCreating();

    if (autoPlay == nullptr || ! vmod::AutoPlayController::isActive())
        return false;

    for (auto* port : { &autoPlay->firstPlayer, &autoPlay->secondPlayer })
        if (port->getValue().get() == static_cast<vmod::Player*> (&deck))
            return true;

    return false;
}

} // namespace velqa::deckdrops
