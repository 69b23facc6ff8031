#pragma once

#include "tracks/Track.h"

#include "core/Ref.h"
#include "stuff/Command.h"
#include "stuff/Node.h"
#include "stuff/Uri.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace tracks
{

/** A track of an online service, known by its "remote-track://" location: its values live in
    memory (the location as the full path, the last part of the location as the name) until
    the collection takes them over. Message thread, except construction. */
class RemoteTrack : public Track
{
public:
    RemoteTrack (stuff::Rows* owner, const juce::String& location);

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override;
    bool isPropertyEditable (lube::Id) const override { return false; }
    const lube::Value& getValue (lube::Id property) const override;
    bool doSetValue (lube::Id property, const lube::Value& value) override;

private:
    lube::Id id;
    std::map<std::uint64_t, lube::Value> values;
};

/** Tells the window of a remote listing or import how far its worker is: done of total, under
    the window's lock. Worker thread. */
void reportRemoteProgress (vice::ViceThreadWithProgressWindow& window, int done, int total);

/** Turns "remote-track://" locations into tracks of the import list's rows: the tracks are made
    on the window's worker thread, then added to the rows on the message thread once the window
    closes. Other texts are skipped. A cancel keeps what was made so far. */
class RemoteTracksImporter : public vice::ViceThreadWithProgressWindow
{
public:
    RemoteTracksImporter (const core::Ref<stuff::Rows>& rows, const juce::StringArray& locations);
    ~RemoteTracksImporter() override;

    void run() override;

    /** Adds the tracks made to the rows, telling their listeners; answers how many. Message
        thread. */
    int addTracks();

private:
    core::Ref<stuff::Rows> rows;
    const juce::StringArray locations;
    juce::CriticalSection madeLock;
    std::vector<core::Ref<RemoteTrack>> made;
};

/** Reads the media properties (video size, codec) of rows into them. Message thread; with more
    than one row, the work runs on the window's worker. */
class UpdateRowsFromMediaInfoProgressWindow : public vice::ViceThreadWithProgressWindow
{
public:
    UpdateRowsFromMediaInfoProgressWindow (const stuff::Uri& rowsUri, const core::Ref<stuff::Rows>& rows);
    ~UpdateRowsFromMediaInfoProgressWindow() override;

    void run() override;
    /** One row: the work at once, on the calling thread, without a window; more: the window. */
    void update();

    int getRowsDone() const noexcept { return done; }

private:
    const stuff::Uri uri;
    core::Ref<stuff::Rows> rows;
    std::atomic<int> done { 0 };
};

/** "import": brings tracks of online services into the program. A new list named after the
    current date and time is made in the "imports-remote-tracks" repository and filled with the
    locations (the program's background jobs suspended meanwhile, and resumed on every path);
    with a target, its tracks are then transferred there and the list is deleted unless kept. */
class ImportRemoteTracksCommand : public stuff::MoveCommand
{
public:
    ImportRemoteTracksCommand (const stuff::Uri& target, const juce::StringArray& remoteLocations, bool keepList);
    ImportRemoteTracksCommand (const juce::StringArray& remoteLocations, bool keepList);

    juce::String getName() const override { return "import"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** The import list made by the last execute. */
    const core::Ref<stuff::Node>& getImportNode() const noexcept { return importNode; }

private:
    const stuff::Uri targetUri;
    const juce::StringArray locations;
    const bool keep;
    core::Ref<stuff::Node> importNode;
};

/** "mediaInfoVideoUpdate": runs an import or transfer, then reads the media properties of the
    rows it created in the target. Takes the inner command. 11 "OK" when the created rows make
    no address; "OK" otherwise, also when nothing was created or the update was cancelled. */
class UpdateRowsFromMediaInfoCommandDecorator : public stuff::MoveCommand
{
public:
    UpdateRowsFromMediaInfoCommandDecorator (const stuff::Uri& target, std::unique_ptr<stuff::MoveCommand> inner);

    juce::String getName() const override { return "mediaInfoVideoUpdate"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    const lube::IdSelection& getCreatedIds() const override { return inner->getCreatedIds(); }
    const lube::IdSelection& getTargetIds() const override { return inner->getTargetIds(); }

    /** The list whose new rows are read, and the command that makes them. */
    const stuff::Uri& getTarget() const noexcept { return targetUri; }
    const stuff::MoveCommand& getInner() const noexcept { return *inner; }

private:
    const stuff::Uri targetUri;
    std::unique_ptr<stuff::MoveCommand> inner;
};

} // namespace tracks
