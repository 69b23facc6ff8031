#include "vice/ScrollBox.h"

#include <algorithm>

namespace vice
{

namespace
{
/** One program-wide guard: a wheel event forwarded from a box to its viewport must not come
    back to the box. */
bool forwardingWheel = false;
} // namespace

//==============================================================================
/** One column of a scroll box, reused for whichever row it shows. */
class ScrollBoxRowComponent : public juce::Component, public juce::TooltipClient
{
public:
    explicit ScrollBoxRowComponent (ScrollBox& owner) : box (owner) {}

    void update (int newRow, bool nowSelected)
    {
        if (row != newRow || selected != nowSelected)
        {
            repaint();
            row = newRow;
            selected = nowSelected;
        }

        if (auto* model = box.getModel())
        {
            auto* current = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr;
            auto* given = model->refreshComponentForRow (newRow, nowSelected, current);

            if (given != current)
            {
                if (current != nullptr)
                {
                    removeChildComponent (current);
                    delete current;
                }

                if (given != nullptr)
                    addAndMakeVisible (given);
            }

            if (given != nullptr)
                given->setBounds (getLocalBounds());
            else
                repaint();
        }
    }

    void setInsets (int x, int y)
    {
        insetX = x;
        insetY = y;
    }

    void paint (juce::Graphics& g) override
    {
        auto* model = box.getModel();

        if (model == nullptr)
            return;

        if (insetX != 0 || insetY != 0)
        {
            g.setOrigin (insetX, insetY);
            g.reduceClipRegion (0, 0, getWidth() - 2 * insetX, getHeight() - 2 * insetY);
            model->paintListBoxItem (row, g, getWidth() - 2 * insetX, getHeight() - 2 * insetY, selected);
        }
        else
        {
            model->paintListBoxItem (row, g, getWidth(), getHeight(), selected);
        }
    }

    void resized() override
    {
        if (auto* child = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr)
            child->setBounds (getLocalBounds());
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        dragging = false;
        selectOnMouseUp = false;

        if (! isEnabled())
            return;

        if (! selected)
            performSelection (e, false);
        else
            selectOnMouseUp = true;
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (isEnabled() && selectOnMouseUp && ! dragging)
            performSelection (e, true);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (auto* model = box.getModel(); model != nullptr && isEnabled())
            model->listBoxItemDoubleClicked (row, e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        auto* model = box.getModel();

        if (model == nullptr || ! isEnabled() || dragging || ! e.mouseWasDraggedSinceMouseDown())
            return;

        const auto rowsToDrag = box.isRowSelected (row) ? box.getSelectedRows() : [this] {
            juce::SparseSet<int> one;
            one.addRange ({ row, row + 1 });
            return one;
        }();

        if (rowsToDrag.isEmpty())
            return;

        const auto description = model->getDragSourceDescription (rowsToDrag);

        if (description.isVoid() || (description.isString() && description.toString().isEmpty()))
            return;

        dragging = true;
        box.startDragAndDrop (e, description);
    }

    juce::String getTooltip() override
    {
        if (auto* child = dynamic_cast<juce::TooltipClient*> (getNumChildComponents() > 0 ? getChildComponent (0) : nullptr))
            return child->getTooltip();

        if (auto* model = box.getModel())
            return model->getTooltipForRow (row);

        return {};
    }

    int getRow() const noexcept { return row; }

private:
    void performSelection (const juce::MouseEvent& e, bool isMouseUp)
    {
        box.selectRowsBasedOnModifierKeys (row, e.mods, isMouseUp);

        if (auto* model = box.getModel())
            model->listBoxItemClicked (row, e);
    }

    ScrollBox& box;
    int row = -1;
    int insetX = 0, insetY = 0;
    bool selected = false, dragging = false, selectOnMouseUp = false;
};

//==============================================================================
class ListViewport::OverlayedComponent : public juce::Component
{
public:
    OverlayedComponent() { setInterceptsMouseClicks (false, true); }
};

ListViewport::ListViewport (ScrollBox& owner) : box (owner)
{
    auto* overlay = new OverlayedComponent();
    holder = overlay;
    setViewedComponent (overlay, true);
    setWantsKeyboardFocus (false);
    setScrollBarsShown (false, true);
}

ListViewport::~ListViewport()
{
    rows.clear();
}

juce::Component* ListViewport::getComponentForRow (int row) const
{
    if (rows.empty() || row < 0)
        return nullptr;

    return rows[(size_t) (row % (int) rows.size())].get();
}

void ListViewport::updateVisibleArea (bool makeSureItUpdatesContent)
{
    hasUpdated = false;
    const auto width = box.rowWidth * box.totalItems;
    const auto height = std::max (box.minimumContentHeight, getMaximumVisibleHeight());
    auto x = holder->getX();

    holder->setSize (width, height);

    if (holder->getRight() < getMaximumVisibleWidth() && width > getMaximumVisibleWidth())
        x = getMaximumVisibleWidth() - width;

    holder->setTopLeftPosition (x, holder->getY());

    if (makeSureItUpdatesContent && ! hasUpdated)
        updateContents();
}

void ListViewport::updateContents()
{
    hasUpdated = true;
    const auto width = box.rowWidth;

    if (width <= 0)
        return;

    const auto visibleWidth = getMaximumVisibleWidth();
    const auto count = visibleWidth / width + 1;

    while ((int) rows.size() < count)
    {
        rows.push_back (std::make_unique<ScrollBoxRowComponent> (box));
        holder->addAndMakeVisible (*rows.back());
    }

    while ((int) rows.size() > count)
        rows.pop_back();

    const auto viewX = getViewPositionX();
    firstIndex = viewX / width;
    firstWholeIndex = (viewX + width - 1) / width;
    lastWholeIndex = (viewX + visibleWidth - 1) / width;

    for (int i = 0; i < count; ++i)
    {
        const auto row = firstIndex + i;
        auto* component = static_cast<ScrollBoxRowComponent*> (getComponentForRow (row));
        component->setBounds (width * row, 0, width, holder->getHeight());
        component->setInsets (box.insetX, box.insetY);
        component->update (row, box.isRowSelected (row));
    }

    if (auto* header = box.header.get())
        header->setBounds (box.outlineThickness, box.outlineThickness + holder->getY(), header->getWidth(),
                           std::max (box.getHeight() - 2 * box.outlineThickness, holder->getHeight()));
}

void ListViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    updateVisibleArea (true);

    if (auto* model = box.getModel())
        model->listWasScrolled();
}

void ListViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto& horizontal = getHorizontalScrollBar();
    auto& vertical = getVerticalScrollBar();
    const bool hVisible = horizontal.isVisible();
    const bool vVisible = vertical.isVisible();

    if ((! hVisible && ! vVisible) || e.mods.isAltDown() || e.mods.isCtrlDown())
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    const auto along = [&e, &wheel] (juce::ScrollBar& bar, float amount) {
        auto details = wheel;
        details.deltaX = bar.isVertical() ? 0.0f : amount;
        details.deltaY = bar.isVertical() ? amount : 0.0f;
        bar.mouseWheelMove (e, details);
    };

    const auto dx = wheel.deltaX;
    const auto dy = wheel.deltaY;

    if (dx != 0.0f && dy != 0.0f)
        return;

    if (dx != 0.0f)
    {
        if (hVisible)
            along (horizontal, dx);
        else if (vVisible)
            along (vertical, -dx);
        return;
    }

    if (e.mods.isShiftDown() && hVisible)
        along (horizontal, -dy);
    else if (vVisible)
        along (vertical, dy);
    else
        along (horizontal, -dy);
}

void ListViewport::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (box.findColour (ScrollBox::backgroundColourId));
}

bool ListViewport::keyPressed (const juce::KeyPress& key)
{
    using K = juce::KeyPress;
    const auto code = key.getKeyCode();

    if (code == K::pageUpKey || code == K::pageDownKey || code == K::homeKey || code == K::endKey || code == K::upKey
        || code == K::downKey)
        return box.keyPressed (key);

    return juce::Viewport::keyPressed (key);
}

//==============================================================================
ScrollBox::ScrollBox (const juce::String& componentName, juce::ListBoxModel* listModel)
    : juce::Component (componentName), model (listModel)
{
    viewport = std::make_unique<ListViewport> (*this);
    addAndMakeVisible (*viewport);
    setWantsKeyboardFocus (true);
    colourChanged();
}

ScrollBox::~ScrollBox()
{
    header.reset();
    viewport.reset();
}

void ScrollBox::setModel (juce::ListBoxModel* newModel)
{
    if (model != newModel)
    {
        model = newModel;
        repaint();
        updateContent();
    }
}

void ScrollBox::updateContent()
{
    hasDoneInitialUpdate = true;
    totalItems = model != nullptr ? model->getNumRows() : 0;

    bool selectionChanged = false;

    if (selected.size() > 0 && selected[selected.size() - 1] >= totalItems)
    {
        selected.removeRange ({ totalItems, std::numeric_limits<int>::max() });
        lastRowSelected = getSelectedRow (0);
        selectionChanged = true;
    }

    viewport->updateVisibleArea (isVisible());
    viewport->resized();

    if (selectionChanged && model != nullptr)
        model->selectedRowsChanged (lastRowSelected);
}

void ScrollBox::setRowHeight (int newWidth)
{
    rowWidth = std::max (1, newWidth);
    viewport->setSingleStepSizes (20, rowWidth);
    updateContent();
}

void ScrollBox::setRowInsets (int x, int y)
{
    insetX = x;
    insetY = y;
    viewport->updateContents();
}

void ScrollBox::setMinimumContentHeight (int height)
{
    minimumContentHeight = height;
    updateContent();
}

void ScrollBox::setOutlineThickness (int thickness)
{
    outlineThickness = thickness;
    resized();
    repaint();
}

void ScrollBox::setHeaderComponent (std::unique_ptr<juce::Component> newHeader)
{
    header = std::move (newHeader);

    if (header != nullptr)
        addAndMakeVisible (*header);

    resized();
}

void ScrollBox::resized()
{
    const auto headerWidth = header != nullptr ? header->getWidth() : 0;
    viewport->setBounds (getLocalBounds().reduced (outlineThickness).withTrimmedLeft (headerWidth));
    viewport->setSingleStepSizes (20, rowWidth);
    viewport->updateVisibleArea (false);
}

void ScrollBox::visibilityChanged()
{
    viewport->updateVisibleArea (true);
}

void ScrollBox::colourChanged()
{
    const bool opaque = findColour (backgroundColourId).isOpaque();
    setOpaque (opaque);
    viewport->setOpaque (opaque);
    repaint();
}

void ScrollBox::paint (juce::Graphics& g)
{
    if (! hasDoneInitialUpdate)
        updateContent();

    g.fillAll (findColour (backgroundColourId));
}

void ScrollBox::paintOverChildren (juce::Graphics& g)
{
    if (outlineThickness > 0)
    {
        g.setColour (findColour (outlineColourId));
        g.drawRect (getLocalBounds(), outlineThickness);
    }
}

//==============================================================================
void ScrollBox::scrollToShow (int row, bool isMouseClick)
{
    if (getWidth() == 0 || getHeight() == 0)
        return;

    const auto first = viewport->getFirstWholeIndex();
    const auto last = viewport->getLastWholeIndex();
    const auto y = viewport->getViewPositionY();

    if (row < first)
    {
        viewport->setViewPosition (row * rowWidth, y);
    }
    else if (row >= last)
    {
        const auto w = last - first;

        if (row >= lastRowSelected + w && w < totalItems - 1 && ! isMouseClick)
            viewport->setViewPosition (std::max (0, std::min (row, std::max (0, totalItems - w)) * rowWidth), y);
        else
            viewport->setViewPosition (std::max (0, (row + 1) * rowWidth - viewport->getMaximumVisibleWidth()), y);
    }
}

void ScrollBox::selectRowInternal (int row, bool dontScroll, bool deselectOthersFirst, bool isMouseClick)
{
    if (! multipleSelection && ! selectionLock)
        deselectOthersFirst = true;

    if (selected.contains (row) && ! (deselectOthersFirst && selected.size() > 1))
        return;

    if (! juce::isPositiveAndBelow (row, totalItems))
    {
        if (deselectOthersFirst)
            deselectAllRows();
        return;
    }

    if (deselectOthersFirst)
        selected.clear();

    selected.addRange ({ row, row + 1 });

    const auto before = viewport->getViewPosition();

    if (! dontScroll)
        scrollToShow (row, isMouseClick);

    if (viewport->getViewPosition() == before)
        viewport->updateContents();

    lastRowSelected = row;

    if (model != nullptr)
        model->selectedRowsChanged (row);
}

void ScrollBox::selectRow (int row, bool dontScroll, bool deselectOthersFirst)
{
    selectRowInternal (row, dontScroll, deselectOthersFirst, false);
}

void ScrollBox::selectRangeOfRows (int firstRow, int lastRow)
{
    if ((multipleSelection && firstRow != lastRow) || selectionLock)
    {
        const auto rows = std::max (totalItems - 1, 0);
        firstRow = juce::jlimit (0, rows, firstRow);
        lastRow = juce::jlimit (0, rows, lastRow);
        selected.addRange ({ std::min (firstRow, lastRow), std::max (firstRow, lastRow) + 1 });
        selected.removeRange ({ lastRow, lastRow + 1 });
    }

    selectRowInternal (lastRow, false, false, true);
}

void ScrollBox::deselectRow (int row)
{
    if (! selected.contains (row))
        return;

    selected.removeRange ({ row, row + 1 });

    if (row == lastRowSelected)
        lastRowSelected = getSelectedRow (0);

    viewport->updateContents();

    if (model != nullptr)
        model->selectedRowsChanged (lastRowSelected);
}

void ScrollBox::deselectAllRows()
{
    if (selected.isEmpty())
        return;

    selected.clear();
    lastRowSelected = -1;
    viewport->updateContents();

    if (model != nullptr)
        model->selectedRowsChanged (lastRowSelected);
}

void ScrollBox::flipRowSelection (int row)
{
    if (isRowSelected (row))
        deselectRow (row);
    else
        selectRowInternal (row, false, false, true);
}

void ScrollBox::setSelectedRows (const juce::SparseSet<int>& rows, juce::NotificationType notification)
{
    selected = rows;
    selected.removeRange ({ totalItems, std::numeric_limits<int>::max() });

    if (! isRowSelected (lastRowSelected))
        lastRowSelected = getSelectedRow (0);

    viewport->updateContents();

    if (model != nullptr && notification == juce::sendNotification)
        model->selectedRowsChanged (lastRowSelected);
}

int ScrollBox::getSelectedRow (int index) const
{
    return juce::isPositiveAndBelow (index, selected.size()) ? selected[index] : -1;
}

int ScrollBox::getLastRowSelected() const
{
    return isRowSelected (lastRowSelected) ? lastRowSelected : -1;
}

int ScrollBox::getRowContainingPosition (int x, int y) const
{
    if (! juce::isPositiveAndBelow (y, getHeight()))
        return -1;

    const auto row = (viewport->getViewPositionX() + x - viewport->getX()) / rowWidth;
    return juce::isPositiveAndBelow (row, totalItems) ? row : -1;
}

void ScrollBox::selectRowsBasedOnModifierKeys (int row, juce::ModifierKeys mods, bool)
{
    if (selectionLock)
        return;

    if (multipleSelection && mods.isCommandDown())
        flipRowSelection (row);
    else if (multipleSelection && mods.isShiftDown() && lastRowSelected >= 0)
        selectRangeOfRows (lastRowSelected, row);
    else if (! mods.isPopupMenu() || ! isRowSelected (row))
        selectRowInternal (row, false, true, true);
}

void ScrollBox::startDragAndDrop (const juce::MouseEvent& e, const juce::var& description)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    juce::Image image (juce::Image::ARGB, std::max (1, getWidth()), std::max (1, getHeight()), true);
    {
        juce::Graphics g (image);

        for (int i = 0; i < selected.size(); ++i)
        {
            const auto row = selected[i];

            if (auto* component = viewport->getComponentForRow (row);
                component != nullptr && static_cast<ScrollBoxRowComponent*> (component)->getRow() == row)
            {
                const auto area = getLocalArea (component, component->getLocalBounds());
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (area.getPosition());
                component->paintEntireComponent (g, false);
            }
        }
    }

    image.multiplyAllAlphas (0.6f);
    container->startDragging (description, this, juce::ScaledImage (image), true, nullptr, &e.source);
}

//==============================================================================
void ScrollBox::mouseMove (const juce::MouseEvent& e)
{
    if (mouseMoveSelects)
    {
        const auto position = e.getEventRelativeTo (this).getPosition();
        lastMousePosition = position;
        selectRowInternal (getRowContainingPosition (position.x, position.y), true, true, false);
    }
}

void ScrollBox::mouseExit (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void ScrollBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (forwardingWheel)
        return;

    forwardingWheel = true;
    viewport->mouseWheelMove (e.getEventRelativeTo (viewport.get()), wheel);
    forwardingWheel = false;
}

bool ScrollBox::keyPressed (const juce::KeyPress& key)
{
    using K = juce::KeyPress;
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    const bool controlA = mods.isCommandDown() && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'a';

    if (mods.isAltDown() || (mods.isCommandDown() && ! controlA))
        return false;

    const auto last = lastRowSelected;
    const bool extend = multipleSelection && last >= 0 && mods.isShiftDown();
    const auto page = std::max (1, viewport->getWidth() / rowWidth);

    if (code == K::leftKey)
    {
        if (extend)
            selectRangeOfRows (last, last - 1);
        else
            selectRow (std::max (0, last - 1));
    }
    else if (code == K::rightKey)
    {
        if (extend)
            selectRangeOfRows (last, last + 1);
        else
            selectRow (std::min (totalItems - 1, std::max (1, last + 1)));
    }
    else if (code == K::pageUpKey)
    {
        if (extend)
            selectRangeOfRows (last, last - page);
        else
            selectRow (std::max (0, std::max (0, last) - page));
    }
    else if (code == K::pageDownKey)
    {
        if (extend)
            selectRangeOfRows (last, last + page);
        else
            selectRow (std::min (totalItems - 1, std::max (0, last) + page));
    }
    else if (code == K::homeKey)
    {
        if (extend)
            selectRangeOfRows (last, 0);
        else
            selectRow (0);
    }
    else if (code == K::endKey)
    {
        if (extend)
            selectRangeOfRows (last, totalItems - 1);
        else
            selectRow (totalItems - 1);
    }
    else if ((code == K::deleteKey || code == K::backspaceKey) && isRowSelected (last))
    {
        if (model != nullptr)
            model->deleteKeyPressed (last);
    }
    else if (controlA)
    {
        if (multipleSelection)
            setSelectedRows ([this] {
                juce::SparseSet<int> all;
                all.addRange ({ 0, totalItems });
                return all;
            }());
    }
    else
    {
        return false;
    }

    return true;
}

//==============================================================================
bool VerticalScrollBox::keyPressed (const juce::KeyPress& key)
{
    using K = juce::KeyPress;
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    const bool controlA = mods.isCommandDown() && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'a';

    if (mods.isAltDown() || (mods.isCommandDown() && ! controlA))
        return false;

    const auto total = getModel() != nullptr ? getModel()->getNumRows() : 0;
    const auto last = getLastRowSelected();
    const bool extend = multiple && last >= 0 && mods.isShiftDown();
    const auto page = std::max (1, getViewport()->getViewHeight() / std::max (1, getRowHeight()));

    const auto go = [&] (int rangeTo, int alone) {
        if (extend)
            selectRangeOfRows (last, rangeTo);
        else
            selectRow (alone);
    };

    if (code == K::upKey)
        go (last - 1, std::max (0, last - 1));
    else if (code == K::downKey)
        go (last + 1, std::min (total - 1, std::max (1, last + 1)));
    else if (code == K::pageUpKey)
        go (last - page, std::max (0, std::max (0, last) - page));
    else if (code == K::pageDownKey)
        go (last + page, std::min (total - 1, std::max (0, last) + page));
    else if (code == K::homeKey)
        go (0, 0);
    else if (code == K::endKey)
        go (total - 1, total - 1);
    else if ((code == K::deleteKey || code == K::backspaceKey) && isRowSelected (last))
    {
        if (auto* m = getModel())
            m->deleteKeyPressed (last);
    }
    else if (controlA)
    {
        if (multiple)
            selectRangeOfRows (0, std::numeric_limits<int>::max());
    }
    else
        return false;

    return true;
}

} // namespace vice
