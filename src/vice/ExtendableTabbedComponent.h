#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** Tabs whose set the user may extend and shrink: a tabbed component with an add button ("+")
    and a remove button ("-") over its tab bar, and hooks through which a specialisation makes,
    names and lets go of the tabs' contents (of type Content). The tabbed component itself never
    deletes a content: one added with deleteAtRemoval is deleted when its tab is removed.

    Message thread only. Not copyable. */
template <class Content>
class ExtendableTabbedComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::ChangeListener
{
public:
    /** What a new tab gets. */
    struct TabDescriptor
    {
        juce::Colour colour { juce::Colours::white };
        Content* content = nullptr;
        bool deleteAtRemoval = false;
        int insertIndex = -1;
    };

    static constexpr const char* deleteAtRemovalProperty = "deleteAtTabRemoval";

    explicit ExtendableTabbedComponent (juce::TabbedButtonBar::Orientation orientation)
        : tabs (orientation)
    {
        addButton.addListener (this);
        removeButton.addListener (this);
        addAndMakeVisible (tabs);
        tabs.setInterceptsMouseClicks (false, true);
        tabs.getTabbedButtonBar().addChangeListener (this);
        addAndMakeVisible (addButton);
        addAndMakeVisible (removeButton);
    }

    ~ExtendableTabbedComponent() override
    {
        removeAllTabs (false);
        tabs.getTabbedButtonBar().removeChangeListener (this);
        addButton.removeListener (this);
        removeButton.removeListener (this);
        removeAllChildren();
    }

    /** A specialisation fills the descriptor of a tab the add button asks for. */
    virtual void createTab (TabDescriptor&) {}
    virtual void tabAdded (Content*) {}
    virtual void tabRemoved (Content*) {}
    virtual juce::String getTabName (int index) { return "Tab " + juce::String (index + 1); }
    virtual void currentTabChanged (int, const juce::String&) {}

    void addTab (const TabDescriptor& descriptor, bool notify)
    {
        tabs.addTab (juce::String (tabs.getNumTabs()), descriptor.colour, descriptor.content, false, descriptor.insertIndex);

        const int last = tabs.getNumTabs() - 1;
        tabs.setTabName (last, getTabName (last));

        if (descriptor.content != nullptr)
            descriptor.content->getProperties().set (deleteAtRemovalProperty, descriptor.deleteAtRemoval);

        if (notify)
            tabAdded (descriptor.content);
    }

    void renameTabs()
    {
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            tabs.setTabName (i, getTabName (i));
    }

    void removeCurrentTab (bool notify)
    {
        const int current = tabs.getCurrentTabIndex();

        if (current < 0)
            return;

        auto* content = dynamic_cast<Content*> (tabs.getTabContentComponent (current));
        tabs.removeTab (current);

        if (notify)
            tabRemoved (content);

        if (content != nullptr && (bool) content->getProperties()[deleteAtRemovalProperty])
            delete content;

        renameTabs();
    }

    void removeAllTabs (bool notify)
    {
        while (tabs.getNumTabs() > 0)
        {
            if (tabs.getCurrentTabIndex() < 0)
                tabs.setCurrentTabIndex (0, false);

            removeCurrentTab (notify);
        }
    }

    juce::TabbedComponent& getTabbedComponent() noexcept { return tabs; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }

    void buttonClicked (juce::Button* button) override
    {
        if (button == &addButton)
        {
            TabDescriptor descriptor;
            createTab (descriptor);
            addTab (descriptor, true);
            tabs.setCurrentTabIndex (tabs.getNumTabs() - 1);
        }
        else if (button == &removeButton)
        {
            removeCurrentTab (true);
        }
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        currentTabChanged (tabs.getCurrentTabIndex(), tabs.getCurrentTabName());
    }

    void resized() override
    {
        tabs.setBounds (getLocalBounds());

        const int w = getWidth(), h = getHeight();

        switch (tabs.getOrientation())
        {
            case juce::TabbedButtonBar::TabsAtTop:
            case juce::TabbedButtonBar::TabsAtBottom:
            {
                const int y = tabs.getOrientation() == juce::TabbedButtonBar::TabsAtTop ? 5 : h - 25;
                addButton.setBounds (w - 50, y, 20, 20);
                removeButton.setBounds (w - 25, y, 20, 20);
                break;
            }
            case juce::TabbedButtonBar::TabsAtLeft:
            case juce::TabbedButtonBar::TabsAtRight:
            default:
            {
                const int x = tabs.getOrientation() == juce::TabbedButtonBar::TabsAtLeft ? 5 : w - 25;
                addButton.setBounds (x, h - 50, 20, 20);
                removeButton.setBounds (x, h - 25, 20, 20);
                break;
            }
        }
    }

private:
    juce::TextButton addButton { "+" }, removeButton { "-" };
    juce::TabbedComponent tabs;

    JUCE_DECLARE_NON_COPYABLE (ExtendableTabbedComponent)
};

} // namespace vice
