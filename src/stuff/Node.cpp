#include "stuff/Node.h"

#include "stuff/EmptyNodeContentEditor.h"
#include "stuff/Repository.h"

#include "lube/Value.h"
#include "lube/types/StringTypes.h"

#include <algorithm>

namespace stuff
{

namespace
{
using NodeRemoved = core::NullaryNotification<Node, NodeListener, &NodeListener::nodeRemoved>;
using ChildrenChanged = core::NullaryNotification<Node, NodeListener, &NodeListener::childrenChanged>;
using ChildRenamed = core::UnaryNotification<Node, NodeListener, const juce::String&, &NodeListener::childRenamed>;
using NodeRenamed = core::UnaryNotification<Node, NodeListener, const juce::String&, &NodeListener::nodeRenamed>;
using ContentChanged = core::NullaryNotification<Node, NodeListener, &NodeListener::nodeContentChanged>;
using RenameRequested = core::NullaryNotification<Node, NodeListener, &NodeListener::renameRequested>;
using ChildRenameRequested = core::NullaryNotification<Node, NodeListener, &NodeListener::childRenameRequested>;

Node::Warning& currentWarning()
{
    static Node::Warning warning;
    return warning;
}
} // namespace

//==============================================================================
IconBook::IconBook (int size) : icons (static_cast<std::size_t> (std::max (0, size)))
{
}

void IconBook::setIcon (int index, pipes::RefCountedDrawable* drawable)
{
    if (index >= 0 && index < size())
        icons[static_cast<std::size_t> (index)] = drawable;
}

pipes::RefCountedDrawable* IconBook::getIcon (int index) const
{
    return index >= 0 && index < size() ? icons[static_cast<std::size_t> (index)].get() : nullptr;
}

//==============================================================================
void EmptyNodeRows::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Rows";
    singular = "Row";
}

//==============================================================================
Node::Node (Repository* owningRepository) : repository (owningRepository)
{
}

Node::~Node()
{
    dropChildren (true);
}

void Node::getPropertyNames (juce::StringArray& names) const { names.add ("name"); }

bool Node::getProperty (const juce::String& name, lube::Value& value) const
{
    if (name == "name")
    {
        value = lube::Value (getName());
        return true;
    }

    return lube::DynamicPropertyContainer::getProperty (name, value);
}

juce::String Node::getDisplayName() const
{
    return isRenamable() ? getName() : juce::translate (getName());
}

core::Ref<NodeRows> Node::getRows()
{
    if (rows == nullptr)
        rows = createRows();

    return rows;
}

Uri Node::getSelectionUri()
{
    return Uri (getUri(), ParsedQuery ("all"));
}

bool Node::appendToPath (Path& path) const
{
    path.prependSegment (getName());
    return true;
}

NodeRows* Node::createRows() { return new EmptyNodeRows (this); }

juce::Component* Node::createContentEditor() { return new EmptyNodeContentEditor(); }

//==============================================================================
core::Ref<Node> Node::getRootNode() const
{
    return repository != nullptr ? repository->getRootNode() : core::Ref<Node>();
}

bool Node::isInSubtreeOf (const Node* node) const
{
    for (auto* n = this; n != nullptr; n = n->parent)
        if (n == node)
            return true;

    return false;
}

void Node::loadChildren()
{
    if (loaded)
        return;

    loaded = true;
    populate();
}

core::Ref<Node> Node::getChild (const juce::String& name)
{
    loadChildren();
    const auto it = byName.find (name);
    return it != byName.end() ? core::Ref<Node> (it->second) : core::Ref<Node>();
}

core::Ref<Node> Node::findChild (lube::Id id) const
{
    const auto it = byId.find (id.getValue());
    return it != byId.end() ? core::Ref<Node> (it->second) : core::Ref<Node>();
}

core::Ref<Node> Node::getChildAt (int index) const
{
    return index >= 0 && index < getNumChildren() ? children[static_cast<std::size_t> (index)] : core::Ref<Node>();
}

juce::String Node::makeUniqueChildName (const juce::String& name)
{
    loadChildren();

    if (! hasChildNamed (name))
        return name;

    for (int number = 1;; ++number)
    {
        const auto candidate = name + " (" + juce::String (number) + ")";

        if (! hasChildNamed (candidate))
            return candidate;
    }
}

void Node::storeChild (const core::Ref<Node>& child)
{
    children.push_back (child);
    byName[child->getName()] = child.get();
    byId[child->getId().getValue()] = child.get();
}

core::Ref<Node> Node::unstoreChild (Node* child)
{
    const auto it = std::find (children.begin(), children.end(), child);

    if (it == children.end())
        return {};

    auto released = std::move (*it);
    children.erase (it);
    released->parent = nullptr;
    reindex();
    return released;
}

void Node::reindex()
{
    // Later children win a shared name or id, as when they were added.
    byName.clear();
    byId.clear();

    for (const auto& child : children)
    {
        byName[child->getName()] = child.get();
        byId[child->getId().getValue()] = child.get();
    }
}

core::Ref<Node> Node::addChild (const core::Ref<Node>& child, bool notify)
{
    if (child == nullptr)
        return {};

    storeChild (child);
    child->parent = this;

    if (notify)
        notifier.notify (this, ChildrenChanged());

    return child;
}

bool Node::removeChild (const core::Ref<Node>& child, bool notify)
{
    if (child == nullptr || std::find (children.begin(), children.end(), child) == children.end())
        return false;

    const core::Ref<Node> keep (child);

    while (keep->getNumChildren() > 0)
        keep->removeChild (keep->getChildAt (0), true);

    keep->notifier.notify (keep.get(), NodeRemoved());
    unstoreChild (keep.get());

    if (notify)
        notifier.notify (this, ChildrenChanged());

    return true;
}

void Node::moveChild (const core::Ref<Node>& node, int position)
{
    if (node == nullptr)
        return;

    willMoveChild (node.get(), position);
    const core::Ref<Node> keep (node);

    if (keep->parent == this)
    {
        const auto it = std::find (children.begin(), children.end(), keep);
        auto from = static_cast<int> (it - children.begin());
        auto to = position;

        // The node leaves its old place first.
        if (to > from)
            --to;

        to = juce::jlimit (0, getNumChildren() - 1, to);
        auto moving = std::move (children[static_cast<std::size_t> (from)]);
        children.erase (children.begin() + from);
        children.insert (children.begin() + to, std::move (moving));
        reindex();
        notifier.notify (this, ChildrenChanged());
        return;
    }

    auto* oldParent = keep->parent;
    storeChild (keep);
    auto to = juce::jlimit (0, getNumChildren() - 1, position);
    children.pop_back();
    children.insert (children.begin() + to, keep);
    reindex();

    if (oldParent != nullptr)
        oldParent->unstoreChild (keep.get());

    keep->parent = this;
    notifier.notify (this, ChildrenChanged());

    if (oldParent != nullptr)
        oldParent->notifier.notify (oldParent, ChildrenChanged());
}

void Node::deleteChildren()
{
    const auto all = children;

    for (const auto& child : all)
        deleteChild (child.get());
}

void Node::removeAllChildren (bool notify)
{
    auto released = std::move (children);
    children.clear();
    byName.clear();
    byId.clear();

    for (const auto& child : released)
        child->parent = nullptr;

    if (notify)
        notifier.notify (this, ChildrenChanged());
}

bool Node::rename (const juce::String& newName)
{
    if (! isRenamable())
        return false;

    if (newName == getName())
        return true;

    if (parent != nullptr)
    {
        if (parent->getChild (newName) != nullptr)
        {
            warn (juce::translate ("Cannot rename"), juce::translate ("An item with the same name already exists!"));
            return false;
        }

        auto* owner = parent;
        const core::Ref<Node> keep (this);
        owner->unstoreChild (this);
        const auto renamed = setName (newName);

        // Back in at the end of the order, under whatever name it now has.
        owner->storeChild (keep);
        parent = owner;

        if (! renamed)
            return false;
    }
    else if (! setName (newName))
    {
        return false;
    }

    notifier.notify (this, NodeRenamed (newName));

    if (parent != nullptr)
        parent->notifier.notify (this, ChildRenamed (newName));

    return true;
}

void Node::dropChildren (bool parentGoing)
{
    auto released = std::move (children);
    children.clear();
    byName.clear();
    byId.clear();

    for (const auto& child : released)
    {
        // A dying parent must not be reached (a reference taken to it now would delete it a
        // second time); a refreshing one is still there while its children are told.
        if (parentGoing)
            child->parent = nullptr;

        child->notifier.notify (child.get(), NodeRemoved());
        child->parent = nullptr;
    }

    notifier.notify (this, ChildrenChanged());
}

void Node::refresh()
{
    if (loaded)
    {
        dropChildren (false);
        loaded = false;
        childrenUnloaded();
    }

    notifier.notify (this, ContentChanged());
}

void Node::notifyContentChanged() { notifier.notify (this, ContentChanged()); }

void Node::requestRename()
{
    notifier.notify (this, RenameRequested());

    if (const auto above = parent)
        above->notifier.notify (this, ChildRenameRequested());
}

void Node::getPath (Path& path) const
{
    path.resetToHome();

    for (auto* n = this; n != nullptr; n = n->parent)
        if (! n->appendToPath (path))
            break;
}

Uri Node::getUri() const
{
    Path path;
    getPath (path);
    return Uri (repository != nullptr ? repository->getRoot() : RepositoryRoot(), path);
}

core::Ref<Node> Node::walkPath (const core::Ref<Node>& start, const Path& path, bool nearest)
{
    auto current = start;

    for (const auto& segment : path)
    {
        if (current == nullptr)
            return {};

        if (segment == ".")
            continue;

        if (segment == "..")
        {
            current = current->getParent();

            if (current == nullptr)
                return {};

            continue;
        }

        auto child = current->getChild (segment);

        if (child == nullptr)
            return nearest ? current : core::Ref<Node>();

        current = child;
    }

    return current;
}

void Node::setWarning (Warning warning) { currentWarning() = std::move (warning); }

void Node::warn (const juce::String& title, const juce::String& message)
{
    if (const auto& warning = currentWarning())
    {
        warning (title, message);
        return;
    }

    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message);
}

} // namespace stuff
