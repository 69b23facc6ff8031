#include "vmod/CollectionPanelSingletons.h"

#include "tracks-db/CurrentSelection.h"

#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CommandFactories.h"
#include "vmod/InfoSectionFactory.h"
#include "vmod/NodeCommandProvider.h"
#include "vmod/TrackStatusItems.h"

#include "core/Ref.h"
#include "stuff/RowsCommandProvider.h"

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
    // The factories, the providers and the status marks, then the collection input.
    createCommandFactories();

    // The collection's provider replaces the framework's.
    stuff::setNodeCommandProvider (core::Ref<NodeCommandProvider> (new NodeCommandProvider()).get());

    registerTrackStatusItems();

    if (collectionInputHooks.get != nullptr)
        collectionInputHooks.get();
}

void releaseCollectionPanelSingletons()
{
    AutoPlayController::deleteInstance();
    tracks_db::CurrentSelection::deleteInstance();

    if (collectionInputHooks.release != nullptr)
        collectionInputHooks.release();

    InfoSectionFactory::deleteInstance();

    // Nothing offers commands on rows or nodes once the module is gone.
    stuff::setRowsCommandProvider (nullptr);
    stuff::setNodeCommandProvider (nullptr);

    deleteCommandFactories();
}

} // namespace vmod
