#pragma once

#include "stuff/NodeListener.h"
#include "stuff/NodeRows.h"
#include "stuff/Path.h"
#include "stuff/Uri.h"

#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/DynamicPropertyContainer.h"
#include "lube/Id.h"
#include "lube/Interfaces.h"
#include "pipes/RefCountedDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace stuff
{

class Node;
class Repository;

using NodeNotifier = core::Notifier<Node, NodeListener>;

/** A fixed number of shared drawables, all empty at first. */
class IconBook
{
public:
    explicit IconBook (int size);

    /** Replaces the entry (the old drawable is released); an index outside does nothing. */
    void setIcon (int index, pipes::RefCountedDrawable* drawable);
    /** The entry, or null. */
    pipes::RefCountedDrawable* getIcon (int index) const;
    int size() const noexcept { return static_cast<int> (icons.size()); }

private:
    std::vector<core::Ref<pipes::RefCountedDrawable>> icons;
};

/** What a new child should be (a name, a kind such as folder or list, properties to read), or
    a node that is to move in. */
struct ChildRequest
{
    juce::String name;
    int kind = 0;
    const lube::DynamicPropertyContainer* properties = nullptr;
    core::Ref<Node> node;
};

/** The rows of a node that has none. */
class EmptyNodeRows : public NodeRows
{
public:
    explicit EmptyNodeRows (Node* node) : NodeRows (node) {}

    void getNames (juce::String& plural, juce::String& singular) const override;
    void fillColumns (lube::Columns&) override {}
};

/** One node of a repository tree: the collection's music, a playlist, a folder of a drive. It
    has a name and an id, a parent, children made only when first needed (populate), its rows,
    two icons, three flags and listeners. Subclasses decide the children, the name and the
    rows.

    The parent link is a plain pointer; a parent that lets a child go (removal, refresh, its own
    destruction) clears it, so a child that outlives its parent never reaches it. Children are
    held by reference in insertion order and found by position, id and name (a later child of
    the same name or id is the one found).

    Shared through core::Ref. Message thread only; no locks. Not copyable. */
class Node : public lube::Configurable, public lube::DynamicPropertyContainer
{
public:
    enum Flags
    {
        canHaveChildrenFlag = 1,
        renamableFlag = 2,
        /** A mark that some node kinds carry in their flags word (and so in the node data
            that a drag of their rows describes); the framework gives it no meaning. */
        thirdFlag = 4,
        hiddenInTreeFlag = 8
    };

    /** Only canHaveChildren set; no parent, no children, not loaded. */
    explicit Node (Repository* repository);
    /** The children get nodeRemoved and lose their parent; the listeners hear childrenChanged. */
    ~Node() override;

    //==============================================================================
    /** Appends "name". */
    void getPropertyNames (juce::StringArray& names) const override;
    /** "name" is the node's name; other names are the dynamic properties. */
    bool getProperty (const juce::String& name, lube::Value& value) const override;

    virtual juce::String getName() const = 0;
    virtual lube::Id getId() const = 0;
    /** The name as stored when renamable, else translated. */
    virtual juce::String getDisplayName() const;
    /** 512; subclasses answer other powers of two that tell views how to show them. */
    virtual int getKindCode() const { return 512; }
    /** Made by createRows on the first call and kept for the node's life. */
    virtual core::Ref<NodeRows> getRows();
    /** The rows if getRows has made them, else null; never makes them. For work that concerns
        only rows already in memory (writing their queued changes, say). */
    core::Ref<NodeRows> getMadeRows() const { return rows; }
    /** The node's address with the query of all its rows. */
    virtual Uri getSelectionUri();
    /** Short tags a tree draws after the node's name (the samplers that hold a sample bank, say);
        none here. A change of them comes with a change of one of the node's dynamic
        properties. */
    virtual juce::StringArray getMarks() const { return {}; }
    virtual juce::Image getFirstImage() const { return {}; }
    virtual juce::Image getSecondImage() const { return {}; }
    virtual bool isInitiallyOpen() const { return false; }
    virtual bool holdsNoRows() const { return false; }
    virtual bool canCreateChild (const ChildRequest&) const { return false; }
    virtual core::Ref<Node> createChild (const ChildRequest&) { return {}; }
    virtual bool canMoveChildren() const { return false; }
    /** Before a child moves to a new position. */
    virtual void willMoveChild (Node*, int) {}
    /** Deletes the stored data of a child. */
    virtual void deleteChild (Node*) {}
    virtual bool numbersChildren() const { return false; }

protected:
    /** Creates the children, adding them with addChild without notifying. Called once. */
    virtual void populate() = 0;
    /** Stores a new name; false (cannot rename) here. */
    virtual bool setName (const juce::String&) { return false; }

public:
    /** Puts the name in front of the path's segments and answers true; a node at which paths
        end sets the anchor instead and answers false (a repository root: absolute). */
    virtual bool appendToPath (Path& path) const;

protected:
    virtual NodeRows* createRows();
    /** After refresh dropped the children. */
    virtual void childrenUnloaded() {}

public:
    /** The most rows a list node accepts; -1 for no limit. */
    virtual int getRowLimit() const { return -1; }
    /** A new component shown for the node in the browser. */
    virtual juce::Component* createContentEditor();
    virtual bool isContentEditorOf (juce::Component*) const { return false; }

    //==============================================================================
    Repository* getRepository() const noexcept { return repository; }
    core::Ref<Node> getRootNode() const;
    core::Ref<Node> getParent() const { return parent; }
    /** The node is this one or one of its ancestors. */
    bool isInSubtreeOf (const Node* node) const;

    /** Populates the children the first time (marked loaded before populate runs). */
    void loadChildren();
    bool isLoaded() const noexcept { return loaded; }

    /** What exists so far; never loads. */
    int getNumChildren() const noexcept { return static_cast<int> (children.size()); }
    /** Loads the children first. */
    core::Ref<Node> getChild (const juce::String& name);
    bool hasChildNamed (const juce::String& name) const { return byName.count (name) != 0; }
    core::Ref<Node> findChild (lube::Id id) const;
    core::Ref<Node> getChildAt (int index) const;

    /** The name when no child has it, else the first of "name (1)", "name (2)" … that none
        has. Loads the children. */
    juce::String makeUniqueChildName (const juce::String& name);

    /** Adds the node under its name and id and becomes its parent. */
    core::Ref<Node> addChild (const core::Ref<Node>& child, bool notify);
    /** Takes the subtree apart from the bottom (each level notifying), tells the child
        nodeRemoved and lets it go; with notify, childrenChanged here. False for a node that is
        not a child. */
    bool removeChild (const core::Ref<Node>& child, bool notify);
    /** Moves a child to the index, or moves a node of another parent in at the index. */
    void moveChild (const core::Ref<Node>& node, int position);
    /** deleteChild for every child, first to last. */
    void deleteChildren();
    /** Lets every child go without telling them; with notify, childrenChanged here. */
    void removeAllChildren (bool notify);

    /** Only a renamable node. A sibling's name shows the warning "Cannot rename" and fails. On
        success the node is its parent's last child. */
    bool rename (const juce::String& newName);

    /** Drops loaded children (each told nodeRemoved, then childrenChanged here) so they are
        populated again on demand; always sends nodeContentChanged. */
    void refresh();
    void notifyContentChanged();
    void requestRename();

    /** The node's path: names up to the first node at which paths end. */
    void getPath (Path& path) const;
    /** The repository's root with getPath, no query. */
    Uri getUri() const;

    void setIcon (int index, pipes::RefCountedDrawable* drawable) { icons.setIcon (index, drawable); }
    pipes::RefCountedDrawable* getIcon (int index) const { return icons.getIcon (index); }

    void setCanHaveChildren (bool should) { setFlag (canHaveChildrenFlag, should); }
    bool canHaveChildren() const noexcept { return (flags & canHaveChildrenFlag) != 0; }
    void setRenamable (bool should) { setFlag (renamableFlag, should); }
    bool isRenamable() const noexcept { return (flags & renamableFlag) != 0; }
    /** The flags word (Flags). */
    int getFlags() const noexcept { return flags; }
    void setFlag3 (bool should) { setFlag (thirdFlag, should); }
    bool getFlag3() const noexcept { return (flags & thirdFlag) != 0; }
    void setHiddenInTree (bool should) { setFlag (hiddenInTreeFlag, should); }
    bool isHiddenInTree() const noexcept { return (flags & hiddenInTreeFlag) != 0; }

    /** An addition of a present listener is ignored; changes during a notification wait for its
        end. */
    void addListener (NodeListener* listener) { notifier.addListener (listener); }
    void removeListener (NodeListener* listener) { notifier.removeListener (listener); }
    bool hasListener (const NodeListener* listener) const noexcept { return notifier.hasListener (listener); }

    /** Walks the path's segments from the start node (the anchor is the caller's business): "."
        stays, ".." goes up (null at a root), a name goes to that child. A missing child gives
        null, or with nearest the deepest node reached. */
    static core::Ref<Node> walkPath (const core::Ref<Node>& start, const Path& path, bool nearest);

    /** How the rename warning is shown; a modal alert window unless replaced. */
    using Warning = std::function<void (const juce::String& title, const juce::String& message)>;
    static void setWarning (Warning warning);

private:
    void setFlag (int flag, bool should) { flags = should ? (flags | flag) : (flags & ~flag); }
    void storeChild (const core::Ref<Node>& child);
    /** Takes the child out of the store and clears its parent; answers the released reference. */
    core::Ref<Node> unstoreChild (Node* child);
    void reindex();
    void dropChildren (bool parentGoing);
    static void warn (const juce::String& title, const juce::String& message);

    IconBook icons { 2 };
    int flags = canHaveChildrenFlag;
    Node* parent = nullptr;
    std::vector<core::Ref<Node>> children;
    std::map<juce::String, Node*> byName;
    std::map<std::uint64_t, Node*> byId;
    bool loaded = false;
    core::Ref<NodeRows> rows;
    Repository* const repository;
    NodeNotifier notifier;

    JUCE_DECLARE_NON_COPYABLE (Node)
};

} // namespace stuff
