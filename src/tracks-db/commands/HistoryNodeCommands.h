#pragma once

#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeCommands.h"
#include "stuff/Uri.h"

namespace tracks_db
{

class HistoryModel;

/** Clears property 49 (the recorded-session path) of every collection track that a recording
    session names as one of its recorded inputs. A session without the recording flag, an
    invalid input id and a track the collection does not hold are passed over. The tracks are
    looked up in the Music rows of the session node's repository. Message thread. */
void clearRecordedSessionMarks (stuff::Node& sessionNode);

/** "delete-history-node": the framework's node deletion, which clears the recorded-session
    marks of the session between the user's yes and the deletion. */
class DeleteHistoryNodeCommand : public stuff::DeleteNodeCommand
{
public:
    using stuff::DeleteNodeCommand::DeleteNodeCommand;

    juce::String getName() const override { return "delete-history-node"; }
    bool confirm (const juce::String& nodeName) override;

    std::unique_ptr<lube::CommandResult> execute() override;

private:
    core::Ref<stuff::Node> target;
};

/** "delete-history-node" on the whole history: asks the question alone (no name), clears the
    recorded-session marks of every session below the root, deletes every child of the root
    and tells the root's listeners. Cancel answers 0 "Aborted". Message thread. */
class DeleteHistoryChildrenCommand : public stuff::Command
{
public:
    DeleteHistoryChildrenCommand (const stuff::Uri& root, bool ask, const juce::String& question);

    juce::String getName() const override { return "delete-history-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri rootUri;
    const bool ask;
    const juce::String question;
};

/** The menu of the history root: "New Session", and with at least one session a separator
    and "Delete Entire History". */
class HistoryRootNodeCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override;
};

/** The menu of a folder of sessions: "Delete Folder" only. */
class HistoryFolderCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override;
};

/** The menu of one session: copy it into the playlists (or one of their folders), export it
    as a playlist file, delete it. */
class HistoryNodeCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override;
    virtual std::unique_ptr<lube::Command> getRenameCommand (stuff::Node& node);
};

} // namespace tracks_db
