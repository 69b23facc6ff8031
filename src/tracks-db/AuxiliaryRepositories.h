#pragma once

#include "stuff/Repository.h"
#include "tracks/list/TrackListModel.h"
#include "tracks/list/TrackListNode.h"

namespace tracks_db
{

/** The root of an auxiliary list's repository: over an unnamed model without a parent, with
    the list node as its only child. Paths end here (it is the repository's root). */
class AuxiliaryRootNode : public tracks::TrackListRootNode
{
public:
    explicit AuxiliaryRootNode (stuff::Repository* repository);

    int getKindCode() const override { return 1024; }
    bool appendToPath (stuff::Path& path) const override;

protected:
    /** The list node is added by the repository's opening. */
    void populate() override {}
};

/** The node of an auxiliary list. */
class AuxiliaryListNode : public tracks::TrackListNode
{
public:
    AuxiliaryListNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model, int kindCode);

    int getKindCode() const override { return kindCode; }

private:
    const int kindCode;
};

/** The model of an auxiliary list: it stores nothing and has no children; its rows are made by
    its kind over the Music rows of the collection the node's authority names. */
class AuxiliaryListModel : public tracks::TrackListModel
{
public:
    explicit AuxiliaryListModel (tracks::TrackListModel* parent);

    juce::String getTypeName() const override { return {}; }
    bool acceptsChildren() const override { return false; }
};

//==============================================================================
class AutoPlaylistRootNode : public AuxiliaryRootNode
{
public:
    using AuxiliaryRootNode::AuxiliaryRootNode;
};

class AutoPlaylistNode : public AuxiliaryListNode
{
public:
    AutoPlaylistNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model);
};

/** "Autoplay": the queue that automatic playback works through, kept in AutoTracks. */
class AutoPlaylistModel : public AuxiliaryListModel
{
public:
    using AuxiliaryListModel::AuxiliaryListModel;
    stuff::NodeRows* createRows (stuff::Node* node) override;
};

class PrepareRootNode : public AuxiliaryRootNode
{
public:
    using AuxiliaryRootNode::AuxiliaryRootNode;
};

class PrepareNode : public AuxiliaryListNode
{
public:
    PrepareNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model);
};

/** "Prepare": tracks set aside for the next sets, each at most once, kept in PrepareTracks. */
class PrepareListModel : public AuxiliaryListModel
{
public:
    using AuxiliaryListModel::AuxiliaryListModel;
    stuff::NodeRows* createRows (stuff::Node* node) override;
};

class MemoryRootNode : public AuxiliaryRootNode
{
public:
    using AuxiliaryRootNode::AuxiliaryRootNode;
};

class MemoryNode : public AuxiliaryListNode
{
public:
    MemoryNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model);
};

/** "Memory": entries kept in memory only. */
class MemoryListModel : public AuxiliaryListModel
{
public:
    using AuxiliaryListModel::AuxiliaryListModel;
    stuff::NodeRows* createRows (stuff::Node* node) override;
};

class PartialRootNode : public AuxiliaryRootNode
{
public:
    using AuxiliaryRootNode::AuxiliaryRootNode;
};

class PartialNode : public AuxiliaryListNode
{
public:
    PartialNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model);
};

/** "Partial": in-memory entries that play part of a track. */
class PartialListModel : public AuxiliaryListModel
{
public:
    using AuxiliaryListModel::AuxiliaryListModel;
    stuff::NodeRows* createRows (stuff::Node* node) override;
};

//==============================================================================
/** A repository holding one flat list of a collection, its authority the collection file's
    path: a root node with the list node as its only child. Opening always succeeds; the list's
    rows need the collection to be open. Message thread only. */
template<class RootNode, class ListNode, class ListModel> class AuxiliaryRepository : public stuff::Repository
{
public:
    AuxiliaryRepository (const char* listName, const char* homePath) : name (listName), home (homePath) {}

    stuff::Path getHomePath() const override { return stuff::Path (home); }

protected:
    bool open (const juce::String&) override
    {
        core::Ref<RootNode> root (new RootNode (this));
        setRootNode (root);

        core::Ref<ListModel> model (new ListModel (root->getModel().get()));
        model->setName (name, false);
        model->setFolder (false);
        model->setIdentifier (lube::Id (root->getId().getValue() + 1));

        root->addChild (core::Ref<stuff::Node> (new ListNode (this, model)), false);
        root->loadChildren();
        return true;
    }

    void doClose() override { setRootNode (nullptr); }

    /** A repository of the same kind sharing the root node. */
    template<class R> R* cloneAs() const
    {
        auto* copy = new R();
        copy->setRootNode (getRootNode());
        return copy;
    }

private:
    const juce::String name, home;
};

/** "auto-tracks": the list "Autoplay" at "/Autoplay". */
class AutoPlayRepository : public AuxiliaryRepository<AutoPlaylistRootNode, AutoPlaylistNode, AutoPlaylistModel>
{
public:
    AutoPlayRepository() : AuxiliaryRepository ("Autoplay", "/Autoplay") {}
    AutoPlayRepository* clone() const override { return cloneAs<AutoPlayRepository>(); }
    const juce::String& getClassName() const override;
};

/** "prepare-tracks": the list "Prepare" at "/Prepare". */
class PrepareRepository : public AuxiliaryRepository<PrepareRootNode, PrepareNode, PrepareListModel>
{
public:
    PrepareRepository() : AuxiliaryRepository ("Prepare", "/Prepare") {}
    PrepareRepository* clone() const override { return cloneAs<PrepareRepository>(); }
    const juce::String& getClassName() const override;
};

/** "memory-tracks": the list "Memory" at "/Memory". */
class MemoryRepository : public AuxiliaryRepository<MemoryRootNode, MemoryNode, MemoryListModel>
{
public:
    MemoryRepository() : AuxiliaryRepository ("Memory", "/Memory") {}
    MemoryRepository* clone() const override { return cloneAs<MemoryRepository>(); }
    const juce::String& getClassName() const override;
};

/** "partial-tracks": the list "Partial" at "/Partial". */
class PartialRepository : public AuxiliaryRepository<PartialRootNode, PartialNode, PartialListModel>
{
public:
    PartialRepository() : AuxiliaryRepository ("Partial", "/Partial") {}
    PartialRepository* clone() const override { return cloneAs<PartialRepository>(); }
    const juce::String& getClassName() const override;
};

} // namespace tracks_db
