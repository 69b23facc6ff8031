#include "MainWindow.h"

#include "core/DisplaySession.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace zindo
{

class ZindoApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override
    {
        mainWindow = std::make_unique<MainWindow> (getApplicationName());
    }

    void shutdown() override { mainWindow.reset(); }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> mainWindow;
};

namespace
{
    // SIGINT and SIGTERM ask the application to quit through the message thread, like closing
    // the window. They are blocked in every thread (the mask is inherited) and taken by one
    // waiting thread, so nothing runs inside a signal handler.
    void quitOnTerminationSignals()
    {
        sigset_t signals;
        sigemptyset (&signals);
        sigaddset (&signals, SIGINT);
        sigaddset (&signals, SIGTERM);
        pthread_sigmask (SIG_BLOCK, &signals, nullptr);

        std::thread ([signals] {
            for (;;)
            {
                int received = 0;
                if (sigwait (&signals, &received) != 0)
                    continue;

                juce::MessageManager::callAsync ([] {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
            }
        }).detach();
    }
} // namespace

} // namespace zindo

JUCE_CREATE_APPLICATION_DEFINE (zindo::ZindoApplication)

int main (int argc, char* argv[])
{
    // A peer that hangs up must not kill the process: a failed socket write is an error result.
    std::signal (SIGPIPE, SIG_IGN);

    // JUCE needs an X display and fails in obscure ways without one: say so plainly instead.
    if (! core::openDisplaySession())
    {
        const char* name = std::getenv ("DISPLAY");
        std::fprintf (stderr, "Zindo: cannot open the X display%s%s%s; start it on a desktop or under xvfb-run.\n",
                      name != nullptr ? " \"" : " (DISPLAY is not set",
                      name != nullptr ? name : ")",
                      name != nullptr ? "\"" : "");
        return 1;
    }

    zindo::quitOnTerminationSignals();

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
