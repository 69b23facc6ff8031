#pragma once

#include "core/Ref.h"
#include "stuff/Command.h"
#include "stuff/Node.h"
#include "stuff/Rows.h"
#include "stuff/Uri.h"
#include "remote_media/UploadDetails.h"

#include <cstdint>

namespace tracks_db
{

class CollectionDatabase;

/** Whether any of the rows' tracks is an entry of a history session: one join of the rows'
    ids against the history entries, in an exclusive transaction. A check that cannot run
    answers true (it only adds a question). */
bool rowsBelongToHistory (CollectionDatabase& database, const stuff::Rows& rows);

/** "remove-collection-track": removes the selected tracks from the collection after asking.
    Tracks that a history session holds always ask, with a warning first; other tracks go
    without a question when Ctrl was held (also from a right-click menu chosen with Ctrl), or
    when asking is off. The program's background jobs are suspended for the whole run (the
    question included) and resumed on every path. Message thread; the questions are modal. */
class RemoveCollectionTracksCommand : public stuff::Command
{
public:
    /** Modifier flags as JUCE's raw modifier keys give them. */
    static constexpr std::uint32_t ctrlFlag = 2, rightButtonFlag = 32;

    RemoveCollectionTracksCommand (const stuff::Uri& tracks, std::uint32_t modifierKeys, std::uint32_t ask);

    juce::String getName() const override { return "remove-collection-track"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** Whether the removal may go on: asks as described above. The collection modules call it
        before their own removals. */
    bool confirmRemoval (bool ask);

    /** Whether any selected track belongs to a history session, by one statement on the
        collection file. A check that cannot run counts as "belongs": it only adds a question. */
    bool belongsToHistory();

private:
    const stuff::Uri tracksUri;
    const std::uint32_t modifiers;
    const std::uint32_t askFlag;
};

/** The artwork a share sends for a track or an entry of a list: the collection track's
    artwork (retrieved now when the cache has none), else the look and feel's picture of a
    missing cover, else none. Message thread. */
juce::Image getShareArtwork (stuff::Row& row);

/** "share-track": hands the first selected track's file to an online service, with the set's
    track list (from the history session, when given) in its description. A file the service
    does not take is to be transcoded into a new file of the user's private upload folder. A
    missing service, a missing file and an empty selection answer "OK" and send nothing.
    Message thread. */
class SharOnCommand : public stuff::Command
{
public:
    SharOnCommand (const stuff::Uri& tracks, stuff::Node* historyNode, const juce::String& serviceName);

    juce::String getName() const override { return "share-track"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** A line feed without a session or for an empty one; else "Tracklist:", two line feeds,
        one numbered "artist - title" line per track and two more line feeds. */
    juce::String makeTrackListText() const;

    /** The folder shares are transcoded into: "zindo-uploads" in the user's private temporary
        folder (core::getPrivateTemporaryFolder), made with mode 0700 and refused when it is a
        link or belongs to another user. An invalid file when it cannot be had. */
    static juce::File getPrivateUploadFolder();

    /** A new empty file, made exclusively in the folder, named ".temp_", a random number, the
        name and the extension. An invalid file on failure. */
    static juce::File createPrivateFile (const juce::File& folder, const juce::String& name, const juce::String& extension);

private:
    const juce::String serviceName;
    core::Ref<stuff::Rows> rows;
    core::Ref<stuff::Node> history;
};

class AutoPlaylistController;

/** "auto-blend-track": starts the automatic playback with the first selected track on the
    player (0 "Autoplay", 1 "Autoplay in Player A", 2 "Autoplay in Player B"). An empty
    selection starts nothing; the answer is "OK" either way. Message thread. */
class AutoBlendTrackCommand : public stuff::Command
{
public:
    AutoBlendTrackCommand (AutoPlaylistController* controller, const stuff::Uri& tracks, std::int32_t player);

    juce::String getName() const override { return "auto-blend-track"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    AutoPlaylistController* controller;
    const stuff::Uri tracksUri;
    const std::int32_t player;
};

} // namespace tracks_db
