#include "core/Notifier.h"
#include "core/Ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

class Source;

struct Listener
{
    virtual ~Listener() = default;
    virtual void changed (Source*) {}
    virtual void valueChanged (Source*, int) {}
    virtual void renamed (Source*, const std::string&, core::Ref<core::RefCounted>) {}
};

// A notifier that logs the hooks, so tests can see when additions and removals take effect.
class Source : public core::Notifier<Source, Listener>
{
public:
    void sendChanged() { notify (this, core::NullaryNotification<Source, Listener, &Listener::changed>()); }
    void sendValue (int v) { notify (this, core::UnaryNotification<Source, Listener, int, &Listener::valueChanged> (v)); }
    void sendRenamed (const std::string& name, core::Ref<core::RefCounted> payload)
    {
        notify (this, core::BinaryNotification<Source, Listener, const std::string&, core::Ref<core::RefCounted>, &Listener::renamed> (name, payload));
    }

    std::vector<std::string> hooks;

protected:
    void listenerAdded (Listener*) override { hooks.push_back ("added"); }
    void listenerRemoved (Listener*) override { hooks.push_back ("removed"); }
};

// Logs every call under its name and runs an optional action inside the callback.
struct Probe : Listener
{
    Probe (std::string n, std::vector<std::string>& l) : name (std::move (n)), log (l) {}
    void changed (Source* s) override
    {
        log.push_back (name);
        if (onChanged)
            onChanged (s);
    }
    void valueChanged (Source*, int v) override { log.push_back (name + "=" + std::to_string (v)); }
    void renamed (Source*, const std::string& n, core::Ref<core::RefCounted> payload) override
    {
        log.push_back (name + ":" + n + (payload != nullptr ? "+payload" : ""));
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void (Source*)> onChanged;
};

struct NotifierTest : testing::Test
{
    Source source;
    std::vector<std::string> log;
    Probe a { "a", log }, b { "b", log }, c { "c", log };
};

TEST_F (NotifierTest, DeliversArgumentsInOrderWithTheSourceFirst)
{
    source.addListener (&a);
    source.addListener (&b);
    source.addListener (&c, true);

    core::Ref<core::RefCounted> payload (new core::RefCounted);
    source.sendValue (7);
    source.sendRenamed ("deck", payload);

    // The Ref argument reaches every listener and is let go afterwards.
    EXPECT_EQ (log, (std::vector<std::string> { "c=7", "a=7", "b=7", "c:deck+payload", "a:deck+payload", "b:deck+payload" }));
    EXPECT_EQ (payload->getReferenceCount(), 1);
}

TEST_F (NotifierTest, IdleAdditionsAndRemovalsCallTheHooksEveryTime)
{
    source.addListener (&a);
    source.addListener (&a);
    EXPECT_EQ (source.getNumListeners(), 1u);

    source.removeListener (&b); // never registered
    source.removeListener (&a);
    EXPECT_EQ (source.hooks, (std::vector<std::string> { "added", "added", "removed", "removed" }));
    EXPECT_EQ (source.getNumListeners(), 0u);
}

TEST_F (NotifierTest, ListenerRemovingItselfIsNotCalledAgainAndOthersStillAre)
{
    source.addListener (&a);
    source.addListener (&b);
    source.addListener (&c);
    b.onChanged = [this] (Source* s) { s->removeListener (&b); };

    source.sendChanged();
    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a", "b", "c", "a", "c" }));
}

TEST_F (NotifierTest, ListenerRemovedBeforeItsTurnIsSkipped)
{
    source.addListener (&a);
    source.addListener (&b);
    a.onChanged = [this] (Source* s) { s->removeListener (&b); };

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a" }));
    EXPECT_FALSE (source.hasListener (&b));
}

TEST_F (NotifierTest, ListenerAddedDuringNotificationWaitsForTheNextOne)
{
    source.addListener (&a);
    a.onChanged = [this] (Source* s) {
        s->addListener (&b);
        EXPECT_TRUE (source.hooks.empty()) << "the hook must wait for the end of the notification";
        a.onChanged = nullptr;
    };
    source.hooks.clear();

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a" }));
    EXPECT_EQ (source.hooks, (std::vector<std::string> { "added" }));

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a", "a", "b" }));
}

// The addition that skips the search for a listener made just now keeps the order and the
// queueing of the plain one.
TEST_F (NotifierTest, NewListenerGoesLastAndWaitsDuringANotification)
{
    source.addListener (&a);
    source.addNewListener (&b);
    a.onChanged = [this] (Source* s) {
        s->addNewListener (&c);
        a.onChanged = nullptr;
    };
    source.hooks.clear();

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ (source.hooks, (std::vector<std::string> { "added" }));

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a", "b", "a", "b", "c" }));
}

TEST_F (NotifierTest, NestedNotificationDefersChangesToTheOutermost)
{
    source.addListener (&a);
    source.addListener (&b);
    int depth = 0;
    a.onChanged = [&] (Source* s) {
        if (++depth == 1)
        {
            s->removeListener (&b);
            s->addListener (&c);
            s->sendChanged(); // nested: b is already silenced, c not yet added
            EXPECT_FALSE (s->hasListener (&c));
            EXPECT_TRUE (s->hasListener (&b));
        }
    };
    source.hooks.clear();

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a", "a" }));
    EXPECT_EQ (source.hooks, (std::vector<std::string> { "removed", "added" }));
    EXPECT_EQ (source.getListeners(), (std::vector<Listener*> { &a, &c }));
}

TEST_F (NotifierTest, RemovedAndReaddedDuringNotificationEndsAtTheBack)
{
    source.addListener (&a);
    source.addListener (&b);
    source.addListener (&c);
    a.onChanged = [this] (Source* s) {
        s->removeListener (&b);
        s->addListener (&b);
        a.onChanged = nullptr;
    };

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a", "c" }));
    EXPECT_EQ (source.getListeners(), (std::vector<Listener*> { &a, &c, &b }));
}

TEST_F (NotifierTest, AddedThenRemovedDuringNotificationIsNotRegistered)
{
    source.addListener (&a);
    a.onChanged = [this] (Source* s) {
        s->addListener (&b);    // e.g. a view created and destroyed within one change
        s->removeListener (&b);
        a.onChanged = nullptr;
    };

    source.sendChanged();
    EXPECT_EQ (source.getListeners(), (std::vector<Listener*> { &a }));
}

TEST_F (NotifierTest, FrontAdditionsDuringNotificationLandAtTheFront)
{
    source.addListener (&a);
    a.onChanged = [this] (Source* s) {
        s->addListener (&b, true);
        s->addListener (&c, true);
        a.onChanged = nullptr;
    };

    source.sendChanged();
    EXPECT_EQ (source.getListeners(), (std::vector<Listener*> { &c, &b, &a }));
}

TEST_F (NotifierTest, RemoveAllDuringNotificationSilencesTheRestOfTheWalk)
{
    source.addListener (&a);
    source.addListener (&b);
    source.addListener (&c);
    a.onChanged = [] (Source* s) { s->removeAllListeners(); };
    source.hooks.clear();

    source.sendChanged();
    EXPECT_EQ (log, (std::vector<std::string> { "a" }));
    EXPECT_EQ (source.getNumListeners(), 0u);
    EXPECT_EQ (source.hooks, (std::vector<std::string> { "removed", "removed", "removed" }));
}

} // namespace
