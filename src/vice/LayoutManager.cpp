#include "vice/LayoutManager.h"

namespace vice
{

namespace
{
const juce::Rectangle<int> noBounds;
} // namespace

LayoutManager::~LayoutManager()
{
    clear();
}

void LayoutManager::setMargins (int horizontal, int vertical) noexcept
{
    horizontalMargin = horizontal;
    verticalMargin = vertical;
}

void LayoutManager::setSpacing (int horizontal, int vertical) noexcept
{
    horizontalGap = horizontal;
    verticalGap = vertical;
}

void LayoutManager::insert (int index, Item item)
{
    item.fixed = item.length != -1;
    const auto at = juce::jlimit (0, (int) items.size(), index);
    items.insert (items.begin() + at, item);
}

void LayoutManager::addItem (juce::Component* component, int length) { insertItem (component, getNumItems(), length); }
void LayoutManager::addComponent (juce::Component* component) { insertItem (component, getNumItems(), -1); }
void LayoutManager::insertFlexibleItem (juce::Component* component, int index) { insertItem (component, index, -1); }

void LayoutManager::insertItem (juce::Component* component, int index, int length)
{
    Item item;
    item.kind = componentItem;
    item.component = component;
    item.length = length;
    insert (index, item);
}

void LayoutManager::addSpacer (int id, int length) { insertSpacer (id, getNumItems(), length); }
void LayoutManager::addFlexibleSpacer (int id) { insertSpacer (id, getNumItems(), -1); }

void LayoutManager::insertSpacer (int id, int index, int length)
{
    Item item;
    item.kind = spacer;
    item.spacerId = id;
    item.length = length;
    insert (index, item);
}

void LayoutManager::addLayout (LayoutManager* nested, int length) { insertLayout (nested, getNumItems(), length); }
void LayoutManager::addFlexibleLayout (LayoutManager* nested) { insertLayout (nested, getNumItems(), -1); }

void LayoutManager::insertLayout (LayoutManager* nested, int index, int length)
{
    Item item;
    item.kind = nestedLayout;
    item.nested = nested;
    item.length = length;
    insert (index, item);
}

void LayoutManager::removeComponent (juce::Component* component)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->kind == componentItem && it->component == component)
            return (void) items.erase (it);
}

void LayoutManager::removeLayout (LayoutManager* nested)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->kind == nestedLayout && it->nested == nested)
            return (void) items.erase (it);
}

void LayoutManager::clear()
{
    auto old = std::move (items);
    items.clear();

    for (auto& item : old)
        if (item.kind == nestedLayout)
            delete item.nested;
}

void LayoutManager::deleteAll()
{
    auto old = std::move (items);
    items.clear();

    for (auto& item : old)
    {
        if (item.kind == nestedLayout && item.nested != nullptr)
        {
            item.nested->deleteAll();
            delete item.nested;
        }
        else if (item.kind == componentItem)
        {
            delete item.component;
        }
    }
}

int LayoutManager::getNumFlexibleItems() const noexcept
{
    int count = 0;

    for (const auto& item : items)
        if (! item.fixed)
            ++count;

    return count;
}

const juce::Rectangle<int>& LayoutManager::getItemBounds (int index) const
{
    return juce::isPositiveAndBelow (index, getNumItems()) ? items[(size_t) index].bounds : noBounds;
}

const juce::Rectangle<int>& LayoutManager::getComponentBounds (juce::Component* component) const
{
    for (const auto& item : items)
        if (item.kind == componentItem && item.component == component)
            return item.bounds;

    return noBounds;
}

const juce::Rectangle<int>& LayoutManager::getLayoutBounds (LayoutManager* nested) const
{
    for (const auto& item : items)
        if (item.kind == nestedLayout && item.nested == nested)
            return item.bounds;

    return noBounds;
}

const juce::Rectangle<int>& LayoutManager::getSpacerBounds (int id, bool searchNested) const
{
    for (const auto& item : items)
        if (item.kind == spacer && item.spacerId == id)
            return item.bounds;

    if (searchNested)
        for (const auto& item : items)
            if (item.kind == nestedLayout && item.nested != nullptr)
                if (const auto& found = item.nested->getSpacerBounds (id, true); &found != &noBounds)
                    return found;

    return noBounds;
}

int LayoutManager::getFixedLength (bool horizontal) const noexcept
{
    const int margin = horizontal ? horizontalMargin : verticalMargin;
    const int gap = horizontal ? horizontalGap : verticalGap;
    int length = 2 * margin;

    for (const auto& item : items)
        if (item.fixed)
            length += item.length;

    if (items.size() >= 2)
        length += ((int) items.size() - 1) * gap;

    return length;
}

void LayoutManager::getPreferredSize (int& width, int& height) const noexcept
{
    width = getFixedLength (true);
    height = getFixedLength (false);
}

void LayoutManager::place (Item& item, const juce::Rectangle<int>& r)
{
    item.bounds = r;

    if (item.kind == nestedLayout && item.nested != nullptr)
        item.nested->layout (r);
    else if (item.kind == componentItem && item.component != nullptr)
        item.component->setBounds (r.getX(), r.getY(), juce::jmax (0, r.getWidth()), juce::jmax (0, r.getHeight()));
}

//==============================================================================
void HorizontalLayoutManager::layout (const juce::Rectangle<int>& area)
{
    const int flexibleCount = getNumFlexibleItems();
    const int free = area.getWidth() - getFixedLength (true);
    const int share = flexibleCount > 0 ? free / flexibleCount : 0;
    int remainder = free - flexibleCount * share;

    int x = area.getX() + horizontalMargin;
    const int y = area.getY() + verticalMargin;
    const int height = area.getHeight() - 2 * verticalMargin;

    for (auto& item : items)
    {
        int width = item.length;

        if (! item.fixed)
            width = share + (remainder-- > 0 ? 1 : 0);

        place (item, { x, y, width, height });
        x += width + horizontalGap;
    }
}

void VerticalLayoutManager::layout (const juce::Rectangle<int>& area)
{
    const int flexibleCount = getNumFlexibleItems();
    const int free = area.getHeight() - getFixedLength (false);
    const int share = flexibleCount > 0 ? free / flexibleCount : 0;
    int remainder = free - flexibleCount * share;

    const int x = area.getX() + horizontalMargin;
    int y = area.getY() + verticalMargin;
    const int width = area.getWidth() - 2 * horizontalMargin;

    for (auto& item : items)
    {
        int height = item.length;

        if (! item.fixed)
            height = share + (remainder-- > 0 ? 1 : 0);

        place (item, { x, y, width, height });
        y += height + verticalGap;
    }
}

void HorizontallyCentredLayoutManager::layout (const juce::Rectangle<int>& area)
{
    const int spare = area.getWidth() - getFixedLength (true);
    // Halved toward minus infinity: a row wider than the area starts left of it.
    int x = area.getX() + (spare >= 0 ? spare / 2 : -((-spare + 1) / 2)) + horizontalMargin;
    const int y = area.getY() + verticalMargin;
    const int height = area.getHeight() - 2 * verticalMargin;

    for (auto& item : items)
    {
        place (item, { x, y, item.length, height });
        x += item.length + horizontalGap;
    }
}

//==============================================================================
Frame::Frame (juce::Component* content, const juce::String& frameTitle, const juce::BorderSize<int>& frameInsets)
    : title (frameTitle), insets (frameInsets)
{
    if (content != nullptr)
    {
        addAndMakeVisible (content);
        content->setBounds (insets.subtractedFrom (getLocalBounds()));
    }
}

Frame::~Frame()
{
    deleteAllChildren();
}

void Frame::setTitle (const juce::String& newTitle)
{
    if (newTitle == title)
        return;

    title = newTitle;
    repaint();
}

void Frame::resized()
{
    if (auto* content = getChildComponent (0))
        content->setBounds (insets.subtractedFrom (getLocalBounds()));
}

void Frame::paint (juce::Graphics& g)
{
    const auto half = [] (int inset) { return juce::roundToInt (inset * 0.5); };
    const auto area = getLocalBounds()
                          .withTrimmedTop (half (insets.getTop()))
                          .withTrimmedLeft (half (insets.getLeft()))
                          .withTrimmedBottom (half (insets.getBottom()))
                          .withTrimmedRight (half (insets.getRight()));

    g.setColour (juce::Colour (0xff555555).withAlpha (0.5f));
    const auto font = g.getCurrentFont().boldened();
    g.setFont (font);

    const int textWidth = font.getStringWidth (title);
    const int gap = (insets.getLeft() + insets.getRight()) / 2;
    const float left = (float) area.getX(), right = (float) (area.getX() + area.getWidth());
    const float top = (float) area.getY(), bottom = (float) (area.getY() + area.getHeight());

    if (title.isNotEmpty() && area.getWidth() >= textWidth + 4 * gap)
    {
        g.drawHorizontalLine (area.getY(), left, left + (float) gap);
        g.drawHorizontalLine (area.getY(), left + (float) (3 * gap + textWidth), right);
        g.drawText (title, area.getX() + 2 * gap, 1, textWidth, insets.getTop(), juce::Justification::centred, false);
    }
    else
    {
        g.drawHorizontalLine (area.getY(), left, right);
    }

    g.drawVerticalLine (area.getX(), top, bottom);
    g.drawVerticalLine (area.getX() + area.getWidth(), top, bottom);
    g.drawHorizontalLine (area.getY() + area.getHeight(), left, right);
}

} // namespace vice
