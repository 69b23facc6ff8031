#include "video/SourceVideoClientImageCache.h"

#include "video/BlockCache.h"

#include <algorithm>
#include <cmath>

namespace video
{

bool SourceVideoClientImage::attach (BlockCache& cache, int byteCount, double frameTime, int frameNumber, int isWrapped)
{
    block = cache.allocate (byteCount);

    if (block == nullptr)
    {
        bytes = 0;
        time = -1.0;
        number = -1;
        return false;
    }

    bytes = byteCount;
    time = frameTime;
    orderTime = frameTime;
    number = frameNumber;
    wrapped = isWrapped;
    return true;
}

//==============================================================================
SourceVideoClientImageList::SourceVideoClientImageList (BlockCache& cache) : blockCache (cache) {}

SourceVideoClientImageList::~SourceVideoClientImageList() = default;

bool SourceVideoClientImageList::hasRoom (double total, int frameBytes) const
{
    return total - frameBytes >= bytesHeld && blockCache.freeCount() > 0;
}

void SourceVideoClientImageList::configure (std::uint32_t newBudget, int frameBytes, bool fill)
{
    const juce::ScopedLock sl (lock);
    budget = newBudget;

    if (frameBytes > 0)
        slots.reserve ((size_t) (newBudget / (std::uint32_t) frameBytes) + 2);

    if (! fill)
        return;

    while (hasRoom (budget, frameBytes))
    {
        auto slot = makeSlot (frameBytes, -1.0, -1, 0);

        if (slot == nullptr)
            break;

        insert (std::move (slot));
    }
}

std::unique_ptr<SourceVideoClientImage> SourceVideoClientImageList::makeSlot (int frameBytes, double time, int number, int wrapped)
{
    auto slot = std::make_unique<SourceVideoClientImage>();

    if (! slot->attach (blockCache, frameBytes, time, number, wrapped))
        return nullptr;

    return slot;
}

void SourceVideoClientImageList::insert (Slot slot)
{
    const auto time = slot->orderTime;

    if (time >= 0.0)
    {
        if (time < forwardFirst)
        {
            wrappedLast = time;
            if (wrappedFirst < 0.0)
                wrappedFirst = time;
            ++wrappedCount;
        }
        else
        {
            forwardLast = time;
            if (forwardFirst < 0.0)
                forwardFirst = time;
            ++forwardCount;
        }
    }

    bytesHeld += slot->bytes;
    slotCount += 1.0;

    // Equal times keep their arrival order: the new slot goes after them.
    const auto at = std::upper_bound (slots.begin(), slots.end(), time,
                                      [] (double t, const Slot& s) { return t < s->orderTime; });
    slots.insert (at, std::move (slot));
}

SourceVideoClientImageList::Slot SourceVideoClientImageList::takeOut (SourceVideoClientImage* slot)
{
    for (auto it = slots.begin(); it != slots.end(); ++it)
    {
        if (it->get() == slot)
        {
            auto taken = std::move (*it);
            slots.erase (it);
            return taken;
        }
    }

    return nullptr;
}

SourceVideoClientImage* SourceVideoClientImageList::acquire (double t, int number, int frameBytes, double frameRate, bool wrapped)
{
    const juce::ScopedLock sl (lock);

    // That frame is already held.
    const auto near = std::lower_bound (slots.begin(), slots.end(), t,
                                        [] (const Slot& s, double value) { return s->orderTime < value; });
    if (near != slots.end() && (*near)->orderTime - t <= frameRate * 0.25)
        return nullptr;

    auto room = hasRoom (budget, frameBytes);
    const auto reuseFree = std::any_of (slots.begin(), slots.end(),
                                        [] (const Slot& s) { return s->isFree() || ! s->isValid(); });
    if (reuseFree)
        room = false;

    Slot slot;

    if (room)
    {
        slot = makeSlot (frameBytes, t, number, wrapped ? 1 : 0);

        if (slot == nullptr)
            return nullptr;
    }
    else
    {
        SourceVideoClientImage* victim = nullptr;

        if (! slots.empty())
        {
            victim = slots.front().get();

            if (wrappedCount > 0)
            {
                if (wrappedCount >= (int) slots.size())
                    promoteWrapped();
                else if (victim->orderTime >= 0.0)
                {
                    victim = slots.back().get();
                    for (auto& s : slots)
                        if (s->orderTime == forwardFirst)
                        {
                            victim = s.get();
                            break;
                        }
                }
            }
        }

        if (victim != nullptr)
        {
            const auto victimTime = victim->orderTime;

            if (! reuseFree)
            {
                bytesHeld -= victim->bytes;
                slotCount -= 1.0;
            }

            slot = takeOut (victim);

            if (slot->bytes != frameBytes)
                slot.reset();
            else if (victimTime >= 0.0)
                --forwardCount;

            if (forwardCount < 0 && wrappedCount > 0)
                forwardCount = 0;
            else if (! slots.empty() && slots.front()->orderTime >= 0.0 && forwardFirst == victimTime)
                forwardFirst = slots.front()->orderTime;

            if (slot != nullptr)
            {
                slot->time = t;
                slot->orderTime = t;
                slot->number = number;
                slot->wrapped = wrapped ? 1 : 0;
            }
        }

        if (slot == nullptr)
        {
            slot = makeSlot (frameBytes, t, number, wrapped ? 1 : 0);

            if (slot == nullptr)
                return nullptr;
        }
    }

    auto* made = slot.get();
    insert (std::move (slot));
    made->time = -1.0;
    return made;
}

bool SourceVideoClientImageList::hasValidFrame() const noexcept
{
    return std::any_of (slots.begin(), slots.end(), [] (const Slot& s) { return s->isValid() && ! s->isFree(); });
}

const SourceVideoClientImage* SourceVideoClientImageList::findNear (double t, double frameRate, double tolerance) const noexcept
{
    if (tolerance == 0.0 && frameRate > 0.0)
        tolerance = 2000.0 / frameRate;

    if (! hasValidFrame())
        return nullptr;

    const auto wanted = std::max (t, 0.0);
    auto it = std::lower_bound (slots.begin(), slots.end(), wanted,
                                [] (const Slot& s, double value) { return s->orderTime < value; });

    // A hidden slot (being filled) is passed over, never an earlier frame taken.
    for (; it != slots.end() && (*it)->orderTime - wanted <= tolerance; ++it)
        if ((*it)->isValid() && (*it)->time >= wanted)
            return it->get();

    return nullptr;
}

const SourceVideoClientImage* SourceVideoClientImageList::firstFrame() const noexcept
{
    for (auto& s : slots)
        if (s->isValid() && ! s->isFree())
            return s.get();

    return nullptr;
}

const SourceVideoClientImage* SourceVideoClientImageList::lastFrame() const noexcept
{
    if (slots.empty())
        return nullptr;

    if (wrappedLast > 0.0)
    {
        for (auto& s : slots)
            if (s->orderTime == wrappedLast)
                return s.get();
    }

    return slots.back().get();
}

void SourceVideoClientImageList::clear()
{
    const juce::ScopedLock sl (lock);

    for (auto& s : slots)
        if (s->isValid())
        {
            s->markFree();
            s->orderTime = -1.0;
        }

    // All free slots share the time -1 and so stay in order.
    std::stable_sort (slots.begin(), slots.end(), [] (const Slot& a, const Slot& b) { return a->orderTime < b->orderTime; });

    forwardFirst = -1.0;
    forwardLast = 0.0;
    forwardCount = 0;
    wrappedCount = 0;
    bytesHeld = 0.0;
    slotCount = 0.0;
}

int SourceVideoClientImageList::countFrames (bool validOnly) const noexcept
{
    if (! validOnly)
        return (int) slots.size();

    return (int) std::count_if (slots.begin(), slots.end(), [] (const Slot& s) { return s->isValid() && ! s->isFree(); });
}

void SourceVideoClientImageList::bounds (double frameRate, double& start, double& end) const noexcept
{
    start = std::max (forwardFirst, 0.0);
    end = forwardLast != 0.0 ? forwardLast + (frameRate > 0.0 ? 1000.0 / frameRate : 0.0) : 0.0;
}

void SourceVideoClientImageList::promoteWrapped() noexcept
{
    forwardFirst = wrappedFirst;
    forwardLast = wrappedLast;
    forwardCount = wrappedCount;
    wrappedCount = 0;
    wrappedFirst = -1.0;
    wrappedLast = 0.0;
}

void SourceVideoClientImageList::releaseAll()
{
    const juce::ScopedLock sl (lock);
    slots.clear();
    forwardFirst = -1.0;
    forwardLast = 0.0;
    forwardCount = 0;
    wrappedCount = 0;
    wrappedFirst = -1.0;
    wrappedLast = 0.0;
    bytesHeld = 0.0;
    slotCount = 0.0;
}

//==============================================================================
SourceVideoClientImageCache::SourceVideoClientImageCache (BlockCache* first, BlockCache* second, bool secondIsListOne)
    : blockCacheA (first),
      blockCacheShared (secondIsListOne ? nullptr : second),
      blockCacheB (secondIsListOne ? second : nullptr)
{
    reset();
}

SourceVideoClientImageCache::~SourceVideoClientImageCache() = default;

void SourceVideoClientImageCache::reset()
{
    const auto usable = [] (BlockCache* c) { return c != nullptr && c->isValid(); };

    for (int i = 0; i < listCount; ++i)
    {
        lists[(size_t) i].reset();
        BlockCache* own = i == 0 ? blockCacheA : (i == 1 ? blockCacheB : nullptr);

        if (usable (own))
            lists[(size_t) i] = std::make_unique<SourceVideoClientImageList> (*own);
        else if (usable (blockCacheShared))
            lists[(size_t) i] = std::make_unique<SourceVideoClientImageList> (*blockCacheShared);
    }

    enabled = true;
}

void SourceVideoClientImageCache::lockAll() noexcept
{
    lock.enter();
    for (auto& l : lists)
        if (l != nullptr)
            l->getLock().enter();
}

void SourceVideoClientImageCache::unlockAll() noexcept
{
    for (auto it = lists.rbegin(); it != lists.rend(); ++it)
        if (*it != nullptr)
            (*it)->getLock().exit();
    lock.exit();
}

SourceVideoClientImageList* SourceVideoClientImageCache::getList (int index) const noexcept
{
    return index >= 0 && index < listCount ? lists[(size_t) index].get() : nullptr;
}

const SourceVideoClientImage* SourceVideoClientImageCache::findFrame (double t, double frameRate) const noexcept
{
    for (auto& l : lists)
        if (l != nullptr)
            if (auto* found = l->findNear (t, frameRate))
                return found;

    return nullptr;
}

const SourceVideoClientImage* SourceVideoClientImageCache::firstFrame (int index) const noexcept
{
    auto* l = getList (index);
    return l != nullptr ? l->firstFrame() : nullptr;
}

const SourceVideoClientImage* SourceVideoClientImageCache::lastFrame (int index) const noexcept
{
    auto* l = getList (index);
    return l != nullptr ? l->lastFrame() : nullptr;
}

int SourceVideoClientImageCache::countFrames (int index, bool validOnly) const noexcept
{
    if (index < 0 || index >= listCount)
        return -1;

    auto* l = getList (index);
    return l != nullptr ? l->countFrames (validOnly) : 0;
}

void SourceVideoClientImageCache::bounds (int index, double frameRate, double& start, double& end) const noexcept
{
    if (auto* l = getList (index))
        l->bounds (frameRate, start, end);
}

void SourceVideoClientImageCache::promoteWrapped (int index) noexcept
{
    if (auto* l = getList (index))
        l->promoteWrapped();
}

void SourceVideoClientImageCache::clear (int index)
{
    if (index == -1)
    {
        for (auto& l : lists)
            if (l != nullptr)
                l->clear();
    }
    else if (auto* l = getList (index))
    {
        l->clear();
    }
}

void SourceVideoClientImageCache::configure (int index, std::uint32_t totalBytes, int frameBytes)
{
    if (frameBytes == 0 || index > 7)
        return;

    if (auto* l = getList (index))
        l->configure (totalBytes, frameBytes, true);
}

std::uint32_t SourceVideoClientImageCache::getListBudget (int index) const noexcept
{
    auto* l = getList (index);
    return l != nullptr ? l->getBudget() : 0;
}

int SourceVideoClientImageCache::findListCovering (double t, double frameRate) const noexcept
{
    const auto wanted = std::max (t, 0.0);

    for (int i = 0; i < listCount; ++i)
    {
        auto* l = lists[(size_t) i].get();

        if (l == nullptr || l->countFrames (true) == 0)
            continue;

        double start = 0.0, end = 0.0;
        l->bounds (frameRate, start, end);

        if (start - 100.0 <= wanted && wanted <= end + 100.0)
            return i;
    }

    return -1;
}

SourceVideoClientImage* SourceVideoClientImageCache::acquireImage (int index, double t, int number, int frameBytes,
                                                                   double frameRate, bool wrapped)
{
    auto* l = getList (index);
    return l != nullptr ? l->acquire (t, number, frameBytes, frameRate, wrapped) : nullptr;
}

void SourceVideoClientImageCache::releaseAll()
{
    for (auto& l : lists)
    {
        if (l != nullptr)
            l->releaseAll();
        l.reset();
    }
}

} // namespace video
