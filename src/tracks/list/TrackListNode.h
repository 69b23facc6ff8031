#pragma once

#include "tracks/list/TrackListModel.h"

#include "stuff/Node.h"

namespace tracks
{

/** The node of one track list or folder over its model: named and numbered by the model, with
    the rows the model makes. Message thread only. */
class TrackListNode : public stuff::Node
{
public:
    TrackListNode (stuff::Repository* repository, const core::Ref<TrackListModel>& model);
    ~TrackListNode() override;

    juce::String getName() const override;
    lube::Id getId() const override;
    /** A list has no children. */
    void populate() override {}
    /** The model takes the name and saves it; a blank name is refused. */
    bool setName (const juce::String& newName) override;

    const core::Ref<TrackListModel>& getModel() const noexcept { return model; }

    /** The icon of a list that holds a recording session (a page with a red dot), made once
        for the run on the message thread. */
    static pipes::RefCountedDrawable* getRecordingIcon();

    /** The model's node flag, handed over by the folder that made the node. */
    bool getNodeFlag() const noexcept { return nodeFlag; }
    void setNodeFlag (bool flag) noexcept { nodeFlag = flag; }

protected:
    stuff::NodeRows* createRows() override;

private:
    core::Ref<TrackListModel> model;
    bool nodeFlag = false;
};

/** The node of a folder of lists: one child node per child model. Folder children show the
    model icons 0 and 1, list children the model icons 2 (not for a special list) and 3; each
    child node takes its model's node flag. */
class TrackListFolderNode : public TrackListNode
{
public:
    TrackListFolderNode (stuff::Repository* repository, const core::Ref<TrackListModel>& model);

    /** Reads the child models and makes their nodes. */
    void populate() override;
    bool holdsNoRows() const override { return true; }

    bool canCreateChild (const stuff::ChildRequest& request) const override;
    /** A new stored child model (kind 1 a folder, else a list) and its node. */
    core::Ref<stuff::Node> createChild (const stuff::ChildRequest& request) override;
    /** Removes the child's model from the store, then the node. */
    void deleteChild (stuff::Node* child) override;

protected:
    /** The node of a child model; folders get folder nodes. */
    virtual core::Ref<TrackListNode> makeChildNode (const core::Ref<TrackListModel>& childModel);

private:
    core::Ref<TrackListNode> adopt (const core::Ref<TrackListModel>& childModel);
};

/** The folder node at the top of a tree of lists. */
class TrackListRootNode : public TrackListFolderNode
{
public:
    using TrackListFolderNode::TrackListFolderNode;
};

} // namespace tracks
