#include "program/UpdateNotifier.h"

#include "core/DesktopLauncher.h"
#include "program/ProgramSettingsProvider.h"
#include "program/UpdateAlertWindow.h"
#include "program/Version.h"
#include "settings/SettingsManager.h"
#include "settings/StringArrayPropertyValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace program
{

namespace
{
constexpr int forgottenKey = ProgramSettingsProvider::forgottenUpdatesVersion;

void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBox (icon, juce::translate (title), text, juce::translate ("ok"));
}
} // namespace

UpdateNotifier::UpdateNotifier (settings::SettingsManager* settings)
    : juce::Thread ("UpdateNotifier"), settingsManager (settings)
{
}

UpdateNotifier::~UpdateNotifier()
{
    offerRetry.stopTimer();
    cancelPendingUpdate();
    stopThread (stopTimeoutMs);
}

void UpdateNotifier::start (const juce::String& id, const juce::String& version)
{
    if (id.isEmpty() || version.isEmpty())
        return;

    applicationId = id;
    versionText = version;
    serviceAddress = UpdateRequest::getDefaultServiceAddress();

    if (serviceAddress.isNotEmpty())
        startThread();
}

void UpdateNotifier::run()
{
    UpdateRequest request (serviceAddress);
    request.setApplicationId (applicationId);
    request.setVersion (versionText);

    const auto answer = request.perform();

    if (threadShouldExit())
        return;

    info = *answer;
    triggerAsyncUpdate();
}

void UpdateNotifier::handleAsyncUpdate()
{
    // The thread triggers the update as its last act; it may still be returning.
    waitForThreadToExit (stopTimeoutMs);

    if (info.error.isNotEmpty())
        showMessageBox (juce::MessageBoxIconType::WarningIcon, "Error", info.error);

    if (info.failed && retryCount < maximumRequests - 1)
    {
        ++retryCount;
        startThread();
        return;
    }

    offerUpdate();
}

void UpdateNotifier::setWindowBusyCheck (std::function<bool()> isWindowBusy)
{
    windowBusy = std::move (isWindowBusy);
}

void UpdateNotifier::offerUpdate()
{
    if (info.updateAvailable && ! isVersionForgotten (info.version))
    {
        // Not while the user drags the main window: the offer comes once the window is let go.
        if (windowBusy && windowBusy())
        {
            offerRetry.retry = [this] { offerUpdate(); };
            offerRetry.startTimer (offerRetryMs);
            return;
        }

        UpdateAlertWindow alert;
        alert.setTexts (Version::fromString (info.version).toString (true, false), info.description);

        alert.runModalLoop();
        const int result = alert.getChosenResult();

        if (result == UpdateAlertWindow::downloadResult)
            openLink (info.link);
        else if (result == UpdateAlertWindow::forgetResult)
            forgetVersion (info.version);
    }

    if (info.message.isNotEmpty())
        showMessageBox (juce::MessageBoxIconType::InfoIcon, "Information", info.message);
}

void UpdateNotifier::openLink (const juce::String& link)
{
    // The link comes from the network: anything but a web address could name a local program.
    core::openWebAddress (link);
}

juce::String UpdateNotifier::getForgottenEntry (const juce::String& version) const
{
    return applicationId + version;
}

bool UpdateNotifier::isVersionForgotten (const juce::String& version) const
{
    if (settingsManager == nullptr || ! settingsManager->hasProperty (forgottenKey))
        return false;

    const auto* list = settingsManager->getProperty (forgottenKey).getCustomAs<settings::StringArrayPropertyValue>();
    return list != nullptr && list->getStrings().contains (getForgottenEntry (version));
}

void UpdateNotifier::forgetVersion (const juce::String& version)
{
    if (settingsManager == nullptr || ! settingsManager->hasProperty (forgottenKey))
        return;

    juce::StringArray entries;

    if (const auto* current = settingsManager->getProperty (forgottenKey).getCustomAs<settings::StringArrayPropertyValue>())
        entries = current->getStrings();

    settings::StringArrayPropertyValue list (entries);
    list.getStrings().add (getForgottenEntry (version));
    settingsManager->setProperty (forgottenKey, settings::PropertyValue (list));
}

} // namespace program
