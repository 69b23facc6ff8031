#pragma once

#include "core/Ref.h"
#include "lube/Command.h"
#include "stuff/Rows.h"
#include "stuff/Uri.h"

namespace vmod
{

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
