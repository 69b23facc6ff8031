#include "vmod/CollectionPanelSingletons.h"

#include "tracks-db/CurrentSelection.h"

#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CommandFactories.h"
#include "vmod/NodeCommandProvider.h"
#include "vmod/TrackStatusItems.h"

#include "core/Ref.h"

namespace vmod
{

namespace
{
CollectionInputHooks collectionInputHooks;
} // namespace

void setCollectionInputHooks (CollectionInputHooks hooks) noexcept
{
    collectionInputHooks = hooks;
}

const CollectionInputHooks& getCollectionInputHooks() noexcept
{
    return collectionInputHooks;
}

void createCollectionPanelSingletons()
{
    createCommandFactories();

    // The collection's provider replaces the framework's; the framework releases it at shutdown.
    stuff::setNodeCommandProvider (core::Ref<NodeCommandProvider> (new NodeCommandProvider()).get());

    if (collectionInputHooks.get != nullptr)
        collectionInputHooks.get();

    registerTrackStatusItems();
}

void releaseCollectionPanelSingletons()
{
    AutoPlayController::deleteInstance();
    tracks_db::CurrentSelection::deleteInstance();

    if (collectionInputHooks.release != nullptr)
        collectionInputHooks.release();

    deleteCommandFactories();
}

} // namespace vmod
