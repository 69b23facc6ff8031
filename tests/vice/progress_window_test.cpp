// The progress window and the steps that run behind it: layout, what the bar shows, how the
// modal loop ends and what runThread answers, and that a stopped job is waited for, never
// killed. Modal loops are driven by callbacks queued on the message loop that they dispatch.
// Set ZINDO_UPDATE_GOLDENS=1 to write the golden picture again after an intended change.

#include "core/OutsideImage.h"
#include "core/OutsideText.h"
#include "vice/Step.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress // an X event type, in the way of juce::KeyPress

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{

using vice::ViceThreadWithProgressWindow;
using Window = ViceThreadWithProgressWindow::ProgressWindow;

struct ProgressWindow : zindo::test::GuiTest
{
};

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

/** A job given as a function; counts the cancels it is told of and what the thread looked like
    at that moment. */
class Job : public ViceThreadWithProgressWindow
{
public:
    Job (std::function<void (Job&)> work, bool hasCancelButton = true, int timeOut = -1)
        : ViceThreadWithProgressWindow ("Importing", hasCancelButton, timeOut), body (std::move (work))
    {
    }

    ~Job() override { stopThread (-1); }

    void run() override { body (*this); }

    void userCancelled() override
    {
        ++cancels;
        askedToExitWhenCancelled = threadShouldExit();
        runningWhenCancelled = isThreadRunning();
    }

    bool shouldExit() const { return threadShouldExit(); }

    std::function<void (Job&)> body;
    std::atomic<int> cancels { 0 };
    std::atomic<bool> askedToExitWhenCancelled { false }, runningWhenCancelled { false };
};

/** Runs until told to stop. */
void untilStopped (Job& job)
{
    while (! job.shouldExit())
        juce::Thread::sleep (2);
}

TEST_F (ProgressWindow, LaysOutTitleBarAndButtonFromTheWindowSize)
{
    struct Case
    {
        bool cancel;
        juce::Rectangle<int> bar;
    };

    // 95 % of 150 is 142.5, which rounds to 142: the button's bottom, or the bar's base line.
    for (const auto& c : { Case { true, { 40, 82, 320, 22 } }, Case { false, { 40, 142 - 32, 320, 22 } } })
    {
        Job job (untilStopped, c.cancel);
        auto& window = job.getWindow();

        EXPECT_EQ (window.getBounds().getWidth(), 400);
        EXPECT_EQ (window.getBounds().getHeight(), 150);
        EXPECT_EQ (window.getProgressBar (0)->getBounds(), c.bar) << c.cancel;
        EXPECT_EQ (window.getTitleArea(), juce::Rectangle<int> (10, 10, 380, 20));

        // A temporary window without a task-bar entry.
        ASSERT_NE (window.getPeer(), nullptr);
        const int style = window.getPeer()->getStyleFlags();
        EXPECT_NE (style & juce::ComponentPeer::windowIsTemporary, 0);
        EXPECT_EQ (style & juce::ComponentPeer::windowAppearsOnTaskbar, 0);

        if (c.cancel)
        {
            auto* button = window.getButton (0);
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getY(), 114);
            EXPECT_EQ (button->getHeight(), 28);
            EXPECT_EQ (button->getX(), (400 - button->getWidth()) / 2);
            EXPECT_EQ (button->getButtonText(), "Cancel");
        }
        else
        {
            EXPECT_EQ (window.getButton (0), nullptr);
        }

        // The text sits centred between the title and the bar.
        window.setMessage ("Reading tracks");
        const auto text = window.getTextArea();
        EXPECT_EQ (text.getY() - 30, (c.bar.getY() - 40 - text.getHeight()) / 2);
    }
}

TEST_F (ProgressWindow, CutsLongMessagesAndIgnoresAnUnchangedOne)
{
    Job job (untilStopped);
    auto& window = job.getWindow();

    window.setMessage (juce::String::repeatedString ("x", 3000));
    EXPECT_EQ (window.getMessage().length(), 2048);

    window.setMessage ("Reading tracks");
    auto* button = window.getButton (0);
    const auto laidOut = button->getPosition();

    // Moved by hand: only a relayout would put it back.
    button->setTopLeftPosition (0, 0);
    window.setMessage ("Reading tracks");
    EXPECT_EQ (button->getPosition(), juce::Point<int> (0, 0)) << "the same message again lays nothing out";

    window.setMessage ("Writing tracks");
    EXPECT_EQ (button->getPosition(), laidOut);
}

TEST_F (ProgressWindow, BarShowsTheSharedProgressAsAPercentageOrBusy)
{
    Job job (untilStopped);
    auto* bar = job.getWindow().getProgressBar (0);
    EXPECT_EQ (bar->getDisplayedText(), "0%") << "before any report";

    const std::pair<double, const char*> cases[] = { { -1.0, "" }, { 0.43, "43%" }, { 1.0, "100%" }, { 1.5, "150%" } };

    for (const auto& [value, text] : cases)
    {
        job.setProgress (value);
        EXPECT_EQ (job.getProgress(), value);
        EXPECT_EQ (bar->getDisplayedText(), text) << value;
    }
}

TEST_F (ProgressWindow, ABarOnScreenRepaintsWhenTheWorkerReports)
{
    struct Recording : juce::LookAndFeel_V4
    {
        void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int w, int h, double value, const juce::String& text) override
        {
            drawn.add (value);
            juce::LookAndFeel_V4::drawProgressBar (g, bar, w, h, value, text);
        }

        juce::Array<double> drawn;
    } look;

    Job job (untilStopped);
    job.setLookAndFeel (&look);
    job.getWindow().setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // From another thread, with nothing else happening on screen.
    std::thread worker ([&] { job.setProgress (0.43); });
    worker.join();

    for (int i = 0; i < 50 && ! look.drawn.contains (0.43); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_TRUE (look.drawn.contains (0.43));
    job.getWindow().setVisible (false);
    job.setLookAndFeel (nullptr);
}

TEST_F (ProgressWindow, StaysAboveAnAlwaysOnTopWindow)
{
    juce::Component plain, onTop;

    for (auto* other : { &plain, &onTop })
    {
        other->setBounds (0, 0, 100, 100);
        other->addToDesktop (0);
        other->setVisible (true);
    }

    {
        Job job (untilStopped);
        EXPECT_FALSE (job.getWindow().isAlwaysOnTop()) << "a plain window showing changes nothing";
    }

    onTop.setAlwaysOnTop (true);
    Job job (untilStopped);
    EXPECT_TRUE (job.getWindow().isAlwaysOnTop());
}

TEST_F (ProgressWindow, AJobThatEndsQuicklyClosesTheWindowAtTheFirstTick)
{
    Job job ([] (Job& j)
    {
        j.setStatusMessage ("Reading tracks");
        j.setTitle ("Importing tracks");
    });

    // The program's main window: the progress window is its transient.
    juce::DocumentWindow main ("Zindo", juce::Colours::black, 0, true);
    ::Window transientFor = 0;

    bool shown = false;
    WhenReady look ([&] { return job.getWindow().isShowing(); },
                    [&]
                    {
                        shown = true;
                        auto* display = XOpenDisplay (nullptr);
                        XGetTransientForHint (display, (::Window) reinterpret_cast<std::uintptr_t> (job.getWindow().getPeer()->getNativeHandle()),
                                              &transientFor);
                        XCloseDisplay (display);
                    });

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (job.runThread (5));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_TRUE (shown);
    EXPECT_EQ (transientFor, (::Window) reinterpret_cast<std::uintptr_t> (main.getPeer()->getNativeHandle()));
    EXPECT_GE (elapsed, 90u) << "shown until the first tick";
    EXPECT_EQ (job.cancels.load(), 0);
    EXPECT_FALSE (job.getWindow().isShowing());
    EXPECT_FALSE (job.isThreadRunning());
}

TEST_F (ProgressWindow, CancelEscapeAndReturnCancelOnceBeforeTheThreadIsStopped)
{
    const std::pair<const char*, std::function<void (Window&)>> ways[] = {
        { "click", [] (Window& w) { w.getButton (0)->triggerClick(); } },
        { "escape", [] (Window& w) { w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "return", [] (Window& w) { w.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); } },
    };

    for (const auto& [name, press] : ways)
    {
        std::atomic<bool> started { false }, returned { false };
        Job job ([&] (Job& j)
        {
            started = true;
            untilStopped (j);
            juce::Thread::sleep (100); // slow to wind down: it must be waited for
            returned = true;
        });

        WhenReady cancel ([&] { return started.load() && job.getWindow().isShowing(); }, [&] { press (job.getWindow()); });

        EXPECT_FALSE (job.runThread (5)) << name;
        EXPECT_EQ (job.cancels.load(), 1) << name;
        EXPECT_FALSE (job.askedToExitWhenCancelled.load()) << name << ": told before the thread is asked to stop";
        EXPECT_TRUE (job.runningWhenCancelled.load()) << name;
        EXPECT_TRUE (returned.load()) << name << ": waited for";
        EXPECT_FALSE (job.getWindow().isShowing()) << name;
    }
}

TEST_F (ProgressWindow, EscapeWithoutCancelButtonIsACancelOnlyWhileTheJobRuns)
{
    std::atomic<bool> started { false };
    Job running ([&] (Job& j)
    {
        started = true;
        untilStopped (j);
    }, false, 10000);

    WhenReady escape ([&] { return started.load() && running.getWindow().isShowing(); },
                      [&] { running.getWindow().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); });

    EXPECT_FALSE (running.runThread (5)) << "the job had not ended";
    EXPECT_EQ (running.cancels.load(), 1);
    EXPECT_FALSE (running.isThreadRunning());

    // Once the job has returned, Escape closes the window as the job's own end would.
    std::atomic<bool> done { false };
    Job ended ([&] (Job&) { done = true; }, false, 10000);
    WhenReady late ([&] { return done.load() && ! ended.isThreadRunning() && ended.getWindow().isShowing(); },
                    [&] { ended.getWindow().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); });

    EXPECT_TRUE (ended.runThread (5));
    EXPECT_EQ (ended.cancels.load(), 0);
}

TEST_F (ProgressWindow, AStopWaitsForTheJobPastTheTimeOutAndLogsOnce)
{
    struct Recorder : juce::Logger
    {
        void logMessage (const juce::String& text) override { lines.add (text); }
        juce::StringArray lines;
    } recorder;

    juce::Logger::setCurrentLogger (&recorder);

    std::atomic<bool> started { false }, returned { false };
    Job job ([&] (Job& j)
    {
        started = true;
        untilStopped (j);
        juce::Thread::sleep (300); // well past the time-out below
        returned = true;
    }, true, 50);

    WhenReady cancel ([&] { return started.load() && job.getWindow().isShowing(); },
                      [&] { job.getWindow().getButton (0)->triggerClick(); });

    EXPECT_FALSE (job.runThread (5));
    juce::Logger::setCurrentLogger (nullptr);

    EXPECT_TRUE (returned.load()) << "never killed: the job ran to its end";
    ASSERT_EQ (recorder.lines.size(), 1);
    EXPECT_TRUE (recorder.lines[0].contains ("Importing")) << recorder.lines[0];
}

TEST_F (ProgressWindow, AJobThatDoesNotStopLeavesTheProgramUsableAndSaysSo)
{
    std::atomic<bool> started { false }, release { false }, returned { false };
    Job job ([&] (Job&)
    {
        started = true;

        // Deaf to the request to stop, until the test lets it go.
        while (! release.load())
            juce::Thread::sleep (5);

        returned = true;
    }, true, 50);

    WhenReady cancel ([&] { return started.load() && job.getWindow().isShowing(); },
                      [&] { job.getWindow().getButton (0)->triggerClick(); });

    // Meanwhile the program's messages keep arriving, and the window tells why it is there.
    int ticks = 0;
    bool told = false, modal = true;
    WhenReady check ([&] { return job.cancels.load() > 0 && ++ticks > 20; },
                     [&]
                     {
                         told = job.getStatusMessage().contains ("did not stop") && job.getWindow().isVisible();
                         modal = job.getWindow().isCurrentlyModal (false);
                         release = true;
                     });

    EXPECT_FALSE (job.runThread (5));
    EXPECT_TRUE (returned.load());
    EXPECT_GT (ticks, 20) << "the message loop ran while the job wound down";
    EXPECT_TRUE (told);
    EXPECT_FALSE (modal) << "the rest of the program can be used";
    EXPECT_FALSE (job.getWindow().isVisible());
}

TEST_F (ProgressWindow, FinishNowFromTheJobEndsTheLoopOnTheMessageThread)
{
    juce::WaitableEvent release;

    juce::WaitableEvent returned;
    std::atomic<bool> endedByRelease { false };

    // The job goes on until it is stopped (which only happens once the loop has ended) or
    // released, long after: a job that was stopped had its loop ended by finishNow.
    Job job ([&] (Job& j)
    {
        j.finishNow();

        while (! j.shouldExit() && ! release.wait (5))
        {
        }

        endedByRelease = ! j.shouldExit();
    });

    std::thread releaser ([&]
    {
        returned.wait (30000);
        release.signal();
    });

    EXPECT_TRUE (job.runThread (5));
    returned.signal();
    releaser.join();

    EXPECT_FALSE (endedByRelease.load()) << "closed by finishNow, not by the job's end";
    EXPECT_EQ (job.cancels.load(), 0);
    EXPECT_FALSE (job.getWindow().isShowing());
}

TEST_F (ProgressWindow, WithAWaiterPollsItInsteadOfRunningAModalLoop)
{
    struct Waiter : vice::ProgressWindowWaiter
    {
        bool shouldStopWaiting() override { return ++polls >= 2; }
        void windowDismissed() override { ++dismissals; }
        int polls = 0, dismissals = 0;
    };

    Waiter impatient;
    Job slow (untilStopped);
    EXPECT_FALSE (slow.runThread (5, &impatient)) << "the waiter stopped the wait";
    EXPECT_EQ (impatient.polls, 2);
    EXPECT_FALSE (slow.isThreadRunning());
    EXPECT_FALSE (slow.getWindow().isCurrentlyModal (false));

    Waiter patient;
    Job quick ([] (Job&) { juce::Thread::sleep (20); });
    EXPECT_TRUE (quick.runThread (5, &patient));

    // The button tells the waiter instead of ending a loop.
    quick.getWindow().getButton (0)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (patient.dismissals, 1);
}

TEST_F (ProgressWindow, GoldenPicture)
{
    juce::LookAndFeel_V4 look;
    look.setDefaultSansSerifTypefaceName ("DejaVu Sans");

    Job job (untilStopped);
    job.setLookAndFeel (&look);
    job.setTitle ("Importing");
    job.setStatusMessage ("Reading tracks from the collection");
    job.setProgress (0.43);
    job.refreshWindow();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    auto& window = job.getWindow();
    ASSERT_EQ (window.getName(), "Importing");
    const auto picture = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f)
                             .convertedToFormat (juce::Image::ARGB);

    // One-pixel outline in the window's outline colour, and a gradient that darkens downwards.
    const auto outline = window.findColour (juce::AlertWindow::outlineColourId);
    EXPECT_EQ (picture.getPixelAt (0, 75), outline);
    EXPECT_EQ (picture.getPixelAt (399, 0), outline);
    EXPECT_GT (picture.getPixelAt (5, 2).getBrightness(), picture.getPixelAt (5, 147).getBrightness());

    const auto file = juce::File (ZINDO_GOLDENS_DIR).getChildFile ("progress_window.png");

    if (juce::SystemStats::getEnvironmentVariable ("ZINDO_UPDATE_GOLDENS", {}) == "1")
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        job.setLookAndFeel (nullptr);
        return;
    }

    const auto bytes = core::readFileBytes (file, 1024 * 1024);
    ASSERT_TRUE (bytes.has_value()) << "missing golden " << file.getFullPathName();
    const auto golden = core::decodeOutsideImage (bytes->getData(), bytes->getSize()).convertedToFormat (juce::Image::ARGB);
    ASSERT_EQ (golden.getBounds(), picture.getBounds());

    // A few levels of antialiasing may differ with another build; at most 0.2 % of the pixels more.
    int differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto a = picture.getPixelAt (x, y), b = golden.getPixelAt (x, y);
            if (std::abs (a.getRed() - b.getRed()) > 8 || std::abs (a.getGreen() - b.getGreen()) > 8
                || std::abs (a.getBlue() - b.getBlue()) > 8)
                ++differing;
        }

    EXPECT_LE (differing, picture.getWidth() * picture.getHeight() / 500);
    job.setLookAndFeel (nullptr);
}

//==============================================================================
struct Steps : zindo::test::GuiTest
{
};

struct RecordingReporter : vice::ProgressReporter
{
    using vice::ProgressReporter::setProgress;
    void setProgress (double fraction) override { reported.add (fraction); }
    void setStatusMessage (const juce::String&) override {}
    juce::Array<double> reported;
};

TEST_F (Steps, DoneOutOfTotalIsAFractionAndNothingToDoIsDone)
{
    RecordingReporter reporter;
    reporter.setProgress (3, 0);
    reporter.setProgress (1, 4);
    reporter.setProgress (4, 4);
    EXPECT_EQ (reporter.reported, juce::Array<double> ({ 1.0, 0.25, 1.0 }));
}

int countThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** A step whose work is given as a function. */
struct FunctionStep : vice::Step
{
    FunctionStep (bool window, std::function<bool (vice::ProgressReporter&)> work)
        : vice::Step ("Relocating tracks", window), body (std::move (work))
    {
    }

    bool perform (vice::ProgressReporter& reporter) override { return body (reporter); }

    std::function<bool (vice::ProgressReporter&)> body;
};

TEST_F (Steps, WithoutAWindowRunsOnTheCallersThreadAndDropsItsReports)
{
    const int threads = countThreads();
    const int desktop = juce::Desktop::getInstance().getNumComponents();
    int threadsDuring = -1, desktopDuring = -1;
    bool onCaller = false;

    for (const bool answer : { true, false })
    {
        FunctionStep step (false, [&] (vice::ProgressReporter& reporter)
        {
            reporter.setProgress (0.5);
            reporter.setStatusMessage ("ignored");
            threadsDuring = countThreads();
            desktopDuring = juce::Desktop::getInstance().getNumComponents();
            onCaller = juce::MessageManager::existsAndIsCurrentThread();
            return answer;
        });

        EXPECT_EQ (step.execute(), answer);
        EXPECT_EQ (threadsDuring, threads) << "no thread";
        EXPECT_EQ (desktopDuring, desktop) << "no window";
        EXPECT_TRUE (onCaller);
    }

    EXPECT_EQ (&vice::SilentProgressReporter::getInstance(), &vice::SilentProgressReporter::getInstance());
}

Window* findShownProgressWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<Window*> (desktop.getComponent (i)); window != nullptr && window->isShowing())
            return window;

    return nullptr;
}

TEST_F (Steps, AWindowedStepShowsItsNameAndABusyBarUntilItReports)
{
    for (const bool answer : { true, false })
    {
        juce::WaitableEvent mayReport, mayEnd;
        std::atomic<bool> onWorker { false };

        FunctionStep step (true, [&] (vice::ProgressReporter& reporter)
        {
            onWorker = ! juce::MessageManager::existsAndIsCurrentThread();
            mayReport.wait (5000);
            reporter.setProgress (1, 4);
            reporter.setStatusMessage ("Track 1 of 4");
            mayEnd.wait (5000);
            return answer;
        });

        juce::String title, message, barBefore, barAfter, messageAfter;

        WhenReady first ([&] { return findShownProgressWindow() != nullptr; },
                         [&]
                         {
                             auto* window = findShownProgressWindow();
                             title = window->getName();
                             message = window->getMessage();
                             barBefore = window->getProgressBar (0)->getDisplayedText();
                             mayReport.signal();
                         });

        WhenReady second ([&]
                          {
                              auto* window = findShownProgressWindow();
                              return window != nullptr && window->getMessage() == "Track 1 of 4";
                          },
                          [&]
                          {
                              auto* window = findShownProgressWindow();
                              barAfter = window->getProgressBar (0)->getDisplayedText();
                              messageAfter = window->getMessage();
                              mayEnd.signal();
                          });

        EXPECT_EQ (step.execute(), answer);
        EXPECT_TRUE (onWorker.load());
        EXPECT_EQ (title, "Relocating tracks");
        EXPECT_EQ (message, "This can take up to several minutes");
        EXPECT_EQ (barBefore, "") << "busy";
        EXPECT_EQ (barAfter, "25%");
        EXPECT_EQ (findShownProgressWindow(), nullptr) << "gone with the call";
    }
}

} // namespace
