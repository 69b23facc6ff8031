#include "program/QuitRequests.h"
#include "program/QuitWake.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using program::QuitRequests;

namespace
{

/** The program's side: answers every request from a script and notes what it was asked. */
struct Answers
{
    std::vector<bool> asked;                 // the force flag of each question
    std::vector<bool> quit;                  // the force flag of each accepted quit
    std::function<bool (bool)> answer = [] (bool) { return true; };

    QuitRequests make()
    {
        return QuitRequests ([this] (bool force) {
                                 asked.push_back (force);
                                 return answer (force);
                             },
                             [this] (bool force) { quit.push_back (force); });
    }
};

struct QuitRequestsTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    Answers answers;
};

TEST_F (QuitRequestsTest, a_request_during_the_start_up_waits_for_its_end)
{
    auto requests = answers.make();
    requests.request (true);
    zindo::test::runMessageLoopFor (150);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_TRUE (requests.isHolding());

    requests.setStarted();
    EXPECT_EQ (answers.quit, std::vector<bool> { true });
    EXPECT_FALSE (requests.isHolding());
}

TEST_F (QuitRequestsTest, a_request_during_a_modal_loop_is_carried_out_when_the_loop_ends)
{
    auto requests = answers.make();
    requests.setStarted();

    juce::Component dialog;
    dialog.enterModalState (false);
    ASSERT_TRUE (QuitRequests::isModalLoopRunning());

    requests.request (false);
    zindo::test::runMessageLoopFor (150);
    EXPECT_TRUE (answers.asked.empty()) << "not while the loop runs";

    dialog.exitModalState (0);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! answers.quit.empty(); }, 2000));
    EXPECT_EQ (answers.asked, std::vector<bool> { false }) << "the request keeps its own force flag";
}

TEST_F (QuitRequestsTest, while_the_user_is_asked_a_second_user_request_is_refused_but_a_forced_one_follows_a_no)
{
    auto requests = answers.make();
    requests.setStarted();

    answers.answer = [&] (bool force) {
        if (force)
            return true;

        // The question is open: the user clicks close again, and a termination signal comes.
        requests.request (false);
        requests.request (true);
        return false;    // "No"
    };

    requests.request (false);
    EXPECT_TRUE (answers.quit.empty());

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! answers.quit.empty(); }, 2000));
    EXPECT_EQ (answers.asked, (std::vector<bool> { false, true }));
    EXPECT_EQ (answers.quit, std::vector<bool> { true });
}

TEST_F (QuitRequestsTest, a_held_request_is_asked_once_and_keeps_its_own_force_flag)
{
    auto requests = answers.make();
    requests.setStarted();
    answers.answer = [] (bool) { return false; };

    juce::Component dialog;

    // A forced request the program refuses, then a user's request: each is asked once, as what
    // it is.
    for (const bool force : { true, false })
    {
        dialog.enterModalState (false);
        requests.request (force);
        dialog.exitModalState (0);
        zindo::test::runMessageLoopFor (300);
    }

    EXPECT_EQ (answers.asked, (std::vector<bool> { true, false }));
    EXPECT_TRUE (answers.quit.empty());
    EXPECT_FALSE (requests.isHolding());
}

TEST_F (QuitRequestsTest, a_yes_answers_whatever_came_while_asking)
{
    auto requests = answers.make();
    requests.setStarted();

    answers.answer = [&] (bool force) {
        if (! force)
            requests.request (true);

        return true;
    };

    requests.request (false);
    zindo::test::runMessageLoopFor (150);
    EXPECT_EQ (answers.asked, std::vector<bool> { false });
    EXPECT_EQ (answers.quit, std::vector<bool> { false });
    EXPECT_FALSE (requests.isHolding());
}

} // namespace

// The quit handled inside a nested loop's dispatch (the quit question's modal loop runs in a
// message callback, and the accepted quit follows in that same callback's run of messages):
// the top-level loop must still end. JUCE's run loop reports such an outer dispatch as empty
// and goes back to waiting for ever, as nothing is posted after a quit; the wake makes it look
// again. Run in a child process, as the quit ends its message manager for good.
TEST (QuitWake, TheTopLevelLoopEndsWhenTheQuitIsHandledInsideANestedLoopsDispatch)
{
    const pid_t child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        alarm (20);
        {
            juce::ScopedJuceInitialiser_GUI juce;
            auto* manager = juce::MessageManager::getInstance();
            manager->callAsync ([manager] {
                // A nested loop that dispatches (a timer message) and then finds nothing.
                juce::MessageManager::callAsync ([] {});
                manager->runDispatchLoopUntil (100);
                manager->stopDispatchLoop();
                program::wakeMessageLoopUntilItQuits();
            });
            manager->runDispatchLoop();
        }
        _exit (0);
    }

    int status = 0;
    pid_t ended = 0;

    for (int waited = 0; waited < 150 && ended == 0; ++waited)
    {
        ended = waitpid (child, &status, WNOHANG);

        if (ended == 0)
            juce::Thread::sleep (100);
    }

    if (ended == 0)
    {
        kill (child, SIGKILL);
        waitpid (child, &status, 0);
    }

    EXPECT_NE (ended, 0) << "the top-level loop never ended";
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
}
