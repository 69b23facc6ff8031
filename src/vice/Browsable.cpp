#include "vice/Browsable.h"

#include "vice/LookAndFeelColourCatalog.h"

#include <algorithm>
#include <cstdlib>

namespace vice
{

BrowsableComponent::BrowsableComponent (juce::Component& owner) : component (owner)
{
}

BrowsableComponent::~BrowsableComponent() = default;

void BrowsableComponent::activeStateChanged (bool nowActive)
{
    if (! nowActive || ! shouldAnnounce())
        return;

    component.grabKeyboardFocus();

    if (flash == nullptr)
    {
        flash = std::make_unique<TransientInfo> (300, false, juce::String());
        component.addChildComponent (*flash);
        flash->setAlwaysOnTop (true);
        flash->setInterceptsMouseClicks (false, false);
    }

    using Ids = ViceLookAndFeelColourCatalog;
    auto& lookAndFeel = component.getLookAndFeel();
    flash->setOutlineColour (lookAndFeel.findColour (Ids::flashOverlayColour1Id));
    flash->setFillColour (lookAndFeel.findColour (Ids::flashOverlayColour2Id));
    flash->setTextColour (lookAndFeel.findColour (Ids::flashOverlayColour3Id));
    flash->setBounds (component.getLocalBounds());
    flash->show ({}, 0);
}

void Browsable::fillDisplayItems (std::vector<DisplayItem>& items, int& current, int option)
{
    juce::ignoreUnused (option);
    juce::StringArray texts;
    getBrowseTexts (texts, static_cast<int> (items.size()));
    const auto wanted = items.size();
    items.clear();

    for (const auto& text : texts)
        if (items.size() < wanted)
            items.push_back ({ text, 0, 0 });

    current = -1;
}

//==============================================================================
void BrowsableContainer::removeBrowsable (Browsable* page)
{
    const auto it = std::find (pages.begin(), pages.end(), page);

    if (it == pages.end())
        return;

    const bool wasActive = page->isActive();
    pages.erase (it);
    page->container = nullptr;

    if (wasActive)
    {
        page->setAnnounce (false);
        page->setActive (false);

        if (! pages.empty())
        {
            pages.front()->setAnnounce (false);
            pages.front()->setActive (true);
        }
    }
}

void BrowsableContainer::addBrowsable (Browsable* page)
{
    if (page == nullptr)
        return;

    pages.push_back (page);
    page->container = this;

    if (pages.size() == 1)
    {
        page->setAnnounce (false);
        page->setActive (true);
    }
}

int BrowsableContainer::getCurrentIndex() const
{
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->isActive())
            return static_cast<int> (i);

    return -1;
}

Browsable* BrowsableContainer::getCurrentPage() const
{
    const auto index = getCurrentIndex();
    return index >= 0 ? pages[static_cast<std::size_t> (index)] : nullptr;
}

void BrowsableContainer::selectPage (Browsable* page, bool announce)
{
    if (page == nullptr || page->isActive() || ! page->canBeActivated())
        return;

    if (auto* current = getCurrentPage())
    {
        current->setAnnounce (false);
        current->setActive (false);
    }

    page->setAnnounce (announce);
    page->setActive (true);
}

void BrowsableContainer::browse (int delta)
{
    if (pages.empty() || delta == 0)
        return;

    const auto start = getCurrentIndex();

    if (auto* current = getCurrentPage())
    {
        current->setAnnounce (false);
        current->setActive (false);
    }

    const int count = static_cast<int> (pages.size());
    const int step = delta > 0 ? 1 : -1;
    int remaining = std::abs (delta);
    int index = start;
    Browsable* chosen = nullptr;

    const auto firstActivatable = [this, count]() -> Browsable* {
        for (int i = 0; i < count; ++i)
            if (pages[(std::size_t) i]->canBeActivated())
                return pages[(std::size_t) i];
        return nullptr;
    };

    const auto lastActivatable = [this, count]() -> Browsable* {
        for (int i = count; --i >= 0;)
            if (pages[(std::size_t) i]->canBeActivated())
                return pages[(std::size_t) i];
        return nullptr;
    };

    while (remaining > 0)
    {
        index += step;

        if (index >= count)
        {
            chosen = firstActivatable();
            break;
        }

        if (index < 0)
        {
            chosen = lastActivatable();
            break;
        }

        if (pages[(std::size_t) index]->canBeActivated())
        {
            chosen = pages[(std::size_t) index];
            --remaining;
        }
    }

    if (chosen != nullptr)
    {
        chosen->setAnnounce (true);
        chosen->setActive (true);
    }
}

} // namespace vice
