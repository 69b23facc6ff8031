#pragma once

#include "core/Ref.h"
#include "lube/Command.h"
#include "stuff/Rows.h"
#include "stuff/Uri.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "tracks/MediaTagger.h"
#include "tracks/Track.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <atomic>
#include <vector>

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

/** "batch-reload-tags": reads the tags of the tracks' files again and copies them into the
    collection. Tracks whose file is there are read again (their missing mark goes); tracks whose
    file is gone get the missing mark and are left out. The copy runs behind the "Reload Tags"
    window with the background jobs suspended. Code 0 "OK" (also without rows); a failed read of
    the files gives that read's status. Remote tracks only lose or keep their missing mark: the
    online services do not yet give their data again. */
class ReloadTracksTagCommand : public lube::Command
{
public:
    explicit ReloadTracksTagCommand (const core::Ref<stuff::Rows>& rows);
    /** The rows of the address, its query applied. */
    explicit ReloadTracksTagCommand (const stuff::Uri& rows);

    juce::String getName() const override { return "batch-reload-tags"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    core::Ref<stuff::Rows> rows;
};

/** The copy of freshly read tags into the collection's tracks, on a worker thread behind a
    progress window, in one transaction of the tracks' rows. Update row i takes fresh row i only
    when both name the same file; WAV and AIFF tracks are left as they are. Each track's copy is
    made under the message manager's lock, so that its listeners hear it as on the message
    thread. */
class TracksUpdater : public vice::ViceThreadWithProgressWindow
{
public:
    TracksUpdater (const core::Ref<stuff::Rows>& transactionRows, const core::Ref<stuff::Rows>& updateRows,
                   const core::Ref<stuff::Rows>& freshRows);
    ~TracksUpdater() override;

    void run() override;

    /** What the window shows for a track: its name, cut to 47 characters and "..." when longer
        than 50. */
    static juce::String describe (const juce::String& name);
    /** Copies the tag properties that differ (keeping the album artist, tempo, gain and key
        when the file has none), then asks for the artwork again. */
    static void copyTags (const tracks::Track& fresh, tracks::Track& track);

private:
    core::Ref<stuff::Rows> transaction, update, fresh;
};

/** "batch-update-tags": writes each track's collection values into its file's tags. The values
    are read on the message thread; one file is written there too, more on the worker thread of
    a "Write All Tags" window with a Cancel button (TagsWriter), so that the window and the
    program go on answering while a thousand files are written. Cancel stops between two files:
    each file is written whole or not at all. Without rows, code 0 "OK"; with rows, no status,
    or code 0 "Aborted" when cancelled. */
class UpdateTracksTagCommand : public lube::Command
{
public:
    explicit UpdateTracksTagCommand (const core::Ref<stuff::Rows>& rows);

    juce::String getName() const override { return "batch-update-tags"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    core::Ref<stuff::Rows> rows;
};

/** The file writes of a tag update, on a worker thread behind its progress window: each
    track's values, read before, go through the track's tagger (its file's lock serialises them
    with the edits' own writes). The window shows the track's name and the share done. */
class TagsWriter : public vice::ViceThreadWithProgressWindow
{
public:
    struct File
    {
        lube::Id track;
        juce::File file;
        tracks::PropertyMap tags;
        juce::String name;
    };

    explicit TagsWriter (std::vector<File> files);
    ~TagsWriter() override;

    void run() override;

    /** How many files were handed to their tagger (after the run). */
    int getNumWritten() const noexcept { return written.load(); }

private:
    const std::vector<File> files;
    std::atomic<int> written { 0 };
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
