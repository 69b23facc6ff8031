#include "tracks/commands/TrackTypeCommands.h"

#include "core/OutsideXml.h"

#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/remote/CloudProperties.h"

#include "core/DesktopLauncher.h"
#include "files/ShowInExplorerCommand.h"
#include "lube/CommandPopupMenu.h"
#include "lube/types/BoolTypes.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/FileImport.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Row.h"
#include "stuff/RowsCommandProvider.h"
#include "stuff/RowsCommands.h"

namespace tracks
{

namespace
{

const char* const isSampleName = "isSample";
const char* const remoteTrackPrefix = "remote-track://";

std::unique_ptr<lube::CommandResult> ok (std::int32_t code = 0) { return std::make_unique<lube::Status> (code, "OK"); }

lube::Value typeValue (bool sample) { return lube::Value (std::in_place_type<lube::PrettyBoolSelectorType>, sample); }

/** Marks the created ids of the target, as the import-and-set commands do after their first
    step. */
std::unique_ptr<lube::CommandResult> markCreated (const stuff::Uri& target, const lube::IdSelection& created, bool sample)
{
    return stuff::SetPropertiesRowsCommand (stuff::Uri (target, stuff::IdSelectionQuery (created)), isSampleName, typeValue (sample))
        .execute();
}

} // namespace

//==============================================================================
SetTrackTypeCommand::SetTrackTypeCommand (const stuff::Uri& source, const stuff::Uri& target, std::int32_t trackType)
    : sourceUri (source), targetUri (target), type (trackType)
{
}

std::unique_ptr<lube::CommandResult> SetTrackTypeCommand::execute()
{
    return stuff::SetPropertiesRowsCommand (sourceUri, isSampleName, typeValue (type != 0)).execute();
}

//==============================================================================
ImportTrackAndSetTypeCommand::ImportTrackAndSetTypeCommand (const stuff::Uri& source, const stuff::Uri& target, std::int32_t trackType)
    : sourceUri (source), targetUri (target), type (trackType)
{
}

std::unique_ptr<lube::CommandResult> ImportTrackAndSetTypeCommand::execute()
{
    stuff::ExportRowsCommand transfer (sourceUri, targetUri);
    transfer.execute();
    createdIds = transfer.getCreatedIds();
    targetIds = transfer.getTargetIds();
    return markCreated (targetUri, createdIds, type != 0);
}

//==============================================================================
ImportFilesAndSetTrackTypesCommand::ImportFilesAndSetTrackTypesCommand (const stuff::Uri& target, const juce::StringArray& filePaths,
                                                                        bool trackType)
    : paths (filePaths), targetUri (target), type (trackType)
{
}

std::unique_ptr<lube::CommandResult> ImportFilesAndSetTrackTypesCommand::execute()
{
    stuff::ImportFilesRowsCommand import (targetUri, paths, false);
    import.execute();
    createdIds = import.getCreatedIds();
    targetIds = import.getTargetIds();
    return markCreated (targetUri, createdIds, type);
}

//==============================================================================
RemoveReferenceTracksCommand::RemoveReferenceTracksCommand (const stuff::Uri& entries, std::uint32_t modifierKeys)
    : entriesUri (entries), modifiers (modifierKeys)
{
}

std::unique_ptr<lube::CommandResult> RemoveReferenceTracksCommand::execute()
{
    const auto entries = stuff::findRows (entriesUri, true);

    if (entries == nullptr)
        return ok (11);

    lube::IdSelection referred;
    stuff::Node* collectionNode = nullptr;

    for (int p = 0; p < entries->getSize(); ++p)
    {
        auto* entry = dynamic_cast<Track*> (entries->getRow (p));
        auto* track = entry != nullptr ? entry->getSourceTrack() : nullptr;

        if (track == nullptr)
            continue;

        if (collectionNode == nullptr)
            if (auto* owner = track->getRows(); owner != nullptr && owner->getRootRows() != nullptr)
                collectionNode = owner->getRootRows()->getNode();

        referred.add (track->getId());
    }

    if (referred.isEmpty() || collectionNode == nullptr)
        return ok();

    const stuff::Uri tracksUri (collectionNode->getUri(), stuff::IdSelectionQuery (referred));
    std::unique_ptr<lube::Command> removal;

    if (auto* provider = stuff::getRowsCommandProvider())
        removal = provider->getRowsKeyCommand (
            tracksUri, juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys (static_cast<int> (modifiers)), 0));

    if (removal == nullptr)
        removal = std::make_unique<stuff::RemoveRowsCommand> (tracksUri);

    return removal->execute();
}

//==============================================================================
ShowInBrowserCommand::ShowInBrowserCommand (const juce::String& text) : address (text) {}

juce::String ShowInBrowserCommand::toOpenableAddress (const juce::String& text)
{
    auto candidate = text.trim();

    if (candidate.containsChar ('@') && ! candidate.containsChar (':'))
        candidate = "mailto:" + candidate;

    if (core::isWebAddress (candidate) || core::hasAllowedScheme (candidate, { "mailto" }))
        return candidate;

    return {};
}

std::unique_ptr<lube::CommandResult> ShowInBrowserCommand::execute()
{
    const auto openable = toOpenableAddress (address);

    if (openable.isEmpty() || ! core::openWithDesktop (openable))
        return ok (16);

    return ok();
}

void addShowLocationItem (lube::CommandPopupMenu& menu, const stuff::Uri& tracksUri, bool enabled)
{
    const auto rows = stuff::findRows (tracksUri, true);

    if (rows == nullptr || rows->getSize() != 1)
        return;

    auto* track = rows->getRow (0);

    if (track == nullptr)
        return;

    const auto location = track->getValue (TrackPropertyIds::fullpath).toString();

    if (location.startsWith (remoteTrackPrefix))
    {
        const auto permalink = readCloudProperties (track->getValue (TrackPropertyIds::cloudProperties).toString()).permalink;

        if (permalink.isNotEmpty())
            menu.addCommand (juce::translate ("Open in browser"), std::make_unique<ShowInBrowserCommand> (permalink), enabled);

        return;
    }

    files::addShowInExplorerItem (menu, juce::File::isAbsolutePath (location) ? juce::File (location) : juce::File(), enabled);
}

} // namespace tracks
