#include "tracks/TrackStatus.h"

#include "lube/PreferredWidths.h"

#include <algorithm>

namespace tracks
{

TrackStatusItem::TrackStatusItem (std::int32_t itemKind) : kind (itemKind)
{
}

TrackStatusItem::TrackStatusItem (const TrackStatusItem& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::Presentable(), lube::Comparable(),
      core::Clonable<TrackStatusItem>(), kind (other.kind), value (other.getValue())
{
}

TrackStatusItem::~TrackStatusItem() = default;

void TrackStatusItem::setValue (float newValue)
{
    value.store (newValue, std::memory_order_relaxed);
    valueChanged();
    notifyObjectChanged();
}

void TrackStatusItem::getPreferredWidths (lube::PreferredWidths& widths, const lube::Style&) const
{
    widths.minimum = 30;
    widths.preferred = 30;
    widths.maximum = 100;
}

void TrackStatusItem::paint (juce::Graphics&, const juce::Rectangle<int>&, const lube::Style&) const
{
}

TrackStatusItem* TrackStatusItem::clone() const
{
    return new TrackStatusItem (*this);
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (TrackStatusFactory)

TrackStatusFactory::TrackStatusFactory() : emptyItem (new EmptyTrackStatusItem())
{
}

TrackStatusFactory::~TrackStatusFactory()
{
    clearSingletonInstance();
}

int TrackStatusFactory::registerItem (TrackStatusItem* prototype)
{
    return registerItem (prototype, static_cast<std::int32_t> (priorities.size()));
}

int TrackStatusFactory::registerItem (TrackStatusItem* prototype, std::int32_t priority)
{
    core::Ref<TrackStatusItem> held (prototype);

    if (held == nullptr)
        return -1;

    priorities.try_emplace (held->getKind(), priority);
    prototypes.push_back (held);
    prototypesByKind[held->getKind()] = held;
    return static_cast<int> (prototypes.size()) - 1;
}

core::Ref<TrackStatusItem> TrackStatusFactory::createItem (std::int32_t kind) const
{
    if (const auto it = prototypesByKind.find (kind); it != prototypesByKind.end())
        return core::Ref<TrackStatusItem> (it->second->clone());

    bool firstRequest = false;

    {
        const std::lock_guard<std::mutex> lock (unregisteredLock);
        firstRequest = unregisteredKindsLogged.insert (kind).second;
    }

    if (firstRequest)
        juce::Logger::writeToLog ("Track status: no item is registered for kind " + juce::String (kind)
                                  + "; the empty item stands in for it");

    return emptyItem;
}

std::int32_t TrackStatusFactory::getPriority (std::int32_t kind) const
{
    const auto it = priorities.find (kind);
    return it != priorities.end() ? it->second : unregisteredPriority;
}

void TrackStatusFactory::copyInheritedItems (const TrackStatus& source, TrackStatus& target) const
{
    for (const auto& prototype : prototypes)
    {
        if (! prototype->isInherited())
            continue;

        const auto kind = prototype->getKind();

        if (auto item = source.getItem (kind))
            target.putItem (item);
        else
            target.removeItem (kind);
    }
}

//==============================================================================
namespace
{
/** The factory without creating it; null once it was deleted at shutdown. Statuses look it up
    each time rather than keep a pointer that could outlive it. */
TrackStatusFactory* factory()
{
    return TrackStatusFactory::getInstanceWithoutCreating();
}

std::int32_t priorityOf (std::int32_t kind)
{
    auto* f = factory();
    return f != nullptr ? f->getPriority (kind) : TrackStatusFactory::unregisteredPriority;
}
} // namespace

TrackStatus::TrackStatus()
{
    TrackStatusFactory::getInstance();
}

TrackStatus::TrackStatus (const juce::String& text) : TrackStatus()
{
    const std::pair<const char*, std::int32_t> texts[] = { { remoteTrackText, TrackStatusItem::remoteTrackKind },
                                                           { missingText, TrackStatusItem::missingKind },
                                                           { sandboxFailureText, TrackStatusItem::sandboxFailureKind },
                                                           { taskRunningText, TrackStatusItem::taskRunningKind } };

    for (const auto& [itemText, kind] : texts)
        if (text == itemText)
            addItem (kind, 0.0f);
}

TrackStatus::TrackStatus (const TrackStatus& other) = default;
TrackStatus& TrackStatus::operator= (const TrackStatus& other) = default;
TrackStatus::~TrackStatus() = default;

bool TrackStatus::operator== (const TrackStatus& other) const
{
    if (items.size() != other.items.size())
        return false;

    return std::equal (items.begin(), items.end(), other.items.begin(),
                       [] (const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

core::Ref<TrackStatusItem> TrackStatus::getItem (std::int32_t kind) const
{
    const auto it = items.find (kind);
    return it != items.end() ? it->second : core::Ref<TrackStatusItem>();
}

void TrackStatus::addItem (std::int32_t kind, float value)
{
    auto* f = factory();
    auto item = f != nullptr ? f->createItem (kind) : core::Ref<TrackStatusItem> (new TrackStatusItem (kind));

    // The shared empty item stands in for an unknown kind: it is neither changed nor stored.
    if (item == nullptr || (f != nullptr && item == f->getEmptyItem()))
        return;

    item->setValue (value);
    putItem (item);
}

void TrackStatus::putItem (const core::Ref<TrackStatusItem>& item)
{
    if (item == nullptr)
        return;

    const bool isNew = ! contains (item->getKind());
    items[item->getKind()] = item;

    if (isNew)
        updateDisplayedKinds();
}

void TrackStatus::removeItem (std::int32_t kind)
{
    if (items.erase (kind) != 0)
        updateDisplayedKinds();
}

core::Ref<TrackStatusItem> TrackStatus::getTopItem() const
{
    if (! displayedKinds.empty())
        return getItem (displayedKinds.front());

    auto* f = factory();
    return f != nullptr ? f->getEmptyItem() : core::Ref<TrackStatusItem> (new EmptyTrackStatusItem());
}

void TrackStatus::getDisplayedItems (std::vector<core::Ref<TrackStatusItem>>& list) const
{
    if (displayedKinds.empty())
    {
        list.push_back (getTopItem());
        return;
    }

    for (const auto kind : displayedKinds)
        list.push_back (getItem (kind));
}

juce::String TrackStatus::toText() const
{
    if (contains (TrackStatusItem::remoteTrackKind))
        return remoteTrackText;
    if (contains (TrackStatusItem::missingKind))
        return missingText;
    if (contains (TrackStatusItem::sandboxFailureKind))
        return sandboxFailureText;
    if (contains (TrackStatusItem::taskRunningKind))
        return taskRunningText;

    return {};
}

void TrackStatus::updateDisplayedKinds()
{
    displayedKinds.clear();

    for (const auto& [kind, item] : items)
    {
        if (displayedKinds.empty())
        {
            displayedKinds.push_back (kind);
            continue;
        }

        const auto p = priorityOf (kind);
        const auto q = priorityOf (displayedKinds.front());

        if (p == q)
        {
            displayedKinds.push_back (kind);
        }
        else if (p < q)
        {
            displayedKinds.clear();
            displayedKinds.push_back (kind);
        }
    }
}

} // namespace tracks
