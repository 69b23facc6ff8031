#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vice
{

/** Items placed one after the other along one axis inside the area its owner hands to layout
    (as a rule from the owner's resized): components, nested layout managers (owned) and named
    spacers whose rectangles the owner reads back. Fixed items keep their length; flexible ones
    share what is left, the first ones a pixel wider when it does not divide evenly.
    Components are not owned, except through deleteAll. Message thread only. */
class LayoutManager
{
public:
    LayoutManager() = default;
    /** Deletes the nested layout managers. */
    virtual ~LayoutManager();

    virtual void layout (const juce::Rectangle<int>& area) = 0;

    void setMargins (int horizontal, int vertical) noexcept;
    void setSpacing (int horizontal, int vertical) noexcept;

    /** A length of -1 makes the item flexible. Inserting at an index beyond the end appends. */
    void addItem (juce::Component* component, int length);
    void addComponent (juce::Component* component);
    void insertItem (juce::Component* component, int index, int length);
    void insertFlexibleItem (juce::Component* component, int index);
    void addSpacer (int id, int length);
    void addFlexibleSpacer (int id);
    void insertSpacer (int id, int index, int length);
    /** The manager takes ownership of a nested layout. */
    void addLayout (LayoutManager* nested, int length);
    void addFlexibleLayout (LayoutManager* nested);
    void insertLayout (LayoutManager* nested, int index, int length);

    /** Removes the first item of the component; the component is not touched. */
    void removeComponent (juce::Component* component);
    /** Removes the first item of the nested layout without deleting it: the caller owns it again. */
    void removeLayout (LayoutManager* nested);
    /** Deletes the nested layouts (at every depth) and empties the list; components stay. */
    void clear();
    /** Deletes nested layouts and components alike, then empties the list. */
    void deleteAll();

    int getNumItems() const noexcept { return (int) items.size(); }
    int getNumFlexibleItems() const noexcept;

    /** The rectangles of the last layout; an empty rectangle shared by all managers when
        nothing matches (or the index is out of range). Spacers are looked up in this list,
        then, when searchNested is set, depth first in the nested layouts. */
    const juce::Rectangle<int>& getItemBounds (int index) const;
    const juce::Rectangle<int>& getComponentBounds (juce::Component* component) const;
    const juce::Rectangle<int>& getLayoutBounds (LayoutManager* nested) const;
    const juce::Rectangle<int>& getSpacerBounds (int id, bool searchNested) const;

    /** 2 × margin + the fixed lengths + (items − 1) × gap, horizontal or vertical numbers. */
    int getFixedLength (bool horizontal) const noexcept;
    void getPreferredSize (int& width, int& height) const noexcept;

protected:
    enum Kind
    {
        nestedLayout = 0,
        componentItem = 1,
        spacer = 2
    };

    struct Item
    {
        int kind = componentItem;
        LayoutManager* nested = nullptr;
        juce::Component* component = nullptr;
        int spacerId = 0;
        bool fixed = false;
        int length = -1;
        juce::Rectangle<int> bounds;
    };

    void insert (int index, Item item);
    static void place (Item& item, const juce::Rectangle<int>& r);

    int horizontalMargin = 0, verticalMargin = 0;
    int horizontalGap = 0, verticalGap = 0;
    std::vector<Item> items;

private:
    JUCE_DECLARE_NON_COPYABLE (LayoutManager)
};

/** Left to right. */
class HorizontalLayoutManager : public LayoutManager
{
public:
    void layout (const juce::Rectangle<int>& area) override;
};

/** Top to bottom. */
class VerticalLayoutManager : public LayoutManager
{
public:
    void layout (const juce::Rectangle<int>& area) override;
};

/** A row of fixed-length items centred in the area; nothing is stretched, and a row wider
    than the area starts left of it. */
class HorizontallyCentredLayoutManager : public LayoutManager
{
public:
    void layout (const juce::Rectangle<int>& area) override;
};

/** A titled group box around one content component, which it owns. */
class Frame : public juce::Component
{
public:
    Frame (juce::Component* content, const juce::String& title, const juce::BorderSize<int>& insets);
    ~Frame() override;

    void setTitle (const juce::String& newTitle);
    const juce::String& getTitle() const noexcept { return title; }
    const juce::BorderSize<int>& getInsets() const noexcept { return insets; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::String title;
    juce::BorderSize<int> insets;
};

} // namespace vice
