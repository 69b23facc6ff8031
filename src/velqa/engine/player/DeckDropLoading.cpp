#include "velqa/engine/player/DeckDropLoading.h"

#include "lube/types/ObjectType.h"
#include "stuff/Command.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "task/TaskManager.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "stuff/RowsWork.h"
#include "tracks/ImportTracks.h"
#include "velqa/engine/player/Player.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"

#include <optional>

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

namespace
{
core::Ref<tracks_db::Collection> openCollection()
{
    const auto& hooks = vmod::getCollectionInputHooks();
    auto* port = hooks.get != nullptr ? hooks.get() : nullptr;
    return port != nullptr ? port->getValue() : nullptr;
}
} // namespace

CollectionDrop dropForLoad (const juce::String& dragKey)
{
    CollectionDrop result;
    const auto collection = openCollection();
    const auto root = collection != nullptr ? stuff::findNode (collection->getRootUri()) : nullptr;

    if (root == nullptr)
    {
        result.failure = CollectionDrop::noCollection;
        return result;
    }

    auto* provider = stuff::getNodeCommandProvider();

    if (provider == nullptr)
    {
        result.failure = CollectionDrop::noProvider;
        return result;
    }

    // The drop may import tracks: background jobs wait until it is done, on every way out.
    std::optional<task::TaskManager::ScopedSuspend> suspended;

    if (auto* jobs = stuff::getWorkTaskManager())
        suspended.emplace (*jobs);

    auto command = provider->getDropCommand (*root, dragKey, loadDropMode, -1);

    if (command == nullptr)
    {
        result.failure = CollectionDrop::noCommand;
        return result;
    }

    const auto status = command->execute();
    auto* drop = dynamic_cast<stuff::MoveCommand*> (command.get());

    if ((status != nullptr && status->getCode() != 0) || drop == nullptr || drop->getTargetIds().isEmpty())
        return result;

    // The drop's rows are those of the node that stands for the root, the collection's tracks.
    if (auto rows = collection->getMusicRows(); rows != nullptr)
        if (auto* track = dynamic_cast<tracks::Track*> (rows->getRowById (drop->getTargetIds().getId (0))))
            result.track = core::Ref<tracks::Track> (track);

    return result;
}

CollectionDrop dropForLoad (const stuff::Uri& uri)
{
    auto* pool = stuff::DragAndDropDataPool::getInstance();

    if (pool == nullptr)
        return { {}, CollectionDrop::noCommand };

    const auto key = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, uri));
    auto result = dropForLoad (key);
    pool->remove (key);
    return result;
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

juce::StringArray loadableFiles (const juce::StringArray& dropped)
{
    juce::StringArray paths;

    for (const auto& path : dropped)
        if (juce::File::isAbsolutePath (path))
            if (const juce::File file (path); file.existsAsFile() && tracks::getImportableFileFilter().isFileSuitable (file))
                paths.addIfNotAlreadyThere (file.getFullPathName());

    return paths;
}

juce::String whyNothingLoads (const juce::StringArray& dropped)
{
    if (dropped.isEmpty() || ! loadableFiles (dropped).isEmpty())
        return {};

    // The first path tells: a drop is most often one item.
    const juce::File first (juce::File::isAbsolutePath (dropped[0]) ? dropped[0] : juce::String());

    if (first.isDirectory())
        return TRANS ("A folder cannot be loaded here: drop a track file.");

    if (! first.existsAsFile())
        return TRANS ("The dropped file does not exist.");

    return TRANS ("\"%name%\" is not a track file: drop an audio or video file.").replace ("%name%", first.getFileName());
}

} // namespace velqa::deckdrops
