#include "vmod/CollectionPanelSingletons.h"

#include "vmod/CollectionInputPort.h"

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
    if (collectionInputHooks.get != nullptr)
        collectionInputHooks.get();
}

void releaseCollectionPanelSingletons()
{
    if (collectionInputHooks.release != nullptr)
        collectionInputHooks.release();
}

} // namespace vmod
