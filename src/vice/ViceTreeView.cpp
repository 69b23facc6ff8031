#include "vice/ViceTreeView.h"

#include "vice/ViceBaseLookAndFeel.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace vice
{

namespace
{
int nextItemIdentifier()
{
    static std::atomic<int> counter { 0 };
    return ++counter;
}
} // namespace

//==============================================================================
/** The rows of the tree: paints them and turns presses into clicks, open/close toggles and
    drags. */
class ViceTreeViewContentComponent : public juce::Component, public juce::TooltipClient
{
public:
    explicit ViceTreeViewContentComponent (ViceTreeView& owner) : view (owner) {}

    void paint (juce::Graphics& g) override
    {
        if (auto* root = view.rootItem)
        {
            const juce::ScopedLock lock (view.nodeLock);
            root->paintRecursively (g, std::max (getWidth(), view.getWidth()));
        }
    }

    ViceTreeViewItem* findItemAt (juce::Point<int> position, bool& onButton) const
    {
        onButton = false;
        auto* item = view.rootItem != nullptr ? view.rootItem->findItemAtY (position.y) : nullptr;

        if (item == nullptr)
            return nullptr;

        if (! view.rootItemVisible && item == view.rootItem)
            return nullptr;

        const auto indent = view.indentSize;
        const auto buttonX = item->getDepth() * indent;

        if (view.openCloseButtonsVisible && position.x >= buttonX && position.x < buttonX + indent)
            onButton = item->mightContainSubItems();
        else if (position.x < item->getIndentX() && ! item->drawsInLeftMargin)
            return nullptr;

        return item;
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        dragStarted = false;
        bool onButton = false;
        auto* item = findItemAt (e.getPosition(), onButton);

        if (item == nullptr)
            return;

        if (onButton)
        {
            item->setOpen (! item->isOpen());
            return;
        }

        const bool wasSelected = item->isSelected();

        if (item->canBeSelected())
            selectBasedOnModifiers (*item, e.mods);

        const auto relative = e.withNewPosition (e.getPosition() - item->getItemPosition (false).getPosition());
        item->itemClicked (relative, wasSelected);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        bool onButton = false;

        if (auto* item = findItemAt (e.getPosition(), onButton); item != nullptr && ! onButton)
            item->itemDoubleClicked (e.withNewPosition (e.getPosition() - item->getItemPosition (false).getPosition()));
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! view.isEnabled() || dragStarted || e.mouseWasClicked() || e.getDistanceFromDragStart() < 5 || e.mods.isPopupMenu())
            return;

        dragStarted = true;
        auto* item = view.rootItem != nullptr ? view.rootItem->findItemAtY (e.getMouseDownY()) : nullptr;

        if (item == nullptr || e.getMouseDownX() <= item->getIndentX())
            return;

        const auto description = item->getDragSourceDescription();

        if (description.isVoid() || (description.isString() && description.toString().isEmpty()))
            return;

        auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

        if (container == nullptr)
            return;

        auto image = view.getDragImage();

        if (image.isNull())
        {
            const auto row = juce::Rectangle<int> (0, item->y, getWidth(), item->itemHeight).getIntersection (getLocalBounds());
            image = createComponentSnapshot (row, true);
        }

        image.multiplyAllAlphas (0.6f);
        container->startDragging (description, &view, juce::ScaledImage (image), true, nullptr, &e.source);
    }

    void mouseMove (const juce::MouseEvent& e) override { updateHover (e.getPosition()); }
    void mouseExit (const juce::MouseEvent&) override { updateHover ({ -1, -1 }); }

    juce::String getTooltip() override
    {
        bool onButton = false;

        if (auto* item = findItemAt (getMouseXYRelative(), onButton))
            return item->getTooltip();

        return {};
    }

    /** Gives the visible rows whose items make a component their component, placed over the
        item; components of rows scrolled away or gone are deleted. */
    void updateItemComponents()
    {
        std::map<int, std::unique_ptr<juce::Component>> kept;

        if (auto* root = view.rootItem)
        {
            const auto top = view.viewport->getViewPositionY();
            const auto bottom = top + view.viewport->getViewHeight();
            collectVisible (*root, top, bottom, kept);
        }

        components = std::move (kept);  // the rest are deleted here
    }

    ViceTreeViewItem* hoveredButtonItem = nullptr;

private:
    void collectVisible (ViceTreeViewItem& item, int top, int bottom, std::map<int, std::unique_ptr<juce::Component>>& kept)
    {
        const bool visibleRow = view.rootItemVisible || item.parentItem != nullptr;

        if (visibleRow && item.y < bottom && item.y + item.itemHeight > top)
        {
            std::unique_ptr<juce::Component> component;

            if (auto it = components.find (item.uid); it != components.end())
                component = std::move (it->second);
            else
                component = item.createItemComponent();

            if (component != nullptr)
            {
                const auto x = item.drawsInLeftMargin ? 0 : item.getIndentX();
                const auto width = item.itemWidth < 0 ? std::max (getWidth(), view.getWidth()) - x : item.itemWidth;
                addAndMakeVisible (*component);
                component->setBounds (x, item.y, width, item.itemHeight);
                kept[item.uid] = std::move (component);
            }
        }

        if (item.isOpen())
            for (auto* sub : item.subItems)
                if (sub->y < bottom && sub->y + sub->totalHeight > top)
                    collectVisible (*sub, top, bottom, kept);
    }

    std::map<int, std::unique_ptr<juce::Component>> components;

    void selectBasedOnModifiers (ViceTreeViewItem& item, juce::ModifierKeys mods)
    {
        if (view.multiSelectEnabled && mods.isShiftDown())
        {
            auto* first = view.getSelectedItem (0);
            auto* last = view.getSelectedItem (view.getNumSelectedItems() - 1);

            if (first != nullptr && last != nullptr)
            {
                const auto rowStart = std::min ({ first->getRowNumberInTree(), last->getRowNumberInTree(), item.getRowNumberInTree() });
                const auto rowEnd = std::max ({ first->getRowNumberInTree(), last->getRowNumberInTree(), item.getRowNumberInTree() });

                for (int row = rowStart; row <= rowEnd; ++row)
                    if (auto* each = view.getItemOnRow (row); each != nullptr && each->canBeSelected())
                        each->setSelected (true, false);
                return;
            }
        }

        if (view.multiSelectEnabled && mods.isCommandDown())
        {
            item.setSelected (! item.isSelected(), false);
            return;
        }

        if (! (mods.isPopupMenu() && item.isSelected()))
            item.setSelected (true, true);
    }

    void updateHover (juce::Point<int> position)
    {
        bool onButton = false;
        auto* item = findItemAt (position, onButton);
        auto* hovered = onButton ? item : nullptr;

        if (hovered != hoveredButtonItem)
        {
            hoveredButtonItem = hovered;
            repaint();
        }
    }

    ViceTreeView& view;
    bool dragStarted = false;
};

//==============================================================================
ViceTreeViewItem::ViceTreeViewItem() : uid (nextItemIdentifier())
{
}

ViceTreeViewItem::~ViceTreeViewItem()
{
    if (ownerView != nullptr && ownerView->dropTargetItem == this)
        ownerView->dropTargetItem = nullptr;
}

int ViceTreeViewItem::getItemHeight() const
{
    return ownerView != nullptr ? ownerView->defaultItemHeight : 20;
}

void ViceTreeViewItem::paintOpenCloseButton (juce::Graphics& g, int width, int height, bool isMouseOver)
{
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    const auto background = ownerView != nullptr ? ownerView->findColour (juce::TreeView::backgroundColourId) : juce::Colours::white;
    auto& lookAndFeel = ownerView != nullptr ? ownerView->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    lookAndFeel.drawTreeviewPlusMinusBox (g, area, background, isOpen(), isMouseOver);
}

void ViceTreeViewItem::itemDoubleClicked (const juce::MouseEvent&)
{
    if (mightContainSubItems())
        setOpen (! isOpen());
}

bool ViceTreeViewItem::isOpen() const noexcept
{
    if (openness == Openness::byDefault)
        return ownerView != nullptr && ownerView->defaultOpenness;

    return openness == Openness::open;
}

void ViceTreeViewItem::setOpen (bool shouldBeOpen)
{
    if (isOpen() == shouldBeOpen)
    {
        openness = shouldBeOpen ? Openness::open : Openness::closed;
        return;
    }

    openness = shouldBeOpen ? Openness::open : Openness::closed;
    treeHasChanged();
    itemOpennessChanged (shouldBeOpen);
}

void ViceTreeViewItem::setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst)
{
    if (shouldBeSelected && ! canBeSelected())
        return;

    if (deselectOtherItemsFirst)
    {
        auto* top = this;
        while (top->parentItem != nullptr)
            top = top->parentItem;
        top->deselectAllRecursively (this);
    }

    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;

    if (ownerView != nullptr)
        ownerView->repaint();

    itemSelectionChanged (shouldBeSelected);
}

void ViceTreeViewItem::deselectAllRecursively (ViceTreeViewItem* except)
{
    if (this != except)
        setSelected (false, false);

    for (auto* sub : subItems)
        sub->deselectAllRecursively (except);
}

void ViceTreeViewItem::addSubItem (ViceTreeViewItem* item, int insertPosition)
{
    if (item == nullptr)
        return;

    {
        juce::CriticalSection dummy;
        const juce::ScopedLock lock (ownerView != nullptr ? ownerView->nodeLock : dummy);
        item->parentItem = this;
        item->setOwnerView (ownerView);
        subItems.insert (insertPosition, item);
    }

    treeHasChanged();
}

void ViceTreeViewItem::removeSubItem (int index)
{
    {
        juce::CriticalSection dummy;
        const juce::ScopedLock lock (ownerView != nullptr ? ownerView->nodeLock : dummy);
        subItems.remove (index);
    }

    treeHasChanged();
}

void ViceTreeViewItem::clearSubItems()
{
    {
        juce::CriticalSection dummy;
        const juce::ScopedLock lock (ownerView != nullptr ? ownerView->nodeLock : dummy);
        subItems.clear();
    }

    treeHasChanged();
}

void ViceTreeViewItem::sortSubItems (const std::function<bool (const ViceTreeViewItem&, const ViceTreeViewItem&)>& less)
{
    {
        juce::CriticalSection dummy;
        const juce::ScopedLock lock (ownerView != nullptr ? ownerView->nodeLock : dummy);
        std::stable_sort (subItems.begin(), subItems.end(), [&less] (auto* a, auto* b) { return less (*a, *b); });
    }

    treeHasChanged();
}

void ViceTreeViewItem::treeHasChanged() const
{
    if (ownerView != nullptr)
        ownerView->itemsChanged();
}

void ViceTreeViewItem::setOwnerView (ViceTreeView* view)
{
    ownerView = view;

    for (auto* sub : subItems)
        sub->setOwnerView (view);
}

int ViceTreeViewItem::getIndentX() const
{
    if (ownerView == nullptr)
        return 0;

    int x = ownerView->rootItemVisible ? 1 : 0;

    if (! ownerView->openCloseButtonsVisible)
        --x;

    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++x;

    return x * ownerView->indentSize;
}

int ViceTreeViewItem::getDepth() const
{
    int depth = 0;

    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++depth;

    if (ownerView != nullptr && ! ownerView->rootItemVisible)
        --depth;

    return depth;
}

void ViceTreeViewItem::updatePositions (int newY)
{
    y = newY;
    itemHeight = getItemHeight();
    totalHeight = itemHeight;
    itemWidth = getItemWidth();
    totalWidth = std::max (itemWidth, 0) + getIndentX();

    if (isOpen())
    {
        newY += itemHeight;

        for (auto* sub : subItems)
        {
            sub->updatePositions (newY);
            newY += sub->totalHeight;
            totalHeight += sub->totalHeight;
            totalWidth = std::max (totalWidth, sub->totalWidth);
        }
    }
}

int ViceTreeViewItem::getNumRows() const
{
    int rows = 1;

    if (isOpen())
        for (auto* sub : subItems)
            rows += sub->getNumRows();

    return rows;
}

ViceTreeViewItem* ViceTreeViewItem::getItemOnRow (int& index)
{
    if (index == 0)
        return this;

    --index;

    if (isOpen())
        for (auto* sub : subItems)
            if (auto* found = sub->getItemOnRow (index))
                return found;

    return nullptr;
}

ViceTreeViewItem* ViceTreeViewItem::findItemAtY (int targetY)
{
    if (targetY < y || targetY >= y + totalHeight)
        return nullptr;

    if (targetY < y + itemHeight)
        return this;

    if (isOpen())
        for (auto* sub : subItems)
            if (auto* found = sub->findItemAtY (targetY))
                return found;

    return nullptr;
}

int ViceTreeViewItem::countSelectedItemsRecursively() const
{
    int count = selected ? 1 : 0;

    for (auto* sub : subItems)
        count += sub->countSelectedItemsRecursively();

    return count;
}

ViceTreeViewItem* ViceTreeViewItem::getSelectedItemWithIndex (int& index)
{
    if (selected && index-- == 0)
        return this;

    for (auto* sub : subItems)
        if (auto* found = sub->getSelectedItemWithIndex (index))
            return found;

    return nullptr;
}

juce::Rectangle<int> ViceTreeViewItem::getItemPosition (bool relativeToTreeViewTopLeft) const
{
    const auto indentX = getIndentX();
    auto width = itemWidth;

    if (ownerView != nullptr && width < 0)
        width = ownerView->viewport->getViewWidth() - indentX;

    juce::Rectangle<int> area (indentX, y, std::max (width, 0), totalHeight);

    if (relativeToTreeViewTopLeft && ownerView != nullptr)
        area -= ownerView->viewport->getViewPosition() - ownerView->viewport->getPosition();

    return area;
}

int ViceTreeViewItem::getRowNumberInTree() const
{
    if (ownerView == nullptr)
        return -1;

    int row = ownerView->rootItemVisible ? 0 : -1;
    const ViceTreeViewItem* item = this;

    while (item->parentItem != nullptr)
    {
        auto* parent = item->parentItem;
        ++row;  // the parent's own row

        for (auto* sibling : parent->subItems)
        {
            if (sibling == item)
                break;
            row += sibling->getNumRows();
        }

        item = parent;
    }

    return row;
}

int ViceTreeViewItem::getIndexInParent() const
{
    return parentItem != nullptr ? parentItem->subItems.indexOf (this) : -1;
}

bool ViceTreeViewItem::isLastOfSiblings() const
{
    return parentItem == nullptr || parentItem->subItems.getLast() == this;
}

std::unique_ptr<juce::XmlElement> ViceTreeViewItem::getOpennessState() const
{
    const auto name = getUniqueName();

    if (name.isEmpty())
        return nullptr;

    const bool open = isOpen();
    auto element = std::make_unique<juce::XmlElement> (open ? "OPEN" : "CLOSED");
    element->setAttribute ("id", name);
    element->setAttribute ("selected", selected ? 1 : 0);

    if (open)
        for (auto* sub : subItems)
            if (auto child = sub->getOpennessState())
                element->addChildElement (child.release());

    return element;
}

void ViceTreeViewItem::restoreOpennessState (const juce::XmlElement& element)
{
    if (element.hasTagName ("CLOSED"))
    {
        setOpen (false);
    }
    else if (element.hasTagName ("OPEN"))
    {
        setOpen (true);

        for (auto* child : element.getChildIterator())
        {
            const auto id = child->getStringAttribute ("id");

            for (auto* sub : subItems)
            {
                if (sub->getUniqueName() == id)
                {
                    sub->restoreOpennessState (*child);
                    break;
                }
            }
        }
    }

    if (element.getIntAttribute ("selected") == 1 && canBeSelected())
        setSelected (true, true);
}

void ViceTreeViewItem::paintLines (juce::Graphics& g, int)
{
    const auto indent = ownerView->indentSize;
    const auto depth = getDepth();
    const auto x = (int) ((depth + 0.5) * indent);
    const auto half = itemHeight / 2;

    g.setColour (ownerView->findColour (juce::TreeView::linesColourId));

    if (parentItem != nullptr && parentItem->drawLinesInside)
        g.fillRect (x, y, 1, isLastOfSiblings() ? half : itemHeight);

    const bool horizontal = parentItem != nullptr ? parentItem->drawLinesInside : drawLinesInside;

    if (horizontal)
        g.fillRect (x, y + half, indent / 2, 1);

    auto lineX = x;

    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
    {
        lineX -= indent;

        if (p->parentItem != nullptr && p->parentItem->drawLinesInside && ! p->isLastOfSiblings() && lineX >= 0)
            g.fillRect (lineX, y, 1, itemHeight);
    }
}

void ViceTreeViewItem::paintRecursively (juce::Graphics& g, int width)
{
    const bool visibleRow = ownerView->rootItemVisible || parentItem != nullptr;

    if (visibleRow && g.clipRegionIntersects ({ 0, y, width, itemHeight }))
    {
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (0, y);
            g.reduceClipRegion (0, 0, width, itemHeight);
            paintRowBackground (g, width, itemHeight);
        }

        const auto depth = getDepth();

        if (ownerView->openCloseButtonsVisible && depth >= 0)
        {
            paintLines (g, width);

            if (mightContainSubItems())
            {
                const juce::Graphics::ScopedSaveState saved (g);
                const auto indent = ownerView->indentSize;
                g.setOrigin (depth * indent, y);
                g.reduceClipRegion (0, 0, indent, itemHeight);
                auto* content = dynamic_cast<ViceTreeViewContentComponent*> (ownerView->viewport->getViewedComponent());
                paintOpenCloseButton (g, indent, itemHeight, content != nullptr && content->hoveredButtonItem == this);
            }
        }

        {
            const juce::Graphics::ScopedSaveState saved (g);
            const auto indentX = getIndentX();
            auto drawWidth = itemWidth < 0 ? width - indentX : itemWidth;
            auto left = indentX;

            if (drawsInLeftMargin)
            {
                drawWidth += indentX;
                left = 0;
            }

            g.setOrigin (left, y);

            if (g.reduceClipRegion (0, 0, drawWidth, itemHeight))
                paintItem (g, drawWidth, itemHeight);
        }
    }

    if (isOpen())
    {
        const auto clip = g.getClipBounds();

        for (auto* sub : subItems)
        {
            if (sub->y >= clip.getBottom())
                break;

            if (sub->y + sub->totalHeight > clip.getY())
                sub->paintRecursively (g, width);
        }
    }
}

//==============================================================================
void ViceTreeView::ViceTreeViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (auto* content = dynamic_cast<ViceTreeViewContentComponent*> (getViewedComponent()))
        content->updateItemComponents();

    repaint();
}

ViceTreeView::ViceTreeView (const juce::String& componentName) : juce::Component (componentName)
{
    viewport = std::make_unique<ViceTreeViewport> (*this);
    viewport->setViewedComponent (new ViceTreeViewContentComponent (*this), true);
    addAndMakeVisible (*viewport);
    setWantsKeyboardFocus (true);
}

ViceTreeView::~ViceTreeView()
{
    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);

    viewport.reset();
}

void ViceTreeView::setRootItem (ViceTreeViewItem* newRootItem)
{
    if (rootItem == newRootItem)
        return;

    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);

    rootItem = newRootItem;
    dropTargetItem = nullptr;
    paintedDropTarget = nullptr;

    if (rootItem != nullptr)
        rootItem->setOwnerView (this);

    itemsChanged();
    updateLayoutIfNeeded();
}

void ViceTreeView::setRootItemVisible (bool shouldBeVisible)
{
    rootItemVisible = shouldBeVisible;
    itemsChanged();
}

void ViceTreeView::setDefaultOpenness (bool openByDefault)
{
    defaultOpenness = openByDefault;
    itemsChanged();
}

void ViceTreeView::setOpenCloseButtonsVisible (bool shouldBeVisible)
{
    openCloseButtonsVisible = shouldBeVisible;
    itemsChanged();
}

void ViceTreeView::setIndentSize (int newIndentSize)
{
    indentSize = newIndentSize;
    itemsChanged();
    updateLayoutIfNeeded();
}

void ViceTreeView::setDefaultItemHeight (int newHeight)
{
    defaultItemHeight = newHeight;
    itemsChanged();
    updateLayoutIfNeeded();
}

void ViceTreeView::itemsChanged()
{
    needsRecalculating = true;
    repaint();
    triggerAsyncUpdate();
}

void ViceTreeView::handleAsyncUpdate()
{
    updateLayoutIfNeeded();
}

void ViceTreeView::updateLayoutIfNeeded()
{
    if (needsRecalculating)
        recalculateLayout();
}

void ViceTreeView::recalculateLayout()
{
    needsRecalculating = false;
    auto* content = viewport->getViewedComponent();

    {
        const juce::ScopedLock lock (nodeLock);

        if (rootItem == nullptr)
        {
            content->setSize (0, 0);
            static_cast<ViceTreeViewContentComponent*> (content)->updateItemComponents();
            return;
        }

        const auto rootHeight = rootItem->getItemHeight();
        rootItem->updatePositions (rootItemVisible ? 0 : -rootHeight);
        const auto height = rootItem->totalHeight - (rootItemVisible ? 0 : rootHeight);
        // The content's height may show or hide the vertical scroll bar, which changes the
        // width the rows have: sized again with it, rows that fit beside the bar get no
        // horizontal bar over the last row shown.
        for (int pass = 0; pass < 2; ++pass)
            content->setSize (std::max (rootItem->totalWidth + 50, viewport->getMaximumVisibleWidth()), std::max (height, 0));
    }

    static_cast<ViceTreeViewContentComponent*> (content)->updateItemComponents();
    content->repaint();
}

void ViceTreeView::resized()
{
    viewport->setBounds (getLocalBounds());
    itemsChanged();
    recalculateLayout();
}

int ViceTreeView::getNumRowsInTree() const
{
    if (rootItem == nullptr)
        return 0;

    return rootItem->getNumRows() - (rootItemVisible ? 0 : 1);
}

ViceTreeViewItem* ViceTreeView::getItemOnRow (int index) const
{
    if (rootItem == nullptr || index < 0 || index >= getNumRowsInTree())
        return nullptr;

    if (! rootItemVisible)
        ++index;

    return rootItem->getItemOnRow (index);
}

ViceTreeViewItem* ViceTreeView::getItemAt (int yInView) const
{
    if (rootItem == nullptr)
        return nullptr;

    const_cast<ViceTreeView*> (this)->updateLayoutIfNeeded();
    auto* item = rootItem->findItemAtY (yInView - viewport->getY() + viewport->getViewPositionY());
    return (! rootItemVisible && item == rootItem) ? nullptr : item;
}

int ViceTreeView::getNumSelectedItems() const
{
    return rootItem != nullptr ? rootItem->countSelectedItemsRecursively() : 0;
}

ViceTreeViewItem* ViceTreeView::getSelectedItem (int index) const
{
    if (rootItem == nullptr || index < 0)
        return nullptr;

    return rootItem->getSelectedItemWithIndex (index);
}

void ViceTreeView::clearSelectedItems()
{
    if (rootItem != nullptr)
        rootItem->deselectAllRecursively (nullptr);
}

void ViceTreeView::scrollToKeepItemVisible (ViceTreeViewItem* item)
{
    if (item == nullptr || item->ownerView != this)
        return;

    updateLayoutIfNeeded();
    const auto top = item->y;
    const auto bottom = top + item->itemHeight;
    auto viewY = viewport->getViewPositionY();
    const auto height = viewport->getViewHeight();

    if (top < viewY)
        viewY = top;
    else if (bottom > viewY + height)
        viewY = bottom - height;

    viewport->setViewPosition (viewport->getViewPositionX(), viewY);
}

void ViceTreeView::moveSelectedRow (int delta, bool wrap)
{
    updateLayoutIfNeeded();
    const auto rows = getNumRowsInTree();

    if (rows == 0)
        return;

    auto* first = getSelectedItem (0);
    const auto start = first != nullptr ? std::max (0, first->getRowNumberInTree()) : 0;
    auto target = start + delta;

    if (wrap)
        target = ((target % rows) + rows) % rows;
    else
        target = juce::jlimit (0, rows - 1, target);

    for (;;)
    {
        if (auto* item = getItemOnRow (target); item != nullptr && item->canBeSelected())
        {
            item->setSelected (true, true);
            scrollToKeepItemVisible (item);
            return;
        }

        const auto next = juce::jlimit (0, rows - 1, target + (delta < 0 ? -1 : 1));

        if (next == target)
            return;

        target = next;
    }
}

bool ViceTreeView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        const auto rowHeight = rootItem != nullptr ? std::max (1, rootItem->getItemHeight()) : defaultItemHeight;
        const auto page = std::max (1, viewport->getHeight() / rowHeight);
        moveSelectedRow (code == juce::KeyPress::pageUpKey ? -page : page, false);
        return true;
    }

    if (code == juce::KeyPress::homeKey)
    {
        moveSelectedRow (-0x3fffffff, false);
        return true;
    }

    if (code == juce::KeyPress::endKey)
    {
        moveSelectedRow (0x3fffffff, false);
        return true;
    }

    if (code == juce::KeyPress::upKey)
    {
        moveSelectedRow (-1, true);
        return true;
    }

    if (code == juce::KeyPress::downKey)
    {
        moveSelectedRow (1, true);
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        if (auto* item = getSelectedItem (0))
        {
            if (item->isOpen())
            {
                item->setOpen (false);
            }
            else if (auto* parent = item->parentItem; parent != nullptr && (rootItemVisible || parent != rootItem))
            {
                parent->setSelected (true, true);
                scrollToKeepItemVisible (parent);
            }
        }
        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        if (auto* item = getSelectedItem (0))
        {
            if (! item->isOpen() && item->mightContainSubItems())
                item->setOpen (true);
            else
                moveSelectedRow (1, true);
        }
        return true;
    }

    return false;
}

std::unique_ptr<juce::XmlElement> ViceTreeView::getOpennessState (bool alsoIncludeScrollPosition) const
{
    if (rootItem == nullptr)
        return nullptr;

    auto state = rootItem->getOpennessState();

    if (state != nullptr && alsoIncludeScrollPosition)
        state->setAttribute ("scrollPos", viewport->getViewPositionY());

    return state;
}

void ViceTreeView::restoreOpennessState (const juce::XmlElement& state)
{
    if (rootItem == nullptr)
        return;

    rootItem->restoreOpennessState (state);

    if (state.hasAttribute ("scrollPos"))
    {
        updateLayoutIfNeeded();
        viewport->setViewPosition (viewport->getViewPositionX(), state.getIntAttribute ("scrollPos"));
    }
}

//==============================================================================
void ViceTreeView::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TreeView::backgroundColourId));

    auto indicator = dropIndicator;
    indicator.setWidth (getWidth() - indicator.getX());

    if (auto* base = dynamic_cast<ViceBaseLookAndFeel*> (&getLookAndFeel()))
        base->drawTreeViewDropIndicator (g, indicator, dropMode);

    paintedDropMode = dropMode;
    paintedDropTarget = dropTargetItem;
}

ViceTreeView::DropTarget ViceTreeView::findDropTarget (int yInView, const juce::StringArray* files, const juce::var& description,
                                                       juce::Component* source)
{
    DropTarget result;
    auto* item = getItemAt (yInView);

    if (item == nullptr)
        return result;

    result.rowItem = item;
    result.insertIndex = 0;

    const auto pos = item->getItemPosition (true);
    const auto h = item->itemHeight;

    const auto asks = [&] (int mode) {
        return files != nullptr ? item->isInterestedInFileDrag (mode, *files) : item->isInterestedInDragSource (mode, description, source);
    };

    int proposal = noDrop;

    if (yInView < pos.getY() + h / 4)
        proposal = dropAbove;
    else if (yInView > pos.getY() + (3 * h) / 4)
        proposal = dropBelow;

    if (proposal != noDrop && asks (proposal))
        result.mode = proposal;

    if (result.mode == noDrop)
    {
        if (asks (dropOnto))
        {
            result.mode = dropOnto;
            result.insertIndex = -1;
            result.indicator = { pos.getX(), pos.getY(), 0, h };
            result.target = item;
        }
        return result;
    }

    result.target = item->parentItem;
    result.insertIndex = item->getIndexInParent() + (result.mode == dropBelow ? 1 : 0);
    result.indicator = { pos.getX(), result.mode == dropAbove ? pos.getY() : pos.getY() + pos.getHeight(), 0, 0 };
    return result;
}

void ViceTreeView::dragMoved (int yInView, const juce::StringArray* files, const juce::var& description, juce::Component* source)
{
    const auto found = findDropTarget (yInView, files, description, source);
    dropTargetItem = found.rowItem;
    dropMode = found.rowItem != nullptr ? found.mode : noDrop;
    insertIndex = found.insertIndex;
    dropIndicator = found.indicator;

    if (dropTargetItem != paintedDropTarget || dropMode != paintedDropMode)
        repaint();
}

void ViceTreeView::dragEnded()
{
    dropMode = noDrop;

    if (paintedDropMode != noDrop)
        repaint();
}

void ViceTreeView::dropped (int yInView, const juce::StringArray* files, const juce::var& description, juce::Component* source)
{
    const auto found = findDropTarget (yInView, files, description, source);

    if (found.target != nullptr && found.mode != noDrop)
    {
        if (files != nullptr)
            found.target->filesDropped (*files, found.mode, found.insertIndex);
        else
            found.target->itemDropped (description, source, found.mode, found.insertIndex);
    }

    dropTargetItem = nullptr;
    dropMode = noDrop;
    insertIndex = -1;

    if (paintedDropMode != noDrop)
        repaint();
}

void ViceTreeView::fileDragEnter (const juce::StringArray& files, int, int y) { dragMoved (y, &files, {}, nullptr); }
void ViceTreeView::fileDragMove (const juce::StringArray& files, int, int y) { dragMoved (y, &files, {}, nullptr); }
void ViceTreeView::fileDragExit (const juce::StringArray&) { dragEnded(); }
void ViceTreeView::filesDropped (const juce::StringArray& files, int, int y) { dropped (y, &files, {}, nullptr); }

void ViceTreeView::itemDragEnter (const SourceDetails& details)
{
    dragMoved (details.localPosition.y, nullptr, details.description, details.sourceComponent.get());
}

void ViceTreeView::itemDragMove (const SourceDetails& details)
{
    dragMoved (details.localPosition.y, nullptr, details.description, details.sourceComponent.get());
}

void ViceTreeView::itemDragExit (const SourceDetails&) { dragEnded(); }

void ViceTreeView::itemDropped (const SourceDetails& details)
{
    dropped (details.localPosition.y, nullptr, details.description, details.sourceComponent.get());
}

} // namespace vice
