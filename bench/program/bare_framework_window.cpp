// The framework's own idle cost on the display: one empty DocumentWindow of the screen's size with
// a native title bar, no timers, no content. IdleCpuOfABareFrameworkWindow measures it exactly as
// IdleCpuOnTheSilentDevice measures the program, so that the program's idle figure is read
// against what JUCE costs alone on the same display (its window peer paces a display-frame timer
// from the peer's creation to its end, whatever the window shows).
//
// Once the window is on screen, writes the rate of that timer and "Bare window shown." to the file
// ZINDO_TRACE names. SIGTERM and SIGINT quit it cleanly: they are taken through a signalfd on the
// message thread's own event loop, so that waiting for them wakes nobody.

#include <juce_gui_basics/juce_gui_basics.h>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace
{

sigset_t quitSignals()
{
    sigset_t signals;
    sigemptyset (&signals);
    sigaddset (&signals, SIGTERM);
    sigaddset (&signals, SIGINT);
    return signals;
}

class BareWindow final : public juce::DocumentWindow
{
public:
    BareWindow() : DocumentWindow ("Bare framework window", juce::Colours::black, DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setResizable (true, false);

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            setBounds (display->totalArea);
        else
            centreWithSize (1920, 1080);

        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class BareApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare framework window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto signals = quitSignals();
        signalFd = signalfd (-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
        if (signalFd >= 0)
            juce::LinuxEventLoop::registerFdCallback (signalFd, [] (int) { juce::JUCEApplication::quit(); });

        window = std::make_unique<BareWindow>();

        // The rate the peer paces its display-frame timer at, found as the peer finds it: the
        // display's refresh rate, 100 Hz where the display tells none.
        int frameRate = 100;
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
            if (const auto hz = juce::roundToInt (display->verticalFrequencyHz.value_or (0.0)); hz != 0)
                frameRate = hz;

        if (const char* trace = std::getenv ("ZINDO_TRACE"))
            juce::File (juce::String::fromUTF8 (trace))
                .replaceWithText ("Display frame timer: " + juce::String (frameRate) + " Hz\nBare window shown.\n");
    }

    void shutdown() override
    {
        window.reset();

        if (signalFd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (signalFd);
            close (signalFd);
        }
    }

private:
    std::unique_ptr<BareWindow> window;
    int signalFd = -1;
};

juce::JUCEApplicationBase* createBareApplication() { return new BareApplication(); }

} // namespace

int main (int argc, char* argv[])
{
    // Blocked before any thread starts, so that every thread leaves them to the signalfd.
    const auto signals = quitSignals();
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);

    juce::JUCEApplicationBase::createInstance = &createBareApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
