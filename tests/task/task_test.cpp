#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "task/Task.h"
#include "task/TaskManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using task::Task;

/** A task whose work is a function of the test. */
class ScriptedTask : public Task
{
public:
    explicit ScriptedTask (std::function<bool (ScriptedTask&)> work = {})
        : Task ("Analysis"), script (std::move (work))
    {
    }

    bool launch() override { return script ? script (*this) : true; }

    std::function<bool (ScriptedTask&)> script;
};

/** Logs every notification as one text, with its argument. */
struct RecordingListener : task::TaskListener
{
    void taskStarted (Task*) override { log.push_back ("started"); }
    void taskAborted (Task* t) override { log.push_back ("aborted " + std::to_string (t->getProgress())); }
    void taskFinished (Task* t) override { log.push_back ("finished " + std::to_string (t->getProgress())); }
    void taskTitleChanged (Task* t) override { log.push_back ("title " + t->getTitle().toStdString()); }
    void taskStatusTextChanged (Task* t) override { log.push_back ("status " + t->getStatusText().toStdString()); }
    void taskProgressChanged (Task*, float p) override { log.push_back ("progress " + std::to_string (p)); }
    void taskPropertyChanged (Task*, const lube::Id& key) override
    {
        log.push_back ("property " + std::to_string (key.getValue()));
    }

    std::vector<std::string> log;
};

class TaskModel : public ::testing::Test
{
protected:
    TaskModel() { work.addListener (&listener); }

    ScriptedTask work;
    RecordingListener listener;
};

using Log = std::vector<std::string>;

TEST_F (TaskModel, NewTaskTakesItsNameAsTitleAndStatusAndHoldsNothing)
{
    EXPECT_EQ (work.getName(), "Analysis");
    EXPECT_EQ (work.getTitle(), "Analysis");
    EXPECT_EQ (work.getStatusText(), "Analysis");
    EXPECT_EQ (work.getProgress(), 0.0f);
    EXPECT_FALSE (work.isRunning());
    EXPECT_TRUE (work.shouldContinue());
    EXPECT_FALSE (work.wasInterrupted());
    EXPECT_EQ (work.getTaskManager(), nullptr);
    EXPECT_TRUE (work.isInterruptible());

    lube::Value out (7);
    EXPECT_FALSE (work.getProperty (lube::Id (1), out));
    EXPECT_EQ (out, lube::Value (7)) << "an absent key leaves the out value untouched";
}

TEST_F (TaskModel, TextSettersNotifyOnlyOnAChange)
{
    work.setStatusText ("Analysis", true); // the current text
    work.setStatusText ("Reading", true);
    work.setStatusText ("Reading", true);
    work.setStatusText ("Decoding", false);
    work.setTitle ("Analysis", true);
    work.setTitle ("Track 1", true);

    EXPECT_EQ (listener.log, (Log { "status Reading", "title Track 1" }));
    EXPECT_EQ (work.getStatusText(), "Decoding") << "notify false still stores";
    EXPECT_EQ (work.getName(), "Analysis");
}

TEST_F (TaskModel, ProgressNotifiesOnlyOnAChangeAndANaNAlwaysCounts)
{
    work.setProgress (50.0f, true);
    work.setProgress (50.0f, true);
    EXPECT_EQ (listener.log, (Log { "progress 50.000000" }));

    listener.log.clear();
    work.setProgressRatio (1, 4, true);
    EXPECT_EQ (work.getProgress(), 25.0f);
    work.setProgressRatio (2, 3, false);
    EXPECT_FLOAT_EQ (work.getProgress(), 200.0f / 3.0f);
    EXPECT_EQ (listener.log, (Log { "progress 25.000000" }));

    listener.log.clear();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    work.setProgress (nan, true);
    work.setProgress (nan, true);
    work.setProgress (10.0f, true);
    ASSERT_EQ (listener.log.size(), 3u);
    EXPECT_EQ (listener.log[2], "progress 10.000000");

    listener.log.clear();
    work.notifyProgress();
    EXPECT_EQ (listener.log, (Log { "progress 10.000000" })) << "sent although nothing changed";
}

TEST_F (TaskModel, PropertiesAreStoredAndAnnouncedOnlyWhenTheyChange)
{
    const lube::Id tempo (11), key (12);

    work.setProperty (tempo, lube::Value (128.0), true);  // new key
    work.setProperty (tempo, lube::Value (128.0), true);  // equal value
    work.setProperty (tempo, lube::Value (126.5), true);  // changed value
    work.setProperty (tempo, lube::Value (juce::String ("128")), true); // another type is unequal
    work.setProperty (key, lube::Value (juce::String ("8A")), false);
    work.notifyPropertyChanged (lube::Id (99));

    EXPECT_EQ (listener.log, (Log { "property 11", "property 11", "property 11", "property 99" }));

    lube::Value out;
    ASSERT_TRUE (work.getProperty (tempo, out));
    EXPECT_EQ (out, lube::Value (juce::String ("128")));
    ASSERT_TRUE (work.getProperty (key, out));
    EXPECT_EQ (out, lube::Value (juce::String ("8A")));
    EXPECT_FALSE (work.getProperty (lube::Id (99), out)) << "notifying stores nothing";
}

TEST_F (TaskModel, FinishAndAbortEndTheRunWithTheirProgress)
{
    work.script = [] (ScriptedTask& t)
    {
        EXPECT_TRUE (t.isRunning());
        t.setProgress (40.0f, false);
        return true;
    };

    EXPECT_TRUE (work.start (nullptr));
    work.finish();
    EXPECT_FALSE (work.isRunning());
    EXPECT_EQ (work.getProgress(), 100.0f);

    EXPECT_TRUE (work.start (nullptr));
    EXPECT_EQ (work.getProgress(), 40.0f);
    work.abort();
    EXPECT_FALSE (work.isRunning());
    EXPECT_EQ (work.getProgress(), 0.0f);

    work.notifyStarted();
    EXPECT_EQ (listener.log, (Log { "finished 100.000000", "aborted 0.000000", "started" }))
        << "start itself sends nothing";
}

TEST_F (TaskModel, StartHandsOverTheManagerResetsProgressAndAnswersForTheWork)
{
    task::TaskManager manager (1);
    work.setProgress (70.0f, false);
    work.script = [&manager] (ScriptedTask& t)
    {
        EXPECT_EQ (t.getTaskManager(), &manager);
        EXPECT_EQ (t.getProgress(), 0.0f);
        return false;
    };

    EXPECT_FALSE (work.start (&manager));
    EXPECT_EQ (work.getTaskManager(), &manager);
    EXPECT_TRUE (listener.log.empty());
}

TEST_F (TaskModel, CancellationAndInterruptionLastUntilTheNextStart)
{
    struct Case
    {
        const char* name;
        std::function<void (Task&)> request;
        bool continues;
        bool interrupted;
    };

    const std::vector<Case> cases {
        { "cancel", [] (Task& t) { t.requestCancel(); }, false, false },
        { "interrupt", [] (Task& t) { t.requestInterrupt(); }, false, true },
        { "interrupt then cancel", [] (Task& t) { t.requestInterrupt(); t.requestCancel(); }, false, false },
        { "cancel then interrupt", [] (Task& t) { t.requestCancel(); t.requestInterrupt(); }, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedTask t;
        c.request (t);
        EXPECT_EQ (t.shouldContinue(), c.continues);
        EXPECT_EQ (t.wasInterrupted(), c.interrupted);

        bool continuedInsideRun = false;
        t.script = [&] (ScriptedTask& self)
        {
            continuedInsideRun = self.shouldContinue() && ! self.wasInterrupted();
            return true;
        };
        t.start (nullptr);
        EXPECT_TRUE (continuedInsideRun) << "a new start clears every stop request";
    }
}

TEST (TaskSerialization, WritesNothingAndNeverReadsBack)
{
    ScriptedTask t;
    EXPECT_TRUE (t.serialize().isEmpty());

    lube::StringTextSource source ("\"Analysis\"");
    lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
    EXPECT_FALSE (t.deserialize (tokens));
    EXPECT_TRUE (lube::serializableInterface.isImplementedBy (&t));
}

TEST (TaskPropertyKeys, NewUniqueIdCountsFromOneInCallOrder)
{
    EXPECT_EQ (Task::newUniqueId(), 1);
    EXPECT_EQ (Task::newUniqueId(), 2);
    EXPECT_EQ (Task::newUniqueId(), 3);
}

} // namespace
