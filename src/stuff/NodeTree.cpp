#include "stuff/NodeTree.h"

#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeCommands.h"
#include "stuff/RepositoryLookAndFeel.h"

#include "lube/CommandPopupMenu.h"
#include "lube/types/ObjectType.h"

namespace stuff
{

namespace
{

/** The node's first icon, or its first image, fitted to a height keeping its proportions. */
int iconWidthFor (const Node& node, int height)
{
    if (height <= 0)
        return 0;

    if (auto* icon = node.getIcon (0); icon != nullptr && icon->getDrawable() != nullptr)
    {
        const auto bounds = icon->getDrawable()->getDrawableBounds();
        return bounds.getHeight() > 0
                   ? juce::roundToInt (bounds.getWidth() * static_cast<float> (height) / bounds.getHeight())
                   : 0;
    }

    const auto image = node.getFirstImage();
    return image.isValid() && image.getHeight() > 0 ? image.getWidth() * height / image.getHeight() : 0;
}

Path absolutePathOf (const Node& node)
{
    Path path;
    node.getPath (path);
    return path;
}

/** Whether a drag of the program's runs now, from any container on the desktop. */
bool isDragRunning()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* container =
                juce::DragAndDropContainer::findParentDragContainerFor (juce::Desktop::getInstance().getComponent (i)))
            if (container->isDragAndDropActive())
                return true;

    return false;
}

juce::String programName()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();

    return "Zindo";
}

} // namespace

juce::uint32 NodeTreeItem::lastClickTime = 0;

NodeTreeItem::NodeTreeItem (const core::Ref<Node>& nodeToShow, int itemIndex, bool isNumbered)
    : node (nodeToShow), index (itemIndex), numbered (isNumbered)
{
    jassert (node != nullptr);
    node->addListener (this);
    node->addPropertyListener (this);
}

NodeTreeItem::~NodeTreeItem()
{
    node->removePropertyListener (this);
    node->removeListener (this);
}

NodeTreeComponent* NodeTreeItem::getTree() const
{
    return dynamic_cast<NodeTreeComponent*> (getOwnerView());
}

juce::String NodeTreeItem::getLabel() const
{
    const auto name = node->getDisplayName();

    if (!numbered)
        return name;

    return juce::String (index).paddedLeft ('0', 2) + " - " + name;
}

void NodeTreeItem::populate()
{
    clearSubItems();
    node->loadChildren();

    std::vector<core::Ref<Node>> children;

    for (int i = 0; i < node->getNumChildren(); ++i)
        if (auto child = node->getChildAt (i); child != nullptr)
            children.push_back (child);

    if (auto* provider = getNodeCommandProvider())
        if (auto order = provider->getChildrenOrder (*node))
            std::stable_sort (children.begin(), children.end(),
                              [&order] (const core::Ref<Node>& a, const core::Ref<Node>& b) { return order (*a, *b); });

    const auto numbers = node->numbersChildren();
    int count = 0;

    for (const auto& child : children)
    {
        ++count;

        if (child->isHiddenInTree())
            continue;

        auto* item = new NodeTreeItem (child, count, numbers);
        addSubItem (item);

        if (child->isInitiallyOpen())
            item->setOpen (true);
    }

    treeHasChanged();
}

void NodeTreeItem::rebuild()
{
    if (!isOpen())
        return;

    const auto state = getOpennessState();
    populate();

    if (state != nullptr)
        restoreOpennessState (*state);
}

void NodeTreeItem::selectPath (const Path& path)
{
    if (!path.isValid())
        return;

    setOpen (true);
    vice::ViceTreeViewItem* current = this;

    for (const auto& segment : path)
    {
        if (segment == "..")
        {
            if (current->getParentItem() == nullptr)
                break;

            current = current->getParentItem();
            current->setOpen (false);
            continue;
        }

        if (!current->isOpen())
            current->setOpen (true);

        vice::ViceTreeViewItem* next = nullptr;

        for (int i = 0; i < current->getNumSubItems(); ++i)
            if (current->getSubItem (i)->getUniqueName() == segment)
                next = current->getSubItem (i);

        if (next == nullptr)
            break;

        current = next;
        current->setOpen (true);
    }

    current->setOpen (true);
    current->setSelected (true, true);

    if (auto* view = getOwnerView())
        view->scrollToKeepItemVisible (current);
}

bool NodeTreeItem::mightContainSubItems()
{
    return node->canHaveChildren();
}

juce::String NodeTreeItem::getUniqueName() const
{
    return node->getName();
}

void NodeTreeItem::itemOpennessChanged (bool isNowOpen)
{
    if (isNowOpen)
        populate();
    else
        clearSubItems();
}

int NodeTreeItem::getItemWidth() const
{
    auto* view = getOwnerView();

    if (view != nullptr && view->getRootItem() == this && !view->isRootItemVisible())
        return 0;

    const auto height = getItemHeight();
    const juce::Font font (static_cast<float> (height + 12) / 2.0f);
    return font.getStringWidth (getLabel()) + iconWidthFor (*node, height - 4) + 25
           + RepositoryLookAndFeel::getNodeTreeItemMarksWidth (node->getMarks(), height);
}

void NodeTreeItem::paintRowBackground (juce::Graphics& g, int width, int height)
{
    auto* tree = getTree();

    if (tree == nullptr)
        return;

    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&tree->getLookAndFeel()))
        look->drawNodeTreeItemBackground (g, width, height, isSelected(), tree->hasKeyboardFocus (true));
}

void NodeTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    auto* tree = getTree();

    if (tree == nullptr)
        return;

    auto* icon = isSelected() && node->getIcon (1) != nullptr ? node->getIcon (1) : node->getIcon (0);
    const auto* drawable = icon != nullptr ? icon->getDrawable() : nullptr;

    const auto marks = node->getMarks();
    const int marksWidth = juce::jmin (width, RepositoryLookAndFeel::getNodeTreeItemMarksWidth (marks, height));

    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&tree->getLookAndFeel()))
    {
        look->drawNodeTreeItem (g, width - marksWidth, height, getLabel(), drawable, isSelected(), tree->hasKeyboardFocus (true));

        if (marksWidth > 0)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (width - marksWidth, 0);
            look->drawNodeTreeItemMarks (g, marksWidth, height, marks, isSelected(), tree->hasKeyboardFocus (true));
        }

        return;
    }

    g.setColour (tree->findColour (juce::TreeView::linesColourId, true));
    g.drawText (getLabel(), 15, 0, width - marksWidth - 15, height, juce::Justification::centredLeft, true);

    if (marksWidth > 0)
        g.drawText (marks.joinIntoString (" "), width - marksWidth, 0, marksWidth, height, juce::Justification::centred, true);
}

void NodeTreeItem::itemClicked (const juce::MouseEvent& event, bool wasSelectedBeforeTheClick)
{
    if (event.mods.isPopupMenu())
    {
        if (auto* provider = getNodeCommandProvider())
        {
            lube::CommandPopupMenu menu;
            provider->fillNodeMenu (*node, menu);

            if (menu.getNumItems() > 0)
                menu.showAt (getTree());
        }

        return;
    }

    if (!(node->canHaveChildren() && node->isRenamable()))
        return;

    const auto now = juce::Time::getMillisecondCounter();
    const auto interval = static_cast<juce::uint32> (juce::MouseEvent::getDoubleClickTimeout());
    const auto since = now - lastClickTime;

    if (wasSelectedBeforeTheClick && lastClickTime != 0 && since > interval && since < 3 * interval)
        if (auto* tree = getTree())
            tree->startRename (*this);

    lastClickTime = now;
}

void NodeTreeItem::itemDoubleClicked (const juce::MouseEvent&)
{
    lastClickTime = 0;

    if (mightContainSubItems())
        setOpen (!isOpen());
    else if (node->isRenamable())
        if (auto* tree = getTree())
            tree->startRename (*this);
}

void NodeTreeItem::itemSelectionChanged (bool isNowSelected)
{
    if (!isNowSelected)
        return;

    auto* tree = getTree();

    if (tree == nullptr || tree->getBrowser() == nullptr)
        return;

    CdBrowserCommand cd (tree->getBrowser(), absolutePathOf (*node), false);
    cd.execute();
}

juce::var NodeTreeItem::getDragSourceDescription()
{
    auto* pool = DragAndDropDataPool::getInstance();

    if (pool == nullptr)
        return {};

    return pool->add (lube::Value (std::in_place_type<lube::ObjectValType<Uri>>, node->getUri()));
}

bool NodeTreeItem::isInterestedInDragSource (int mode, const juce::var& description, juce::Component*)
{
    auto* provider = getNodeCommandProvider();
    return provider != nullptr && provider->canDrop (*node, description.toString(), mode);
}

void NodeTreeItem::runCommand (std::unique_ptr<lube::Command> command, bool keepOpenness)
{
    if (command == nullptr)
        return;

    auto* tree = getTree();
    std::unique_ptr<juce::XmlElement> state;

    if (keepOpenness && tree != nullptr)
        state = tree->getOpennessState (false);

    command->execute();
    command.reset();

    // The command may have rebuilt this very item: only the tree is touched from here on.
    if (state != nullptr && tree != nullptr)
        tree->restoreOpennessState (*state);
}

void NodeTreeItem::itemDropped (const juce::var& description, juce::Component*, int mode, int insertIndex)
{
    if (auto* provider = getNodeCommandProvider())
        runCommand (provider->getDropCommand (*node, description.toString(), mode, insertIndex), true);
}

bool NodeTreeItem::isInterestedInFileDrag (int mode, const juce::StringArray& files)
{
    auto* provider = getNodeCommandProvider();
    return mode == vice::ViceTreeView::dropOnto && provider != nullptr &&
           provider->canImportFiles (node->getUri(), files);
}

void NodeTreeItem::filesDropped (const juce::StringArray& files, int mode, int)
{
    if (mode != vice::ViceTreeView::dropOnto)
        return;

    if (auto* provider = getNodeCommandProvider())
        runCommand (provider->getImportFilesCommand (node->getUri(), files), false);
}

void NodeTreeItem::childrenChanged (Node*)
{
    rebuild();
}

void NodeTreeItem::childRenamed (Node*, const juce::String&)
{
    // The order follows the names: the parent's items are made again.
    rebuild();
}

void NodeTreeItem::renameRequested (Node*)
{
    setSelected (true, true);

    auto* tree = getTree();

    if (tree == nullptr)
        return;

    tree->scrollToKeepItemVisible (this);

    // A menu that ran the command gives the keyboard focus back to where it was as it closes,
    // which would end the rename at once: the editor opens after that, on the item the node
    // has then.
    const juce::Component::SafePointer<NodeTreeComponent> safeTree (tree);
    const core::Ref<Node> renamed (node);
    juce::MessageManager::callAsync ([safeTree, renamed] {
        std::function<NodeTreeItem* (vice::ViceTreeViewItem*)> find = [&] (vice::ViceTreeViewItem* item) -> NodeTreeItem* {
            if (item == nullptr)
                return nullptr;

            if (auto* shown = dynamic_cast<NodeTreeItem*> (item); shown != nullptr && shown->getNode() == renamed.get())
                return shown;

            for (int i = 0; i < item->getNumSubItems(); ++i)
                if (auto* found = find (item->getSubItem (i)))
                    return found;

            return nullptr;
        };

        if (auto* view = safeTree.getComponent())
            if (auto* item = find (view->getRootItem()))
                view->startRename (*item);
    });
}

void NodeTreeItem::childRenameRequested (Node* child)
{
    // An open item's sub-item heard the request itself.
    if (isOpen() || child == nullptr || getTree() == nullptr)
        return;

    setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<NodeTreeItem*> (getSubItem (i)); item != nullptr && item->getNode() == child)
        {
            item->renameRequested (child);
            return;
        }
}

//==============================================================================
RenameEditorListener::RenameEditorListener (NodeTreeComponent& treeToUse) : tree (treeToUse)
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

RenameEditorListener::~RenameEditorListener()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);

    if (editor != nullptr)
        editor->removeListener (this);
}

void RenameEditorListener::start (const core::Ref<Browser>& browserToUse, const core::Ref<Node>& nodeToRename,
                                  juce::Rectangle<int> bounds)
{
    if (editor != nullptr)
        return;

    browser = browserToUse;
    node = nodeToRename;
    editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (false);
    editor->setText (node->getName(), false);
    editor->addListener (this);

    auto* content = tree.getViewport() != nullptr ? tree.getViewport()->getViewedComponent() : nullptr;
    (content != nullptr ? content : static_cast<juce::Component*> (&tree))->addAndMakeVisible (*editor);
    editor->setBounds (bounds);
    editor->selectAll();
    editor->grabKeyboardFocus();
}

std::unique_ptr<juce::TextEditor> RenameEditorListener::takeEditor()
{
    auto taken = std::move (editor);

    if (taken != nullptr)
    {
        taken->removeListener (this);

        if (auto* parent = taken->getParentComponent())
            parent->removeChildComponent (taken.get());
    }

    return taken;
}

void RenameEditorListener::commit()
{
    if (editor == nullptr)
        return;

    const auto text = editor->getText();
    const auto done = takeEditor();
    const auto renamed = node;
    const auto usedBrowser = browser;
    node = nullptr;
    browser = nullptr;

    if (renamed == nullptr || text == renamed->getName())
        return;

    juce::String scheme, authority;

    if (usedBrowser != nullptr)
        usedBrowser->getRepositoryKey (scheme, authority);

    SetNodeNameCommand command (Uri (RepositoryRoot{scheme, authority}, absolutePathOf (*renamed)), text);
    command.execute();
}

void RenameEditorListener::cancel()
{
    const auto done = takeEditor();
    node = nullptr;
    browser = nullptr;
}

void RenameEditorListener::mouseDown (const juce::MouseEvent& event)
{
    if (editor == nullptr || event.eventComponent == nullptr || event.eventComponent == editor.get() ||
        editor->isParentOf (event.eventComponent))
        return;

    for (auto* c = event.eventComponent; c != nullptr; c = c->getParentComponent())
    {
        if (c->getWantsKeyboardFocus())
        {
            c->grabKeyboardFocus();
            return;
        }
    }

    // Nothing up there takes the focus: the press still ends the rename.
    commit();
}

//==============================================================================
NodeTreeComponent::Ports::Ports (NodeTreeComponent& owner) : pipes::ComponentPortHolder (owner), tree (owner)
{
    addPort (tree.browserPort);
    addPort (tree.pathPort);
}

NodeTreeComponent::Ports::~Ports()
{
    removePort (tree.browserPort);
    removePort (tree.pathPort);
}

void NodeTreeComponent::Ports::portsChanged()
{
    tree.setBrowser (tree.browserPort.getValue());
    tree.syncToNode (tree.browser != nullptr ? tree.browser->getCurrentNode() : nullptr);
}

NodeTreeComponent::NodeTreeComponent() : vice::ViceTreeView (juce::String())
{
    setIndentSize (16);
    setWantsKeyboardFocus (true);
    ports = std::make_unique<Ports> (*this);
}

NodeTreeComponent::~NodeTreeComponent()
{
    renameListener.reset();
    ports.reset();
    setBrowser (nullptr);

    auto* root = getRootItem();
    setRootItem (nullptr);
    delete root;

    browserPort.disconnect();
    pathPort.disconnect();
}

void NodeTreeComponent::setBrowser (const core::Ref<Browser>& newBrowser)
{
    if (browser == newBrowser)
        return;

    if (browser != nullptr)
        browser->removeListener (this);

    browser = newBrowser;

    if (browser != nullptr)
        browser->addListener (this);
}

void NodeTreeComponent::syncToNode (const core::Ref<Node>& node)
{
    shownNodePort.setValue (node);

    if (node == nullptr)
    {
        auto* old = getRootItem();
        setRootItem (nullptr);
        delete old;
        return;
    }

    core::Ref<Node> rootNode = browser != nullptr ? browser->resolvePath (pathPort.getValue(), false) : nullptr;

    if (rootNode == nullptr)
        rootNode = node->getRootNode();

    if (rootNode == nullptr)
        return;

    const auto current = absolutePathOf (*node);
    const auto rootPath = absolutePathOf (*rootNode);

    // A node outside the shown subtree cannot be revealed.
    if (!current.startsWith (rootPath))
        return;

    const auto relative = current.tail (current.begin() + rootPath.size());
    auto* rootItem = dynamic_cast<NodeTreeItem*> (getRootItem());

    if (rootItem == nullptr || rootItem->getNode() != rootNode.get())
    {
        auto* old = getRootItem();
        setRootItem (nullptr);
        delete old;
        rootItem = new NodeTreeItem (rootNode, 0, false);
        setRootItem (rootItem);
    }
    else if (node.get() == getSelectedNode() && (isRootItemVisible() || !relative.isEmptyRelative()))
    {
        return;
    }

    // The browser never stays on a hidden root: the first item shown below it is chosen.
    if (!isRootItemVisible() && relative.isEmptyRelative())
    {
        rootItem->setOpen (true);

        if (rootItem->getNumSubItems() > 0)
        {
            auto* first = rootItem->getSubItem (0);

            // Already selected, it sends the browser there itself.
            if (first->isSelected())
                first->itemSelectionChanged (true);
            else
                first->setSelected (true, true);

            return;
        }
    }

    rootItem->selectPath (relative);
}

NodeTreeItem* NodeTreeComponent::getSelectedNodeItem() const
{
    return getNumSelectedItems() > 0 ? dynamic_cast<NodeTreeItem*> (getSelectedItem (0)) : nullptr;
}

Node* NodeTreeComponent::getSelectedNode() const
{
    auto* item = getSelectedNodeItem();
    return item != nullptr ? item->getNode() : nullptr;
}

void NodeTreeComponent::startRename (NodeTreeItem& item)
{
    if (renameListener == nullptr)
        renameListener = std::make_unique<RenameEditorListener> (*this);

    if (renameListener->isRenaming())
        return;

    const auto h = item.getItemHeight();
    auto bounds = item.getItemPosition (false);
    bounds.setX (bounds.getX() + h + getIndentSize() + 15);
    bounds.setWidth (bounds.getWidth() - (h + 15));
    bounds.setHeight (h);

    renameListener->start (browser, item.getNode(), bounds);
}

bool NodeTreeComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
    {
        if (auto* node = getSelectedNode())
            if (auto* provider = getNodeCommandProvider())
                if (auto command = provider->getNodeDeleteCommand (*node))
                    command->execute();

        return true;
    }

    return vice::ViceTreeView::keyPressed (key);
}

juce::Image NodeTreeComponent::createDragImage()
{
    auto* item = getSelectedNodeItem();

    if (item == nullptr)
        return {};

    const auto h = item->getItemHeight();
    const auto c = h - 4;
    const juce::Font font (static_cast<float> (c));
    const auto w = juce::jlimit (10 * c, 15 * c, font.getStringWidth (item->getNode()->getName()));

    juce::Image image (juce::Image::ARGB, 3 * h - 4 + w + 8, 3 * h - 4, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xAA404040));
    g.fillRoundedRectangle (image.getBounds().toFloat(), 5.0f);

    if (auto* icon = item->getNode()->getIcon (0); icon != nullptr && icon->getDrawable() != nullptr)
        icon->getDrawable()->drawWithin (g, juce::Rectangle<int> (4, 6, 3 * c, 3 * c).toFloat(),
                                         juce::RectanglePlacement::centred, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (item->getNode()->getName(), 3 * h - 4, h, w, c, juce::Justification::centredLeft, true);
    return image;
}

void NodeTreeComponent::moveSelection (int delta)
{
    if (juce::Component::getCurrentlyModalComponent() != nullptr || isDragRunning())
        return;

    moveSelectedRow (delta, false);
}

NodeTreeItem* NodeTreeComponent::toggleSelected()
{
    auto* item = getSelectedNodeItem();

    if (item != nullptr)
        item->setOpen (!item->isOpen());

    return item;
}

bool NodeTreeComponent::activateSelected()
{
    auto* item = toggleSelected();

    if (item == nullptr)
        return false;

    auto* node = item->getNode();
    node->loadChildren();
    const auto rows = node->getRows();
    return !(node->getNumChildren() == 0 && rows != nullptr && rows->getSize() > 0);
}

NodeTreeComponent::DisplayLine NodeTreeComponent::describe (vice::ViceTreeViewItem* item) const
{
    DisplayLine line;

    if (auto* nodeItem = dynamic_cast<NodeTreeItem*> (item))
    {
        auto* node = nodeItem->getNode();
        line.text = nodeItem->getLabel();
        line.code = node->canHaveChildren() ? 512 : node->getKindCode();

        for (auto* p = item->getParentItem(); p != nullptr && p->getParentItem() != nullptr; p = p->getParentItem())
            ++line.depth;
    }

    return line;
}

void NodeTreeComponent::fillDisplayLines (std::vector<DisplayLine>& lines, int& selectedLine, bool twoLineMode)
{
    auto* selected = getNumSelectedItems() > 0 ? getSelectedItem (0) : nullptr;

    if (selected == nullptr || lines.empty())
        return;

    if (twoLineMode)
    {
        if (auto* parent = selected->getParentItem())
            lines[0] = describe (parent);
        else
            lines[0] = {programName(), 4096, 0};

        if (lines.size() > 1)
            lines[1] = describe (selected);

        return;
    }

    const auto n = static_cast<int> (lines.size());
    const auto s = selected->getRowNumberInTree();
    const auto rows = getNumRowsInTree();
    auto first = juce::jmax (0, s - selectedLine);
    const auto last = juce::jmin (first + n, rows - 1);

    if (last - first + 1 < n)
        first = juce::jmax (0, last - n + 1);

    for (int row = first, i = 0; row <= last && i < n; ++row, ++i)
        lines[(size_t)i] = describe (getItemOnRow (row));

    selectedLine = s - first;
}

juce::Image NodeTreeComponent::getSelectedIcon()
{
    auto* node = getSelectedNode();
    auto* icon = node != nullptr ? node->getIcon (0) : nullptr;

    if (icon == nullptr || icon->getDrawable() == nullptr)
        return {};

    juce::Image image (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (image);
    icon->getDrawable()->drawWithin (g, {0.0f, 0.0f, 80.0f, 80.0f}, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

//==============================================================================
NodeTreeComponentWrapper::NodeTreeComponentWrapper (NodeTreeComponent& treeToShow)
    : vice::BrowsableComponent (static_cast<juce::Component&> (*this)), tree (treeToShow)
{
    addChildComponent (headerSlot);
    addChildComponent (footerSlot);
    addAndMakeVisible (tree);
}

NodeTreeComponentWrapper::~NodeTreeComponentWrapper()
{
    removeChildComponent (&tree);
}

void NodeTreeComponentWrapper::resized()
{
    const auto headerHeight = headerSlot.getComponent() != nullptr ? 25 : 0;
    const auto footerHeight = footerSlot.getComponent() != nullptr ? 25 : 0;
    headerSlot.setVisible (headerHeight > 0);
    footerSlot.setVisible (footerHeight > 0);
    headerSlot.setBounds (0, 0, getWidth(), headerHeight);
    tree.setBounds (0, headerHeight, getWidth(), getHeight() - headerHeight - footerHeight);
    footerSlot.setBounds (0, getHeight() - footerHeight, getWidth(), footerHeight);
}

void NodeTreeComponentWrapper::focusOfChildComponentChanged (FocusChangeType)
{
    if (hasKeyboardFocus (true))
        becomeCurrentPage();
}

void NodeTreeComponentWrapper::becomeCurrentPage()
{
    if (auto* container = getContainer())
        container->selectPage (this, false);
}

juce::String NodeTreeComponentWrapper::getCurrentItemText()
{
    auto* item = tree.getSelectedNodeItem();
    return item != nullptr ? item->getLabel() : juce::String();
}

} // namespace stuff
