#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace core
{

/** One announcement: it knows which listener method to call and carries its arguments.
    Built on the stack by the notifying method and handed to Notifier::notify. */
template <class S, class L>
class Notification
{
public:
    virtual ~Notification() = default;
    virtual void call (S* source, L* listener) const = 0;
};

/** Calls (listener->*Method) (source). */
template <class S, class L, void (L::*Method) (S*)>
class NullaryNotification final : public Notification<S, L>
{
public:
    void call (S* source, L* listener) const override { (listener->*Method) (source); }
};

/** Calls (listener->*Method) (source, a). A is stored by value; a reference type stores the
    reference. */
template <class S, class L, class A, void (L::*Method) (S*, A)>
class UnaryNotification final : public Notification<S, L>
{
public:
    explicit UnaryNotification (A arg) : a (std::forward<A> (arg)) {}
    void call (S* source, L* listener) const override { (listener->*Method) (source, a); }

private:
    A a;
};

/** Calls (listener->*Method) (source, a, b). */
template <class S, class L, class A, class B, void (L::*Method) (S*, A, B)>
class BinaryNotification final : public Notification<S, L>
{
public:
    BinaryNotification (A arg1, B arg2) : a (std::forward<A> (arg1)), b (std::forward<B> (arg2)) {}
    void call (S* source, L* listener) const override { (listener->*Method) (source, a, b); }

private:
    A a;
    B b;
};

/** The listener list of a notifying class S with listener interface L.

    Listeners may add or remove listeners, themselves included, while a notification is being
    delivered, and notifications may nest: such changes are queued and applied when the
    outermost notification ends, removals before additions. So a listener removed during a
    notification is not called again by it (nor by a nested one), and a listener added during a
    notification is first called by the next one. A listener added and then removed during one
    notification ends up not registered; one removed and then added stays, at the end.

    Listeners are not owned. Message thread only: no locking. */
template <class S, class L>
class Notifier
{
public:
    using ListenerType = L;
    using NotificationType = Notification<S, L>;

    Notifier() = default;
    Notifier (const Notifier&) = delete;
    Notifier& operator= (const Notifier&) = delete;

    /** Listeners are not told; a class whose listeners must hear of its end sends its own
        notification from its destructor first. */
    virtual ~Notifier() = default;

    /** Adds a listener (once) at the end, or at the front. While idle, listenerAdded is called
        for every addition, also a repeated one; during a notification the addition is queued. */
    void addListener (L* listener, bool atFront = false)
    {
        if (depth > 0)
        {
            if (contains (pendingAdds, listener))
                return;

            if (atFront)
            {
                pendingAdds.insert (pendingAdds.begin(), listener);
                ++frontAddsPending;
            }
            else
            {
                pendingAdds.push_back (listener);
            }
            return;
        }

        if (! contains (listeners, listener))
            listeners.insert (atFront ? listeners.begin() : listeners.end(), listener);

        listenerAdded (listener);
    }

    /** addListener at the end for a listener that cannot be registered yet (one made just
        now): the list is not searched for it, which costs a walk over every listener of a
        source with many. */
    void addNewListener (L* listener)
    {
        if (depth > 0)
        {
            addListener (listener);
            return;
        }

        listeners.push_back (listener);
        listenerAdded (listener);
    }

    /** While idle, erases the listener and calls listenerRemoved (also when it was not
        registered); during a notification the removal is queued and the listener is not called
        again by this notification. */
    void removeListener (L* listener)
    {
        if (depth > 0)
        {
            // The later request wins: a listener added and then removed during one notification
            // (often because it is being destroyed) must not be added when the walk ends.
            if (auto it = std::find (pendingAdds.begin(), pendingAdds.end(), listener); it != pendingAdds.end())
                eraseFromPendingAdds (it);

            if (! contains (pendingRemoves, listener))
                pendingRemoves.push_back (listener);
            return;
        }

        removeNow (listener);
    }

    void removeAllListeners()
    {
        if (depth > 0)
        {
            for (auto* l : listeners)
                if (! contains (pendingRemoves, l))
                    pendingRemoves.push_back (l);

            pendingAdds.clear();
            frontAddsPending = 0;
            return;
        }

        for (auto* l : listeners)
            listenerRemoved (l);

        listeners.clear();
    }

    /** Delivers the notification to every listener in order. */
    void notify (S* source, const NotificationType& notification)
    {
        ++depth;

        // Listeners never change during a walk (changes are queued), but a listener that was
        // removed meanwhile is skipped.
        for (std::size_t i = 0; i < listeners.size(); ++i)
        {
            auto* l = listeners[i];

            if (! pendingRemoves.empty() && contains (pendingRemoves, l))
                continue;

            notification.call (source, l);
        }

        if (--depth > 0)
            return;

        applyPendingChanges();
    }

    bool isNotifying() const noexcept { return depth > 0; }
    std::size_t getNumListeners() const noexcept { return listeners.size(); }
    bool hasListener (const L* listener) const noexcept { return contains (listeners, listener); }
    const std::vector<L*>& getListeners() const noexcept { return listeners; }

protected:
    /** Called after a listener was added; override to react to the first listener. */
    virtual void listenerAdded (L*) {}

    /** Called after a listener was removed; override to react to the last one leaving. */
    virtual void listenerRemoved (L*) {}

private:
    static bool contains (const std::vector<L*>& list, const L* listener) noexcept
    {
        return std::find (list.begin(), list.end(), listener) != list.end();
    }

    void eraseFromPendingAdds (typename std::vector<L*>::iterator it)
    {
        if (static_cast<std::size_t> (it - pendingAdds.begin()) < frontAddsPending)
            --frontAddsPending;
        pendingAdds.erase (it);
    }

    void removeNow (L* listener)
    {
        if (auto it = std::find (listeners.begin(), listeners.end(), listener); it != listeners.end())
            listeners.erase (it);

        listenerRemoved (listener);
    }

    void applyPendingChanges()
    {
        // The hooks may add or remove listeners again; they then act at once since we are idle.
        auto removes = std::move (pendingRemoves);
        pendingRemoves.clear();

        for (auto* l : removes)
            removeNow (l);

        auto adds = std::move (pendingAdds);
        const auto frontCount = std::exchange (frontAddsPending, std::size_t { 0 });
        pendingAdds.clear();

        // Front additions were queued ahead of the others, latest first, and land at the front
        // in that order, as if they had been made one by one while idle.
        std::size_t inserted = 0;
        for (std::size_t i = 0; i < adds.size(); ++i)
        {
            auto* l = adds[i];

            if (! contains (listeners, l))
            {
                if (i < frontCount)
                    listeners.insert (listeners.begin() + static_cast<std::ptrdiff_t> (inserted++), l);
                else
                    listeners.push_back (l);
            }

            listenerAdded (l);
        }
    }

    int depth = 0;
    std::vector<L*> listeners;
    std::vector<L*> pendingAdds;
    std::vector<L*> pendingRemoves;
    std::size_t frontAddsPending = 0;
};

} // namespace core
