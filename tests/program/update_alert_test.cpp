#include "support/LoopbackHttpStub.h"

#include "core/DisplaySession.h"
#include "program/ProgramSettingsProvider.h"
#include "program/UpdateAlertWindow.h"
#include "program/UpdateNotifier.h"
#include "settings/SettingsManager.h"
#include "settings/StringArrayPropertyValue.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using program::UpdateNotifier;
using zindo::test::LoopbackHttpStub;

namespace
{

/** What a test saw of one modal window. */
struct SeenWindow
{
    struct Button
    {
        juce::String text;
        int result;
        bool onReturn;
        bool onEscape;
        int x = 0;

        bool operator== (const Button& other) const
        {
            return text == other.text && result == other.result && onReturn == other.onReturn
                && onEscape == other.onEscape;
        }

        friend void PrintTo (const Button& b, std::ostream* os)
        {
            *os << b.text << " (" << b.result << (b.onReturn ? ", Return" : "") << (b.onEscape ? ", Escape" : "") << ")";
        }
    };

    bool isUpdateAlert = false;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::String description;    // a message box's title, ". " and its text
    juce::String heading;        // the update alert's heading
    juce::String updateText;     // the update alert's description
    std::vector<Button> buttons;
};

/** Watches for modal alert windows on the message thread, writes down what each shows and
    clicks the button the chooser names. */
class ModalClicker : private juce::Timer
{
public:
    explicit ModalClicker (std::function<juce::String (const SeenWindow&)> chooser)
        : choose (std::move (chooser))
    {
        startTimer (10);
    }

    ~ModalClicker() override { stopTimer(); }

    std::vector<SeenWindow> seen;

private:
    void timerCallback() override
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

        if (alert == nullptr || alert->getProperties().contains ("seenByTest"))
            return;

        alert->getProperties().set ("seenByTest", true);

        SeenWindow window;
        window.icon = alert->getAlertType();
        window.description = alert->getDescription();

        if (auto* update = dynamic_cast<program::UpdateAlertWindow*> (alert))
        {
            window.isUpdateAlert = true;

            if (auto* message = update->getMessageComponent())
            {
                window.heading = message->getHeading();
                window.updateText = message->getDescription();
            }
        }

        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                window.buttons.push_back ({ button->getButtonText(), button->getCommandID(),
                                            button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)),
                                            button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)),
                                            button->getX() });

        // As the user sees them, left to right.
        std::sort (window.buttons.begin(), window.buttons.end(),
                   [] (const auto& a, const auto& b) { return a.x < b.x; });

        seen.push_back (window);
        const auto choice = choose (window);

        // No choice: the window is dismissed as JUCE does at quit.
        if (choice.isEmpty())
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        else
            alert->triggerButtonClick (choice);
    }

    std::function<juce::String (const SeenWindow&)> choose;
};

/** A notifier that writes down the links it would open instead of starting a browser. */
class RecordingNotifier : public UpdateNotifier
{
public:
    using UpdateNotifier::UpdateNotifier;

    void openLink (const juce::String& link) override { openedLinks.add (link); }

    juce::StringArray openedLinks;
};

struct DisplayFirst
{
    DisplayFirst() { core::openDisplaySession(); }
};

class UpdateCheck : public ::testing::Test, private DisplayFirst
{
protected:
    UpdateCheck()
    {
        if (const char* old = std::getenv ("ZINDO_UPDATE_URL"))
            previousAddress = old;

        setenv ("ZINDO_UPDATE_URL", stub.getAddress().toRawUTF8(), 1);
        settings.registerProvider (provider);
    }

    ~UpdateCheck() override
    {
        if (previousAddress.empty())
            unsetenv ("ZINDO_UPDATE_URL");
        else
            setenv ("ZINDO_UPDATE_URL", previousAddress.c_str(), 1);
    }

    /** Starts one check as the program does and runs the message loop until the answer has
        been handled, clicking the chosen button of every window on the way. */
    std::vector<SeenWindow> runCheck (const std::function<juce::String (const SeenWindow&)>& chooser,
                                      RecordingNotifier* notifierToUse = nullptr)
    {
        ModalClicker clicker (chooser);
        RecordingNotifier ownNotifier (&settings);
        auto& notifier = notifierToUse != nullptr ? *notifierToUse : ownNotifier;

        notifier.start ("ZINDO", "3.2.0.3");

        const bool done = zindo::test::runMessageLoopUntil ([&] {
            return stub.getRequestCount() > 0 && ! notifier.isThreadRunning() && ! notifier.isUpdatePending()
                && ! notifier.isOfferWaiting() && juce::Component::getCurrentlyModalComponent() == nullptr;
        }, 20000);

        EXPECT_TRUE (done);

        // Anything that would still come (another question, a late window) has time to show.
        zindo::test::runMessageLoopFor (200);
        EXPECT_FALSE (notifier.isThreadRunning());

        if (notifierToUse == nullptr)
            openedLinks = ownNotifier.openedLinks;

        return clicker.seen;
    }

    juce::StringArray getForgotten()
    {
        const auto* list = settings.getProperty (4).getCustomAs<settings::StringArrayPropertyValue>();
        return list != nullptr ? list->getStrings() : juce::StringArray();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    LoopbackHttpStub stub;
    program::WindowDefaults window;
    program::ProgramSettingsProvider provider { window, program::Version (3, 2, 0, "Release") };
    settings::SettingsManager settings;
    juce::StringArray openedLinks;
    std::string previousAddress;
};

const char* const updateAnswer =
    "<?xml version=\"1.0\"?><answer><update><version>3.2.1.3</version>"
    "<description>Faster+sync+and+a+new+sampler.</description>"
    "<link>https://example.com/zindo</link></update></answer>";

TEST_F (UpdateCheck, OffersTheUpdateWithDownloadForgetAndLater)
{
    stub.setAnswer (200, updateAnswer);

    const auto windows = runCheck ([] (const SeenWindow&) { return "Later"; });

    ASSERT_EQ (stub.getRequestCount(), 1u);
    EXPECT_EQ (stub.getRequests()[0].body, "action=version&applicationId=ZINDO&version=3.2.0.3");

    ASSERT_EQ (windows.size(), 1u);
    const auto& alert = windows[0];
    EXPECT_TRUE (alert.isUpdateAlert);
    EXPECT_EQ (alert.icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (alert.heading, "3.2.1  update available");    // a release's display form ends in a blank
    EXPECT_EQ (alert.updateText, "Faster sync and a new sampler.");

    const std::vector<SeenWindow::Button> expected {
        { "Download", 0, true, false },
        { "Forget", 1, false, false },
        { "Later", -1, false, true },
    };
    EXPECT_EQ (alert.buttons, expected);

    // Later: nothing opened, nothing forgotten.
    EXPECT_TRUE (openedLinks.isEmpty());
    EXPECT_TRUE (getForgotten().isEmpty());
}

TEST_F (UpdateCheck, TheOfferWaitsWhileTheMainWindowIsMovedOrResized)
{
    stub.setAnswer (200, updateAnswer);

    bool dragging = true;
    RecordingNotifier notifier (&settings);
    notifier.setWindowBusyCheck ([&dragging] { return dragging; });

    const auto begin = juce::Time::getMillisecondCounter();
    juce::uint32 shownAfter = 0;
    juce::Timer::callAfterDelay (700, [&dragging] { dragging = false; });

    const auto windows = runCheck ([&] (const SeenWindow&) {
        shownAfter = juce::Time::getMillisecondCounter() - begin;
        return "Later";
    }, &notifier);

    ASSERT_EQ (windows.size(), 1u) << "the offer is not dropped, only put off";
    EXPECT_TRUE (windows[0].isUpdateAlert);
    EXPECT_GE (shownAfter, 700u) << "not while the window is dragged";
}

TEST_F (UpdateCheck, HeadingShowsTheStageOfAPreRelease)
{
    const std::pair<const char*, const char*> cases[] = {
        { "3.2.1.1.2", "3.2.1 Beta2 update available" },
        { "3.2.1.2", "3.2.1 RC update available" },
        { "4.0.0.0.1", "4.0.0 Alpha1 update available" },
    };

    for (const auto& [version, heading] : cases)
    {
        stub.setAnswer (200, std::string ("<a><update><version>") + version + "</version></update></a>");

        const auto windows = runCheck ([] (const SeenWindow&) { return "Later"; });

        ASSERT_EQ (windows.size(), 1u) << version;
        EXPECT_EQ (windows[0].heading, heading);
    }
}

TEST_F (UpdateCheck, DownloadOpensTheOfferedLink)
{
    stub.setAnswer (200, updateAnswer);

    runCheck ([] (const SeenWindow&) { return "Download"; });

    EXPECT_EQ (openedLinks, juce::StringArray ("https://example.com/zindo"));
    EXPECT_TRUE (getForgotten().isEmpty());
}

TEST_F (UpdateCheck, AnOfferDismissedWithoutAChoiceDoesNothing)
{
    stub.setAnswer (200, updateAnswer);

    const auto windows = runCheck ([] (const SeenWindow&) { return juce::String(); });

    ASSERT_EQ (windows.size(), 1u);
    EXPECT_TRUE (openedLinks.isEmpty());
    EXPECT_TRUE (getForgotten().isEmpty());
}

TEST_F (UpdateCheck, AForgottenVersionIsNotOfferedAgainButTheMessageStillShows)
{
    stub.setAnswer (200, updateAnswer);
    const auto first = runCheck ([] (const SeenWindow&) { return "Forget"; });

    ASSERT_EQ (first.size(), 1u);
    EXPECT_EQ (getForgotten(), juce::StringArray ("ZINDO3.2.1.3"));
    EXPECT_TRUE (openedLinks.isEmpty());

    // The next start: the same offer, now with a message.
    stub.setAnswer (200,
                    "<answer><message>Welcome+back%21</message><update><version>3.2.1.3</version>"
                    "<link>https://example.com/zindo</link></update></answer>");

    const auto second = runCheck ([] (const SeenWindow&) { return "ok"; });

    ASSERT_EQ (second.size(), 1u);
    EXPECT_FALSE (second[0].isUpdateAlert);
    EXPECT_EQ (second[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (second[0].description, "Information. Welcome back!");
    ASSERT_EQ (second[0].buttons.size(), 1u);
    EXPECT_EQ (second[0].buttons[0].text, "ok");

    // A newer version is offered again.
    stub.setAnswer (200, "<answer><update><version>3.2.2.3</version></update></answer>");
    const auto third = runCheck ([] (const SeenWindow&) { return "Later"; });

    ASSERT_EQ (third.size(), 1u);
    EXPECT_EQ (third[0].heading, "3.2.2  update available");
}

TEST_F (UpdateCheck, TheServiceErrorIsShownBeforeTheOfferAndTheMessageAfterIt)
{
    stub.setAnswer (200,
                    "<answer><error>Service+busy</error><message>See+you</message>"
                    "<update><version>3.2.1.3</version></update></answer>");

    const auto windows = runCheck ([] (const SeenWindow& w) { return w.isUpdateAlert ? "Later" : "ok"; });

    ASSERT_EQ (windows.size(), 3u);

    EXPECT_FALSE (windows[0].isUpdateAlert);
    EXPECT_EQ (windows[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (windows[0].description, "Error. Service busy");
    ASSERT_EQ (windows[0].buttons.size(), 1u);
    EXPECT_EQ (windows[0].buttons[0].text, "ok");

    EXPECT_TRUE (windows[1].isUpdateAlert);

    EXPECT_EQ (windows[2].description, "Information. See you");
}

TEST_F (UpdateCheck, AFailedQuestionIsAskedThreeTimesInAllAndStaysSilent)
{
    struct Case
    {
        const char* name;
        LoopbackHttpStub::Behaviour behaviour;
        int status;
        const char* body;
    };

    const Case cases[] = {
        { "not XML", LoopbackHttpStub::Behaviour::answer, 200, "<html" },
        { "HTTP failure", LoopbackHttpStub::Behaviour::answer, 503, "<a><update><version>9.0.0.3</version></update></a>" },
        { "no answer", LoopbackHttpStub::Behaviour::hangUp, 200, "" },
    };

    for (const auto& c : cases)
    {
        LoopbackHttpStub service;
        service.setAnswer (c.status, c.body);
        service.setBehaviour (c.behaviour);
        setenv ("ZINDO_UPDATE_URL", service.getAddress().toRawUTF8(), 1);

        ModalClicker clicker ([] (const SeenWindow&) { return "ok"; });
        RecordingNotifier notifier (&settings);
        notifier.start ("ZINDO", "3.2.0.3");

        zindo::test::runMessageLoopUntil ([&] { return service.getRequestCount() >= 3 && ! notifier.isThreadRunning()
                                                        && ! notifier.isUpdatePending(); }, 20000);
        zindo::test::runMessageLoopFor (300);

        EXPECT_EQ (service.getRequestCount(), 3u) << c.name;
        EXPECT_TRUE (clicker.seen.empty()) << c.name;
    }
}

TEST_F (UpdateCheck, AnAnswerWithoutAnUpdateShowsNothing)
{
    stub.setAnswer (200, "<answer/>");

    const auto windows = runCheck ([] (const SeenWindow&) { return "ok"; });

    EXPECT_EQ (stub.getRequestCount(), 1u);
    EXPECT_TRUE (windows.empty());
}

} // namespace
