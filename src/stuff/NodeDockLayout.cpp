#include "stuff/NodeDockLayout.h"

#include "stuff/RepositoryLookAndFeel.h"

namespace stuff
{

LayoutItem::LayoutItem (juce::DrawableButton::ButtonStyle style, const juce::String& text, juce::Colour textColour)
    : juce::DrawableButton ({}, style)
{
    setButtonText (text);
    setColour (juce::DrawableButton::textColourId, textColour);
}

void LayoutItem::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel());

    if (look == nullptr)
    {
        juce::DrawableButton::paintButton (g, isMouseOver, isButtonDown);
        return;
    }

    look->drawNodeDockCellBackground (g, getWidth(), getHeight(), hasFlag (selectedFlag));
    look->drawNodeDockItem (*this, g, hasFlag (selectedFlag));
}

void LayoutItem::buttonStateChanged()
{
    juce::DrawableButton::buttonStateChanged();

    // The look and feel draws the image itself (dimmed while disabled): the button's own image
    // child would paint it a second time.
    if (dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()) != nullptr)
        for (int i = getNumChildComponents(); --i >= 0;)
            if (dynamic_cast<juce::Drawable*> (getChildComponent (i)) != nullptr)
                removeChildComponent (i);
}

void LayoutItem::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();
    buttonStateChanged();
}

//==============================================================================
NodeDockLayoutManager::NodeDockLayoutManager (std::function<juce::int64()> clockToUse) : clock (std::move (clockToUse))
{
}

NodeDockLayoutManager::~NodeDockLayoutManager()
{
    stopTimer();
}

juce::int64 NodeDockLayoutManager::now() const
{
    return clock ? clock() : static_cast<juce::int64> (juce::Time::getMillisecondCounter());
}

bool NodeDockLayoutManager::needsTicks() const
{
    return !animations.empty() || reevaluationPending || draggedItem != nullptr || lastZone != noZone;
}

void NodeDockLayoutManager::wake()
{
    if (!clock && !isTimerRunning() && needsTicks())
    {
        lastTick = 0;
        startTimer (tickMs);
    }
}

void NodeDockLayoutManager::insertItem (LayoutItem* item, int index)
{
    Cell cell;
    cell.item = item;

    if (index < 0 || index >= getCount())
        cells.push_back (cell);
    else
        cells.insert (cells.begin() + index, cell);

    item->setSize (cellSize, cellSize);
    item->setVisible (false);
    resetOffsets();
    relayout();
    updateSize();
}

void NodeDockLayoutManager::removeAt (int index)
{
    if (index < 0 || index >= getCount())
        return;

    const auto wasShown = cells[(size_t)index].item->isShownInLayout();
    const auto wasLast = index == getCount() - 1;
    auto* item = cells[(size_t)index].item;
    cells.erase (cells.begin() + index);

    for (auto& a : animations)
        if (a.item == item)
            a.item = nullptr;

    if (draggedItem == item)
        draggedItem = nullptr;

    if (wasLast || !wasShown)
    {
        relayout();
        updateSize();
        return;
    }

    addAnimation (nullptr, index, static_cast<float> (cellSize), 0.0f, showsItemAtEnd);
    relayout();
    updateSize();
}

void NodeDockLayoutManager::setShown (int index, bool shown)
{
    auto* item = getItem (index);

    if (item == nullptr || item->isShownInLayout() == shown)
        return;

    if (index == getCount() - 1)
    {
        item->setFlag (LayoutItem::shownFlag, shown);
        relayout();
        updateSize();
        return;
    }

    if (shown)
    {
        addAnimation (item, index + 1, 0.0f, static_cast<float> (cellSize), showsItemAtEnd);
    }
    else
    {
        item->setFlag (LayoutItem::shownFlag, false);
        item->setVisible (false);
        addAnimation (nullptr, index + 1, static_cast<float> (cellSize), 0.0f, 0);
    }

    relayout();
    updateSize();
}

void NodeDockLayoutManager::toggleShown (int index)
{
    if (auto* item = getItem (index))
        setShown (index, !item->isShownInLayout());
}

void NodeDockLayoutManager::beginDragOf (LayoutItem* item)
{
    if (item == nullptr)
        return;

    setShown (item->getLayoutIndex(), false);
    draggedItem = item;
    wake();
}

int NodeDockLayoutManager::addAnimation (LayoutItem* item, int firstCell, float start, float end, int flags)
{
    Animation a;
    a.id = nextAnimationId++;
    a.item = item;
    a.firstCell = firstCell;
    a.start = a.current = start;
    a.end = end;
    a.flags = flags;
    animations.push_back (a);

    // The offsets already hold the start, so nothing jumps before the next tick.
    for (int i = juce::jmax (0, firstCell); i < getCount(); ++i)
        cells[(size_t)i].offset += start;

    wake();
    return a.id;
}

NodeDockLayoutManager::Animation* NodeDockLayoutManager::findAnimation (int id)
{
    for (auto& a : animations)
        if (a.id == id)
            return &a;

    return nullptr;
}

void NodeDockLayoutManager::collapseGap()
{
    if (auto* gap = findAnimation (gapAnimationId))
    {
        gap->flags &= ~keepAfterEnd;
        gap->flags |= reverseNow;
    }

    gapAnimationId = -1;
}

void NodeDockLayoutManager::clearHighlight()
{
    for (auto& c : cells)
    {
        if (c.item->hasFlag (LayoutItem::dropTargetFlag))
        {
            c.item->setFlag (LayoutItem::dropTargetFlag, false);
            c.item->repaint();
        }
    }
}

void NodeDockLayoutManager::resetOffsets()
{
    for (auto& c : cells)
        c.offset = 0.0f;
}

void NodeDockLayoutManager::endDrag (bool collapse)
{
    clearHighlight();
    dropState.flags = 0;

    if (auto* gap = findAnimation (gapAnimationId))
    {
        gap->flags &= ~keepAfterEnd;
        gap->flags |= collapse ? reverseNow : stopNow;
    }

    draggedItem = nullptr;
    lastZoneIndex = 0;
    lastZone = noZone;
    dwellTime = 0;
    reevaluationPending = false;
    relayout();
    updateSize();
    wake();
}

int NodeDockLayoutManager::getInsertionIndex() const
{
    if (lastZone == noZone || lastZone == cellMiddle)
        return -1;

    const auto after = lastZone == cellBottom || lastZone == gapAfterUpper;
    return juce::jmin (lastZoneIndex + (after ? 1 : 0), getCount());
}

int NodeDockLayoutManager::dropDragged (int itemIndex)
{
    const auto target = getInsertionIndex();

    if (target < 0 || itemIndex < 0 || itemIndex >= getCount())
        return -1;

    auto* item = cells[(size_t)itemIndex].item;
    item->setFlag (LayoutItem::shownFlag, true);
    item->setFlag (LayoutItem::draggedOverFlag, false);
    item->setFlag (LayoutItem::draggedOutFlag, false);

    const auto newIndex = itemIndex < target ? target - 1 : target;
    const auto cell = cells[(size_t)itemIndex];
    cells.erase (cells.begin() + itemIndex);
    cells.insert (cells.begin() + juce::jlimit (0, getCount(), newIndex), cell);

    // The gap goes at once: its animation ends now.
    if (auto* gap = findAnimation (gapAnimationId))
        gap->flags = (gap->flags & ~(keepAfterEnd | reverseNow)) | stopNow;

    gapAnimationId = -1;
    resetOffsets();
    clearHighlight();
    lastZone = noZone;
    dropState.flags = 0;
    dropState.gapSizeNow = 0;
    relayout();
    updateSize();
    return newIndex;
}

int NodeDockLayoutManager::getItemPosition (int index) const
{
    if (index < 0 || index >= getCount())
        return 0;

    auto position = static_cast<int> (cells[(size_t)index].position);

    if ((dropState.flags & insertBefore) != 0 && index <= dropState.dropIndex)
        position -= dropState.gapSizeNow;

    return position;
}

int NodeDockLayoutManager::getIndexAt (int y) const
{
    for (int i = 0; i < getCount(); ++i)
    {
        const auto top = cells[(size_t)i].position;

        if (static_cast<float> (y) >= top && static_cast<float> (y) <= top + static_cast<float> (cellSize))
            return i;
    }

    return -1;
}

int NodeDockLayoutManager::getFirstShown() const
{
    for (int i = 0; i < getCount(); ++i)
        if (cells[(size_t)i].item->isShownInLayout())
            return i;

    return -1;
}

int NodeDockLayoutManager::getLastShown() const
{
    for (int i = getCount(); --i >= 0;)
        if (cells[(size_t)i].item->isShownInLayout())
            return i;

    return -1;
}

int NodeDockLayoutManager::getShownCount() const
{
    int count = 0;

    for (const auto& c : cells)
        if (c.item->isShownInLayout())
            ++count;

    return count;
}

LayoutItem* NodeDockLayoutManager::getSelected() const
{
    for (const auto& c : cells)
        if (c.item->hasFlag (LayoutItem::selectedFlag))
            return c.item;

    return nullptr;
}

LayoutItem* NodeDockLayoutManager::getItem (int index) const
{
    return index >= 0 && index < getCount() ? cells[(size_t)index].item : nullptr;
}

void NodeDockLayoutManager::setCellSize (int size, int minimum)
{
    cellSize = size;
    dropState.itemSize = size;
    gapSize = static_cast<int> (size * 0.75);
    minimumHeight = minimum;
    relayout();
    updateSize();
}

void NodeDockLayoutManager::relayout()
{
    float y = 0.0f;

    for (int i = 0; i < getCount(); ++i)
    {
        auto& c = cells[(size_t)i];
        c.position = y;
        c.item->setLayoutIndex (i);
        c.item->setBounds (0, juce::roundToInt (c.offset + c.position), cellSize, cellSize);
        c.item->setVisible (c.item->isShownInLayout());

        if (c.item->isShownInLayout())
            y += static_cast<float> (cellSize);
    }
}

void NodeDockLayoutManager::updateSize()
{
    contentHeight = 0;
    const auto last = getLastShown();

    if (last >= 0)
    {
        const auto& c = cells[(size_t)last];
        contentHeight = juce::roundToInt (c.position + c.offset) + c.item->getHeight();
    }

    if ((dropState.flags & gapAtEnd) != 0)
        contentHeight += dropState.gapSizeNow;

    if (owner == nullptr)
        return;

    owner->setSize (cellSize, juce::jmax (minimumHeight, contentHeight));

    if (dropState.flags != paintedFlags || dropState.gapSizeNow != paintedGap ||
        dropState.insertionPosition != paintedPosition)
    {
        paintedFlags = dropState.flags;
        paintedGap = dropState.gapSizeNow;
        paintedPosition = dropState.insertionPosition;
        owner->repaint();
    }
}

void NodeDockLayoutManager::findZone (int y, int& zone, int& index)
{
    const auto fy = static_cast<float> (y);
    const auto gap = static_cast<float> (gapSize);
    const auto cell = static_cast<float> (cellSize);
    const auto insertion = isInsertion (lastZone);
    const auto gapStart = lastZoneIndex + ((lastZone == cellBottom || lastZone == gapAfterUpper) ? 1 : 0);

    for (int i = 0; i < getCount(); ++i)
    {
        const auto& c = cells[(size_t)i];

        if (!c.item->isShownInLayout())
            continue;

        auto l = c.position + ((insertion && i >= gapStart) ? gap : 0.0f);

        if (insertion && i == lastZoneIndex)
        {
            if ((lastZone == gapBeforeUpper || lastZone == cellTop) && fy < l)
            {
                if (fy >= l - gap && fy <= l - gap / 2.0f)
                {
                    zone = gapBeforeUpper;
                    index = i;
                    return;
                }

                if (fy >= l - gap / 2.0f)
                {
                    zone = gapBeforeLower;
                    index = i;
                    return;
                }
            }

            if (lastZone == cellBottom || lastZone == gapAfterUpper)
            {
                // The gap after this cell pushes the cells after it down, not the cell itself.
                l = c.position;
                const auto m = l + cell;

                if (fy >= m && fy <= m + gap * 0.6666f)
                {
                    zone = gapAfterUpper;
                    index = i;
                    return;
                }

                if (fy >= m + gap * 0.6666f && fy <= m + gap)
                {
                    zone = i == getLastShown() ? gapAfterUpper : gapAfterLower;
                    index = i;
                    return;
                }
            }
        }

        if (fy >= l && fy <= l + cell)
        {
            index = i;
            zone = fy < l + cell / 4.0f ? cellTop : (fy <= l + 3.0f * cell / 4.0f ? cellMiddle : cellBottom);
            return;
        }
    }

    if (draggedItem != nullptr)
    {
        const auto own = draggedItem->getBounds();

        if (y >= own.getY() && y <= own.getBottom() && draggedItem->isVisible())
        {
            zone = noZone;
            index = 0;
            dropState.flags = 0;
            return;
        }
    }

    index = juce::jmax (0, getLastShown());
    zone = gapAfterUpper;
}

void NodeDockLayoutManager::dragMove (int position, int allowed)
{
    lastDragPosition = position;
    lastAllowed = allowed;
    reevaluationPending = false;

    if (allowed == noZone)
    {
        lastZone = noZone;
        dropState.flags = 0;
        dropState.gapSizeNow = 0;
        return;
    }

    int zone = noZone, index = 0;
    findZone (position, zone, index);

    if (isInsertion (zone) && (allowed & insertionZones) == 0 && (allowed & cellMiddle) != 0)
        zone = cellMiddle;

    if (!isInsertion (zone))
    {
        dwellTime = 0;
    }
    else if (dwellTime < dwellMs)
    {
        zone = cellMiddle;
        reevaluationPending = true;
    }

    if (zone == cellMiddle && (allowed & cellMiddle) == 0)
        zone = noZone;

    const auto leftGapHalf = index == lastZoneIndex && ((lastZone == gapBeforeUpper && zone == gapBeforeLower) ||
                                                        (lastZone == gapAfterUpper && zone == gapAfterLower));

    if (zone == noZone || zone == cellMiddle || leftGapHalf)
        collapseGap();

    clearHighlight();

    if (zone == cellMiddle)
    {
        dropState.flags = dropOnto;
        dropState.dropIndex = index;

        if (auto* item = getItem (index))
        {
            item->setFlag (LayoutItem::dropTargetFlag, true);
            item->repaint();
        }
    }
    else if (isInsertion (zone))
    {
        if (!isInsertion (lastZone) || gapAnimationId < 0)
        {
            collapseGap();
            gapAnimationId = addAnimation (nullptr, zone == cellTop ? index : index + 1, 0.0f,
                                           static_cast<float> (gapSize), keepAfterEnd);
            dropState.gapSizeNow = 0;
        }

        dropState.dropIndex = index;
        const auto lastShown = getLastShown();

        if (zone == cellBottom || zone == gapAfterUpper)
        {
            const auto& c = cells[(size_t)index];
            dropState.flags = insertAfter;
            dropState.insertionPosition =
                juce::roundToInt (c.position + c.offset) + (index <= lastShown ? cellSize : 0);

            if (index >= lastShown)
                dropState.flags |= gapAtEnd;
        }
        else
        {
            dropState.flags = insertBefore;

            if (index == 0)
            {
                dropState.insertionPosition = 0;
            }
            else
            {
                const auto& p = cells[(size_t)index - 1];
                dropState.insertionPosition =
                    juce::roundToInt (p.position + p.offset) + (p.item->isShownInLayout() ? cellSize : 0);
            }
        }
    }
    else
    {
        dropState.flags = 0;
        dropState.gapSizeNow = 0;
    }

    lastZone = zone;
    lastZoneIndex = index;
    updateSize();
    wake();
}

void NodeDockLayoutManager::tick()
{
    const auto t = now();

    if (lastTick == 0)
        lastTick = t - tickMs;

    const auto step = static_cast<int> (t - lastTick);
    dwellTime += step;

    if (reevaluationPending)
        dragMove (lastDragPosition, lastAllowed);

    resetOffsets();

    for (auto& a : animations)
    {
        if ((a.flags & reverseNow) != 0)
        {
            a.flags &= ~reverseNow;
            const auto oldStart = a.start;
            a.start = a.current;
            a.end = oldStart;
            a.elapsed = 0;
        }

        if ((a.flags & stopNow) != 0)
        {
            a.flags &= ~stopNow;
            a.current = a.start;
            a.elapsed = a.duration;
        }
        else
        {
            a.elapsed = juce::jmin (a.duration, a.elapsed + step);
            a.current = a.start + (a.end - a.start) * static_cast<float> (a.elapsed) / static_cast<float> (a.duration);
        }

        for (int i = juce::jmax (0, a.firstCell); i < getCount(); ++i)
            cells[(size_t)i].offset += a.current;

        if (a.id == gapAnimationId && (dropState.flags & (insertBefore | insertAfter)) != 0)
            dropState.gapSizeNow = juce::roundToInt (a.current);
    }

    relayout();

    for (auto it = animations.begin(); it != animations.end();)
    {
        if (it->elapsed < it->duration || (it->flags & keepAfterEnd) != 0)
        {
            ++it;
            continue;
        }

        if (it->item != nullptr)
        {
            it->item->setFlag (LayoutItem::shownFlag, (it->flags & showsItemAtEnd) != 0);
            it->item->setVisible (it->item->isShownInLayout());
        }

        if (it->id == gapAnimationId)
        {
            dropState.flags = 0;
            gapAnimationId = -1;
        }

        it = animations.erase (it);
    }

    if (gapAnimationId < 0 && (dropState.flags & (insertBefore | insertAfter)) == 0)
        dropState.gapSizeNow = 0;

    // An ended animation showed or hid its item: the cells follow at once.
    resetOffsets();

    for (const auto& a : animations)
        for (int i = juce::jmax (0, a.firstCell); i < getCount(); ++i)
            cells[(size_t)i].offset += a.current;

    relayout();
    lastTick = t;
    updateSize();

    if (!clock && !needsTicks())
        stopTimer();
}

} // namespace stuff
