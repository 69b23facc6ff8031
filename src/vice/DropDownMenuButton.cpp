#include "vice/DropDownMenuButton.h"

namespace vice
{

DropDownMenuButton::DropDownMenuButton (std::unique_ptr<juce::Button> wrapped)
    : button (std::move (wrapped)), noChoicesText (TRANS ("(no choices)"))
{
    jassert (button != nullptr);
    addAndMakeVisible (*button);
    button->addListener (this);
}

DropDownMenuButton::~DropDownMenuButton()
{
    cancelPendingUpdate();
    button->removeListener (this);

    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();
}

void DropDownMenuButton::addItem (const juce::String& text, int id)
{
    if (text.isEmpty() || id == 0)
        return;

    if (separatorPending)
    {
        items.push_back ({ {}, 0, 0 });
        separatorPending = false;
    }

    items.push_back ({ text, id, 1 });
}

void DropDownMenuButton::addSectionHeader (const juce::String& text)
{
    if (text.isNotEmpty())
        items.push_back ({ text, 0, 2 });
}

void DropDownMenuButton::clear (bool dontNotify)
{
    items.clear();
    separatorPending = false;

    if (selectedIndex != -1)
    {
        selectedIndex = -1;

        if (! dontNotify)
            triggerAsyncUpdate();
    }
}

int DropDownMenuButton::getNumItems() const
{
    return static_cast<int> (std::count_if (items.begin(), items.end(), [] (const Item& i) { return i.isVisibleItem(); }));
}

const DropDownMenuButton::Item* DropDownMenuButton::getItem (int n) const
{
    if (n < 0)
        return nullptr;

    for (const auto& item : items)
        if (item.isVisibleItem() && n-- == 0)
            return &item;

    return nullptr;
}

int DropDownMenuButton::getSelectedId() const
{
    const auto* item = getItem (selectedIndex);
    return item != nullptr ? item->id : 0;
}

int DropDownMenuButton::findVisibleIndex (int id) const
{
    int found = -1;
    int index = 0;

    for (const auto& item : items)
    {
        if (! item.isVisibleItem())
            continue;

        if (item.id == id)
            found = index;  // the last match wins

        ++index;
    }

    return found;
}

void DropDownMenuButton::setSelectedId (int id, bool dontNotify)
{
    const auto n = findVisibleIndex (id);

    if (n < 0 || n == selectedIndex)
        return;

    selectedIndex = n < getNumItems() ? n : -1;

    if (! dontNotify)
        triggerAsyncUpdate();
}

int DropDownMenuButton::getMenuItemHeight() const noexcept
{
    return itemHeight != 0 ? itemHeight : juce::jlimit (12, 24, getHeight());
}

juce::PopupMenu DropDownMenuButton::createMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const auto selectedId = getSelectedId();

    for (const auto& item : items)
    {
        if (item.text.isEmpty())
            menu.addSeparator();
        else if (item.isSectionHeader())
            menu.addSectionHeader (item.text);
        else
            menu.addItem (item.id, item.text, item.isEnabled(), item.id == selectedId);
    }

    if (items.empty())
        menu.addItem (1, noChoicesText, false, false);

    return menu;
}

void DropDownMenuButton::showPopup()
{
    if (menuShowing)
        return;

    auto menu = createMenu();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withItemThatMustBeVisible (getSelectedId())
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (getMenuItemHeight());

    menuShowing = true;
    juce::Component::SafePointer<DropDownMenuButton> self (this);
    const auto result = menu.showMenu (options);

    if (self == nullptr)
        return;

    menuShowing = false;

    if (result != 0)
        setSelectedId (result, false);
}

void DropDownMenuButton::addListener (DropDownMenuListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void DropDownMenuButton::removeListener (DropDownMenuListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void DropDownMenuButton::resized()
{
    button->setBounds (getLocalBounds());
}

void DropDownMenuButton::buttonClicked (juce::Button* clicked)
{
    if (clicked == button.get())
        showPopup();
}

void DropDownMenuButton::handleAsyncUpdate()
{
    // Last registered first; a listener may remove itself (or others) meanwhile.
    for (int i = listeners.size(); --i >= 0;)
    {
        if (i >= listeners.size())
            continue;

        listeners.getUnchecked (i)->dropDownMenuChanged (this);
    }
}

} // namespace vice
