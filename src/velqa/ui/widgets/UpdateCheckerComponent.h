#pragma once

#include "velqa/ui/widgets/HyperlinkComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace velqa
{

/** What an update check found out. */
struct UpdateCheckAnswer
{
    bool failed = false;
    bool updateAvailable = false;
    /** The offered version as shown to the user, and the page to get it from. */
    juce::String versionText;
    juce::String link;
};

/** Asks the update service (the program shell supplies it: this panel sits below it). Runs on
    the panel's own thread, which it must leave soon after that thread is told to exit. */
using UpdateCheck = std::function<UpdateCheckAnswer (const juce::String& applicationName,
                                                     const juce::String& applicationVersion, juce::Thread& thread)>;

/** The about window's update panel: each time it becomes visible it asks, in the background,
    whether a newer version exists, then shows "I'm up to date!", an offline hint, or a link to
    the new version. Hiding it stops a running check and waits for it (the check is bounded in
    time, so this is short; the thread is never killed). Message thread, except the check. */
class UpdateCheckerComponent : public juce::Component,
                               private juce::Thread,
                               private juce::AsyncUpdater
{
public:
    UpdateCheckerComponent (const juce::String& applicationName, const juce::String& applicationVersion, UpdateCheck check);
    ~UpdateCheckerComponent() override;

    void setOfflineHint (bool shouldShow) noexcept { offlineHint = shouldShow; }
    void setLinkImage (const juce::Image& image) { linkImage = image; }
    const juce::Image& getLinkImage() const noexcept { return linkImage; }

    bool isChecking() const noexcept { return checking; }
    juce::Label& getLabel() noexcept { return label; }
    juce::ProgressBar& getSpinner() noexcept { return spinner; }
    ImageHyperlinkComponent* getLink() const noexcept { return link.get(); }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;

private:
    void run() override;
    void handleAsyncUpdate() override;
    void stopChecking();

    juce::String applicationName, applicationVersion;
    UpdateCheck check;
    UpdateCheckAnswer answer;
    double progress = -1.0;
    juce::ProgressBar spinner { progress };
    juce::Label label { "UpdateCheckerComponent version label" };
    std::unique_ptr<ImageHyperlinkComponent> link;
    juce::Image linkImage;
    bool checking = true;
    bool offlineHint = true;
};

} // namespace velqa
