#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vice
{

class DropDownMenuButton;

/** Hears that the choice of a drop-down menu button changed. Not owned. */
class DropDownMenuListener
{
public:
    virtual ~DropDownMenuListener() = default;
    virtual void dropDownMenuChanged (DropDownMenuButton* button) = 0;
};

/** Wraps a button: clicking it opens a menu of choices, the chosen one is remembered and the
    listeners hear of it later, once per burst of changes. Only visible items count (not
    separators, not section headers): indexes are positions among them. Message thread; the
    button may be deleted while its menu is open. */
class DropDownMenuButton : public juce::Component, private juce::Button::Listener, private juce::AsyncUpdater
{
public:
    struct Item
    {
        juce::String text;
        int id = 0;
        int flags = 0;  // bit 0 enabled, bit 1 section header

        bool isEnabled() const noexcept { return (flags & 1) != 0; }
        bool isSectionHeader() const noexcept { return (flags & 2) != 0; }
        bool isVisibleItem() const noexcept { return ! isSectionHeader() && text.isNotEmpty(); }
    };

    /** The button becomes the only child, owned. */
    explicit DropDownMenuButton (std::unique_ptr<juce::Button> button);
    ~DropDownMenuButton() override;

    /** Ignored for an empty text or id 0. A pending separator goes in first. */
    void addItem (const juce::String& text, int id);
    /** A section header item (not choosable, not counted). */
    void addSectionHeader (const juce::String& text);
    /** The next item added is preceded by a separator. */
    void addSeparator() noexcept { separatorPending = true; }
    void clear (bool dontNotify);

    int getNumItems() const;
    /** The n-th visible item, or null. */
    const Item* getItem (int n) const;
    /** The id of the selected item, 0 when none. */
    int getSelectedId() const;
    /** The selected index among the visible items, -1 when none. */
    int getSelectedItemIndex() const noexcept { return selectedIndex; }
    /** Selects the last visible item with the id; an unknown id changes nothing. */
    void setSelectedId (int id, bool dontNotify);

    /** 0 derives it from the component's height. */
    void setItemHeight (int height) noexcept { itemHeight = height; }
    /** The height of the menu's items: the set one, else the component's height in 12..24. */
    int getMenuItemHeight() const noexcept;

    /** The menu the button opens: the items, ticking the selected one, or one disabled
        "(no choices)" item when there are none. */
    juce::PopupMenu createMenu() const;

    /** Opens the menu modally; nothing while it is already open. */
    void showPopup();
    bool isMenuShowing() const noexcept { return menuShowing; }

    juce::Button& getButton() const noexcept { return *button; }

    void addListener (DropDownMenuListener* listener);
    void removeListener (DropDownMenuListener* listener);

    void resized() override;

private:
    void buttonClicked (juce::Button* clicked) override;
    void handleAsyncUpdate() override;
    int findVisibleIndex (int id) const;

    std::unique_ptr<juce::Button> button;
    std::vector<Item> items;
    int selectedIndex = -1;
    bool separatorPending = false;
    bool menuShowing = false;
    juce::Array<DropDownMenuListener*> listeners;
    juce::String noChoicesText;
    int itemHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (DropDownMenuButton)
};

/** The stream's next line as the stream reads it. */
inline juce::String readLine (juce::InputStream& stream)
{
    return juce::String (stream.readNextLine());
}

} // namespace vice
