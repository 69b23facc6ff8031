#include "TaskRecorder.h"

#include "task/SerialTask.h"
#include "task/TaskSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using task::SerialTask;
using task::TaskSequence;
using task::test::Log;
using task::test::Recorder;
using task::test::ScriptedTask;

//==============================================================================
TEST (SerialTask, TheWorksAnswerBecomesTheOutcome)
{
    struct Case
    {
        bool succeeds;
        Log expected;
    };

    for (const auto& c : { Case { false, { "aborted 0.0" } }, Case { true, { "finished 100.0" } } })
    {
        auto* work = new ScriptedTask ([&c] (ScriptedTask& t)
        {
            t.setProgress (40.0f, false);
            return c.succeeds;
        });
        SerialTask serial (work);
        Recorder recorder;
        serial.addListener (&recorder);

        EXPECT_TRUE (serial.start (nullptr)) << "launching a serial task always succeeds";
        EXPECT_EQ (recorder.getLog(), c.expected);
        EXPECT_FALSE (serial.isRunning());
        EXPECT_EQ (work->starts, 1);
    }
}

TEST (SerialTask, RelaysTheWrappedTasksChangesOnlyWhileItRuns)
{
    const lube::Id tempo (7);
    auto* work = new ScriptedTask ([&] (ScriptedTask& t)
    {
        t.setTitle ("Track 1", true);
        t.setStatusText ("Decoding", true);
        t.setProgress (30.0f, true);
        t.setProperty (tempo, lube::Value (128.0), true);
        return true;
    });

    SerialTask serial (work);
    Recorder recorder;
    serial.addListener (&recorder);

    EXPECT_EQ (serial.getName(), "Analysis");
    serial.start (nullptr);

    EXPECT_EQ (recorder.getLog(),
               (Log { "title Track 1", "status Decoding", "progress 30.0", "property 7", "finished 100.0" }));
    EXPECT_EQ (serial.getTitle(), "Track 1") << "the wrapped task's texts are the serial task's";
    EXPECT_EQ (serial.getStatusText(), "Decoding");

    lube::Value copied;
    ASSERT_TRUE (serial.getProperty (tempo, copied));
    EXPECT_EQ (copied, lube::Value (128.0));

    recorder.clear();
    work->setTitle ("Track 2", true);
    work->setProgress (60.0f, true);
    work->setProperty (tempo, lube::Value (126.0), true);
    EXPECT_TRUE (recorder.getLog().empty()) << "nothing is relayed once the work has returned";
}

TEST (SerialTask, CancelStopsTheWrappedWork)
{
    SerialTask* serial = nullptr;
    auto* work = new ScriptedTask ([&] (ScriptedTask& t)
    {
        serial->cancel(); // as another thread would, while the work runs
        return t.shouldContinue();
    });

    SerialTask task (work);
    serial = &task;
    Recorder recorder;
    task.addListener (&recorder);

    task.start (nullptr);
    EXPECT_EQ (recorder.getLog(), (Log { "aborted 0.0" }));
}

//==============================================================================
/** A sequence of serial sub-tasks whose work is given per sub-task; logs which ones ran. */
struct SequenceFixture
{
    explicit SequenceFixture (int count, std::function<bool (int, ScriptedTask&)> work = {}) : sequence ("Export")
    {
        for (int i = 0; i < count; ++i)
        {
            steps.push_back (new SerialTask (new ScriptedTask ([this, i, work] (ScriptedTask& t)
            {
                ran.push_back (i);
                return work ? work (i, t) : true;
            })));
            sequence.addTask (steps.back());
        }

        sequence.addListener (&recorder);
    }

    TaskSequence sequence;
    std::vector<SerialTask*> steps; // owned by the sequence
    Recorder recorder;
    std::vector<int> ran;
};

TEST (TaskSequence, WithoutSubTasksItFinishesAtOnce)
{
    SequenceFixture f (0);

    EXPECT_TRUE (f.sequence.start (nullptr));
    EXPECT_EQ (f.recorder.getLog(), (Log { "finished 100.0" }));
}

TEST (TaskSequence, ProgressSpreadsEvenlyOverTheSubTasksAndTextsFollowTheRunningOne)
{
    SequenceFixture* fixture = nullptr;
    SequenceFixture f (4, [&] (int index, ScriptedTask& t)
    {
        t.setTitle ("Stage " + juce::String (index + 1), true);

        // A serial task relays only changes; its own announcement of 0 % tells the sequence
        // that the third sub-task has begun.
        if (index == 2)
            fixture->steps[2]->notifyProgress();

        if (index == 3)
            t.setProgress (50.0f, true);

        return true;
    });
    fixture = &f;

    f.sequence.start (nullptr);

    EXPECT_EQ (f.ran, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (f.recorder.getLog(),
               (Log { "title Stage 1", "title Stage 2", "title Stage 3", "progress 50.0", "title Stage 4", "progress 87.5",
                      "finished 100.0" }));
    EXPECT_EQ (f.sequence.getTitle(), "Stage 4");
    EXPECT_EQ (f.sequence.getName(), "Export") << "the sequence keeps its own name";
}

TEST (TaskSequence, AnAbortedSubTaskAbortsTheSequenceAndTheRestNeverRuns)
{
    SequenceFixture f (3, [] (int index, ScriptedTask&) { return index != 1; });

    f.sequence.start (nullptr);

    EXPECT_EQ (f.ran, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (f.recorder.getLog(), (Log { "aborted 0.0" }));

    // A second run starts again from the first sub-task.
    f.ran.clear();
    f.sequence.start (nullptr);
    EXPECT_EQ (f.ran, (std::vector<int> { 0, 1 }));
}

TEST (TaskSequence, CancellingBeforeLaunchDoesNothingAndCancellingLaterStopsTheRunningSubTask)
{
    TaskSequence* sequence = nullptr;
    SequenceFixture f (3, [&] (int index, ScriptedTask& t)
    {
        if (index == 1)
            sequence->cancel();

        return t.shouldContinue();
    });
    sequence = &f.sequence;

    f.sequence.cancel();
    EXPECT_TRUE (f.recorder.getLog().empty());

    f.sequence.start (nullptr);
    EXPECT_EQ (f.ran, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (f.recorder.getLog(), (Log { "aborted 0.0" }));
}

} // namespace
