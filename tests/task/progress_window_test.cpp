#include "TaskRecorder.h"

#include "core/DisplaySession.h"
#include "task/SerialTask.h"
#include "task/TaskProgressWindow.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace
{

using task::SerialTask;
using task::TaskProgressWindow;
using task::test::Log;
using task::test::Recorder;
using task::test::ScriptedTask;

/** Acts once, from the message loop that the modal window runs, when the condition holds. */
class WhenReady : private juce::Timer
{
public:
    WhenReady (std::function<bool()> isReady, std::function<void()> whatToDo)
        : condition (std::move (isReady)), action (std::move (whatToDo))
    {
        startTimer (5);
    }

    ~WhenReady() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (! condition())
            return;

        stopTimer();
        action();
    }

    std::function<bool()> condition;
    std::function<void()> action;
};

juce::Button* findCancelButton (juce::Component* window)
{
    if (window == nullptr)
        return nullptr;

    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            return button;

    return nullptr;
}

/** Remembers the last progress the window was given. */
class RecordingWindow : public TaskProgressWindow
{
public:
    using TaskProgressWindow::TaskProgressWindow;

    void setProgress (double fraction) override
    {
        shownProgress = fraction;
        TaskProgressWindow::setProgress (fraction);
    }

    std::atomic<double> shownProgress { 0.0 };
};

class ProgressWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        zindo::test::requireDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite() { gui.reset(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

TEST_F (ProgressWindow, RunsTheTaskOnItsWorkerThreadAndShowsItsTextsAndProgress)
{
    std::atomic<bool> ranOnMessageThread { true };
    juce::WaitableEvent mayFinish;

    auto* work = new ScriptedTask ([&] (ScriptedTask& t)
    {
        ranOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        t.setTitle ("Backing up", true);
        t.setStatusText ("Copying collection", true);
        t.setProgress (50.0f, true);
        mayFinish.wait (5000);
        return true;
    });
    work->setTitle ("Backup", false);

    auto* serial = new SerialTask (work);
    Recorder recorder;
    serial->addListener (&recorder);

    RecordingWindow window (serial, nullptr);
    bool shownWhileRunning = false;
    juce::String messageWhileRunning;

    WhenReady check ([&] { return window.shownProgress == 0.5 && window.getWindow().getMessage() == "Copying collection"; },
                     [&]
                     {
                         auto& shown = window.getWindow();
                         shownWhileRunning = shown.isShowing() && shown.isCurrentlyModal();
                         messageWhileRunning = shown.getMessage();
                         mayFinish.signal();
                     });

    EXPECT_TRUE (window.runThread (5)) << "not cancelled";

    EXPECT_TRUE (shownWhileRunning) << "a modal window while the task ran";
    EXPECT_FALSE (ranOnMessageThread);
    EXPECT_EQ (window.getTitle(), "Backing up");
    EXPECT_EQ (messageWhileRunning, "Copying collection") << "the task's status text changes reach the window";
    EXPECT_FALSE (window.getWindow().isShowing()) << "closed";
    EXPECT_EQ (recorder.getLog().back(), "finished 100.0");
}

TEST_F (ProgressWindow, CancellingCancelsTheTaskAndClosesOnlyAfterTheWorkReturned)
{
    std::atomic<bool> started { false }, returned { false };

    auto* work = new ScriptedTask ([&] (ScriptedTask& t)
    {
        started = true;

        while (t.shouldContinue())
            juce::Thread::sleep (1);

        // Slow to wind down: the window must wait for it however long it takes.
        juce::Thread::sleep (200);
        returned = true;
        return false;
    });

    auto* serial = new SerialTask (work);
    Recorder recorder;
    serial->addListener (&recorder);

    RecordingWindow window (serial, nullptr);
    bool progressShowedActivity = false;

    WhenReady cancel ([&] { return started.load() && window.getWindow().isShowing(); },
                      [&]
                      {
                          progressShowedActivity = window.shownProgress < 0.0;
                          findCancelButton (&window.getWindow())->triggerClick();
                      });

    EXPECT_FALSE (window.runThread (5)) << "cancelled";

    EXPECT_TRUE (returned) << "the window waited for the work";
    EXPECT_TRUE (progressShowedActivity) << "a task that reports nothing shows an activity bar";
    EXPECT_FALSE (window.getWindow().isShowing());
    EXPECT_EQ (recorder.getLog(), (Log { "aborted 0.0" }));
}

} // namespace
