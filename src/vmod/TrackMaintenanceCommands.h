#pragma once

#include "core/Ref.h"
#include "lube/Command.h"
#include "stuff/Rows.h"
#include "stuff/Uri.h"
#include "tracks-db/commands/CollectionTrackCommands.h"

namespace vmod
{

/** "remove-player-track": removes tracks from the collection after asking. While deck A or B
    holds one of them (and is not free), one question warns that playback stops; otherwise the
    collection's own question (none with Ctrl). Recordings among them offer to delete their
    files, and leave the slots of their session's history list (which stops being a recording
    session once none is left). A refusal gives code 0 "Aborted" and removes nothing. */
class RemoveTracksCommand : public lube::Command
{
public:
    RemoveTracksCommand (const stuff::Uri& rows, std::uint32_t modifierKeys);

    juce::String getName() const override { return "remove-player-track"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    bool confirm();
    void releaseRecordings (const stuff::Rows& rows);

    const stuff::Uri uri;
    tracks_db::RemoveCollectionTracksCommand removal;
};

/** "batch-update-tags": writes each track's collection values into its file's tags, on the
    message thread. Without rows, code 0 "OK"; with rows, no status. */
class UpdateTracksTagCommand : public lube::Command
{
public:
    explicit UpdateTracksTagCommand (const core::Ref<stuff::Rows>& rows);

    juce::String getName() const override { return "batch-update-tags"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    core::Ref<stuff::Rows> rows;
};

/** "rekordbox sync": the tutorial first when "Show rkb export tuto" is on (the export once the
    user confirms), otherwise the export at once. No status. */
class RkbSyncCommand : public lube::Command
{
public:
    juce::String getName() const override { return "rekordbox sync"; }
    std::unique_ptr<lube::CommandResult> execute() override;
};

/** "resetPlayedStatusTrackFileCommand": the tracks of the address lose their played mark (status 13).
    Code 11 "OK" for an address without rows, otherwise code 0 "OK". */
class ResetPlayedStatusCommand : public lube::Command
{
public:
    explicit ResetPlayedStatusCommand (const stuff::Uri& rows);

    juce::String getName() const override { return "resetPlayedStatusTrackFileCommand"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri uri;
};

} // namespace vmod
