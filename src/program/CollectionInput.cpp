#include "program/CollectionInput.h"

#include "core/ProcessSingleton.h"

namespace brelvox
{

namespace
{
core::ProcessSingleton<CollectionInput> collectionInput;
} // namespace

CollectionInput* getCollectionInput()
{
    return collectionInput.get();
}

void deleteCollectionInput()
{
    collectionInput.destroy();
}

void registerCollectionInputHooks() noexcept
{
    vmod::setCollectionInputHooks ({ &getCollectionInput, &deleteCollectionInput });
}

} // namespace brelvox
