#pragma once

#include <functional>

#include "program/UpdateRequest.h"

#include <juce_events/juce_events.h>

namespace settings
{
class SettingsManager;
}

namespace program
{

/** The update check of one start: asks the update service on its own thread ("UpdateNotifier")
    whether a newer version exists, then, on the message thread, shows the service's error and
    offers the update (Download, Forget, Later) unless the user chose to forget that version,
    and shows the service's message.

    A failed question (no connection, an HTTP failure, no XML) is silent and asked again at once,
    at most three questions in all. Versions the user forgot are kept in the setting
    "forgottenUpdatesVersion" (key 4) as the application id followed by the version text.

    Threads: construct, start, stop and delete on the message thread. The answer is written by
    the thread before it triggers the update and read only on the message thread afterwards; a
    new question starts only from there, so the two never overlap. The question gives up soon
    after the thread is told to exit, so stopping with a short time-out never has to kill it.
    Not copyable. */
class UpdateNotifier : public juce::Thread,
                       public juce::AsyncUpdater
{
public:
    /** The settings store keeps the forgotten versions; without one (null) nothing is ever
        forgotten. Not owned; it must outlive the notifier. */
    explicit UpdateNotifier (settings::SettingsManager* settings);

    /** Drops an answer not yet handled and stops the thread (1000 ms). */
    ~UpdateNotifier() override;

    /** When both texts are non-empty, keeps them and, when an update service address is set
        (UpdateRequest::getDefaultServiceAddress), starts the thread; otherwise no question is
        asked. */
    void start (const juce::String& applicationId, const juce::String& versionText);

    /** Opens the link in the user's web browser, when it is an http or https address; any other
        link is ignored. */
    virtual void openLink (const juce::String& link);

    void forgetVersion (const juce::String& version);
    bool isVersionForgotten (const juce::String& version) const;

    /** Tells whether the main window is being moved or resized by the user right now: the
        offer then waits until that is over, rather than jump up under the user's hand. */
    void setWindowBusyCheck (std::function<bool()> isWindowBusy);

    /** Whether an update offer waits for the main window. */
    bool isOfferWaiting() const noexcept { return offerRetry.isTimerRunning(); }

    /** Worker thread: one question. */
    void run() override;

    /** Message thread: handles the answer (see the class comment). */
    void handleAsyncUpdate() override;

    /** How many questions the check asks at most when each fails. */
    static constexpr int maximumRequests = 3;

    /** How long shutdown waits for the thread. */
    static constexpr int stopTimeoutMs = 1000;

    /** How often a waiting offer looks at the window again. */
    static constexpr int offerRetryMs = 250;

private:
    juce::String getForgottenEntry (const juce::String& version) const;
    void offerUpdate();

    struct OfferRetry : juce::Timer
    {
        std::function<void()> retry;
        void timerCallback() override
        {
            stopTimer();
            retry();
        }
    };

    settings::SettingsManager* const settingsManager;
    UpdateInfo info;
    juce::String applicationId;
    juce::String versionText;
    juce::String serviceAddress;
    int retryCount = 0;
    std::function<bool()> windowBusy;
    OfferRetry offerRetry;

    JUCE_DECLARE_NON_COPYABLE (UpdateNotifier)
};

} // namespace program
