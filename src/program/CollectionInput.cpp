#include "program/CollectionInput.h"

#include "core/ProcessSingleton.h"

#include <atomic>

namespace brelvox
{

namespace
{
core::ProcessSingleton<CollectionInput> collectionInput;
std::atomic<bool> videoPluginLoaded { false };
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

void setVideoPluginLoaded (bool loaded) noexcept
{
    videoPluginLoaded.store (loaded);
}

bool isVideoPluginLoaded() noexcept
{
    return videoPluginLoaded.load();
}

} // namespace brelvox
