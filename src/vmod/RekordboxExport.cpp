#include "vmod/RekordboxExport.h"

#include "tracks-db/Collection.h"
#include "tracks/LibraryCommands.h"

#include <atomic>

namespace vmod
{

namespace
{
std::atomic<int> exportCount { 0 };

CollectionInputPort* programInput()
{
    const auto& hooks = getCollectionInputHooks();
    return hooks.get != nullptr ? hooks.get() : nullptr;
}
} // namespace

void exportRekordboxXml (CollectionInputPort& collectionInput)
{
    ++exportCount;

    // The status tells nothing the export has not shown.
    if (const auto collection = collectionInput.getValue())
        tracks::ExportRkbXmlCommand (collection->getRootUri(), collection->getPlaylistsUri(), collection->getSmartlistsUri()).execute();
}

bool exportRekordboxXml()
{
    if (auto* input = programInput())
        exportRekordboxXml (*input);

    return true;
}

bool runRekordboxSyncTutorial()
{
    auto* input = programInput();
    const auto collection = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();

    if (tracks::RkbExportTutorialWindow::show (collection != nullptr ? collection->getFile() : juce::File()) == 1)
        return exportRekordboxXml();

    return true;
}

int getRekordboxExportCount() noexcept
{
    return exportCount.load();
}

} // namespace vmod
