#pragma once

#include "vice/Activable.h"
#include "vice/TransientInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vice
{

class BrowsableContainer;

/** A page that can be made the current one of a container and stepped through. The further
    operations (texts for device displays, actions, the current item) do nothing here; pages
    that offer them override them. Message thread. */
class Browsable : public Activable
{
public:
    Browsable() = default;
    ~Browsable() override = default;

    virtual bool canBeActivated() { return true; }
    void activeStateChanged (bool) override {}
    /** Steps through the page's own items. */
    virtual void browse (int delta) = 0;

    /** Whether the page has anything to browse now; true here. */
    virtual bool isAvailable() { return true; }
    /** Steps to the item a control value (0..1) points at; nothing here. */
    virtual void browseTo (double controlValue) { (void) controlValue; }
    virtual void primaryAction() {}
    virtual void secondaryAction() {}
    /** Answers whether the code was handled; false here. */
    virtual bool tertiaryAction (int code) { (void) code; return false; }
    /** Fills the lines a device display shows around the current item; nothing here. */
    virtual void getBrowseTexts (juce::StringArray& texts, int count) { (void) texts; (void) count; }
    /** The text of the current item; empty here. */
    virtual juce::String getCurrentItemText() { return {}; }
    /** An image standing for the current item; none here. */
    virtual juce::Image getCurrentItemImage() { return {}; }
    virtual juce::String getBrowsableName() const { return {}; }

    /** One line of a device display: its text and two numbers the page gives it (its flags
        and its indent, say). */
    struct DisplayItem
    {
        juce::String text;
        int flags = 0;
        int indent = 0;
    };

    /** Fills at most `items.size()` lines around the current item and sets `current` to the
        current line's index (negative when none); option is the caller's (1: a window around
        the current item). Here: the browse texts, with no current line. */
    virtual void fillDisplayItems (std::vector<DisplayItem>& items, int& current, int option);

    BrowsableContainer* getContainer() const noexcept { return container; }
    bool shouldAnnounce() const noexcept { return announce; }
    void setAnnounce (bool shouldAnnounceActivation) noexcept { announce = shouldAnnounceActivation; }

private:
    friend class BrowsableContainer;
    BrowsableContainer* container = nullptr;
    bool announce = true;
};

/** A page that is a component: it can be activated while showing, and when it becomes current
    by navigation it takes the keyboard focus and flashes briefly. Mixed into the component
    class, which it is given. Message thread. */
class BrowsableComponent : public Browsable
{
public:
    explicit BrowsableComponent (juce::Component& component);
    ~BrowsableComponent() override;

    bool canBeActivated() override { return component.isShowing(); }
    void activeStateChanged (bool nowActive) override;

    /** The flash overlay, null before the first flash. */
    TransientInfo* getFlash() const noexcept { return flash.get(); }

private:
    juce::Component& component;
    std::unique_ptr<TransientInfo> flash;
};

/** Holds pages (not owned) and steps between them, one current at a time. Message thread. */
class BrowsableContainer : public Browsable
{
public:
    /** The first page added becomes current without being announced. */
    void addBrowsable (Browsable* page);

    int getCurrentIndex() const;
    Browsable* getCurrentPage() const;
    const std::vector<Browsable*>& getPages() const noexcept { return pages; }

    /** Takes the page out of the list (it stays as it is); the first remaining page becomes
        current when it was. */
    void removeBrowsable (Browsable* page);

    /** Makes the page current, unless it already is or cannot be activated. */
    void selectPage (Browsable* page, bool announce);

    /** Steps |delta| activatable pages in delta's direction; past either end the walk stops at
        the first (or last) activatable page. */
    void browse (int delta) override;

private:
    std::vector<Browsable*> pages;
};

} // namespace vice
