#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Id.h"
#include "pipes/RefCountedDrawable.h"
#include "stuff/Node.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace lube
{
class DynamicPropertyContainer;
}

namespace stuff
{
class Node;
class NodeRows;
} // namespace stuff

namespace tracks
{

/** The model of one track list or folder of lists (a playlist, a history session, a smart
    list, their folders and roots): what the list nodes show and what the stores keep.

    The base keeps the fields and answers the store operations with nothing done; the
    collection's list kinds bind it to their tables. Icons are looked up in the model and then
    in its parents, so a root sets them once for its whole tree.

    Shared through core::Ref; message thread only. */
class TrackListModel : public virtual core::RefCounted
{
public:
    /** Icon indexes: a folder's two icons, then a list's two icons. */
    enum IconIndex
    {
        folderIcon = 0,
        openFolderIcon = 1,
        listIcon = 2,
        secondListIcon = 3,
        iconCount = 4
    };

    /** A model under the parent (which it does not hold), with no name and the invalid id. */
    explicit TrackListModel (TrackListModel* parent);
    /** A copy of another model's name, identifier and flags (not its icons or parent). */
    TrackListModel (const TrackListModel& other);
    /** A top model with a name and an identifier. */
    TrackListModel (const juce::String& name, lube::Id identifier);
    ~TrackListModel() override;

    //==============================================================================
    // The store side; the base saves nothing, has no rows and no children.

    /** Writes the whole model to its store; true when it is kept (a model without a store
        keeps its fields in memory: true). The node's rename calls it and restores the old
        name when it fails. */
    virtual bool store() { return true; }
    /** What kind of list this is ("Playlist", "Smartlist", ...). */
    virtual juce::String getTypeName() const { return {}; }
    /** New rows for a list node (not yet referenced, as stuff::Node::createRows answers
        them); null for a folder or a model without rows. */
    virtual stuff::NodeRows* createRows (stuff::Node* node);
    /** Fills the vector with the stored children, in their order. */
    virtual void loadChildren (std::vector<core::Ref<TrackListModel>>& children);
    /** A new stored child of the kind (0 list, 1 folder), or null. Some kinds read further
        properties of the new list from the property source, which may be null. */
    virtual core::Ref<TrackListModel> createChild (const juce::String& name, int kind,
                                                   const lube::DynamicPropertyContainer* properties);
    /** Removes the child and its subtree from the store. */
    virtual bool removeChild (TrackListModel* child);
    /** Whether children may be created and moved here. */
    virtual bool acceptsChildren() const { return true; }
    /** Makes this model the other's parent (the other is then saved by the store). */
    virtual bool adoptChild (TrackListModel* child);
    /** Whether lists may be moved into this one. */
    virtual bool canMoveChildren() const { return false; }
    /** Makes the model a child of this one and stores it; here only canMoveChildren's answer. */
    virtual bool moveChild (TrackListModel* child);

    //==============================================================================
    TrackListModel* getParent() const noexcept { return parent; }
    const juce::String& getName() const noexcept { return name; }
    lube::Id getIdentifier() const noexcept { return identifier; }

    /** Sets the name without saving it; with validate, leading and trailing blanks are dropped
        and an empty result is refused (false). */
    bool setName (const juce::String& newName, bool validate);
    void setIdentifier (lube::Id newIdentifier) noexcept { identifier = newIdentifier; }

    bool isFolder() const noexcept { return folder; }
    void setFolder (bool isAFolder) noexcept { folder = isAFolder; }
    /** Passed on to the node made for the model. */
    bool getNodeFlag() const noexcept { return nodeFlag; }
    void setNodeFlag (bool flag) noexcept { nodeFlag = flag; }
    /** Passed on to the node: whether the user may rename the list (true unless cleared). */
    bool isRenamable() const noexcept { return renamable; }
    void setRenamable (bool canRename) noexcept { renamable = canRename; }
    /** A special list shows no first list icon. */
    bool isSpecialList() const noexcept { return specialList; }
    void setSpecialList (bool special) noexcept { specialList = special; }
    /** The model has a row in its store. */
    bool isStored() const noexcept { return stored; }
    void setStored (bool isStoredNow) noexcept { stored = isStoredNow; }
    /** Set on a new smart list, so that its editor opens at once. */
    bool isNewSmartList() const noexcept { return newSmartList; }
    void setNewSmartList (bool isNew) noexcept { newSmartList = isNew; }

    /** Keeps the drawable at the index (0 to 3); another index does nothing. */
    void setIcon (int index, pipes::RefCountedDrawable* drawable);
    /** The model's own icon at the index, else its nearest parent's; null when none has one. */
    pipes::RefCountedDrawable* findIcon (int index) const;

protected:
    void setParent (TrackListModel* newParent) noexcept { parent = newParent; }

private:
    TrackListModel* parent = nullptr;
    juce::String name;
    lube::Id identifier;
    bool folder = false;
    bool nodeFlag = false;
    bool specialList = false;
    bool stored = false;
    bool newSmartList = false;
    bool renamable = true;
    stuff::IconBook icons { iconCount };

    TrackListModel& operator= (const TrackListModel&) = delete;
};

} // namespace tracks
