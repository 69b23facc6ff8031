#include "velqa/ui/widgets/UpdateCheckerComponent.h"

#include "velqa/ui/widgets/Coloured.h"

namespace velqa
{

UpdateCheckerComponent::UpdateCheckerComponent (const juce::String& name, const juce::String& version, UpdateCheck updateCheck)
    : juce::Thread ("UpdateCheckerComponent"), applicationName (name), applicationVersion (version), check (std::move (updateCheck))
{
    label.setText (TRANS ("I'm up to date!"), juce::dontSendNotification);
    label.setFont (juce::Font (12.0f));
    label.setJustificationType (juce::Justification (juce::Justification::right | juce::Justification::top));
    addChildComponent (label);
    addChildComponent (spinner);
}

UpdateCheckerComponent::~UpdateCheckerComponent()
{
    stopChecking();
    cancelPendingUpdate();
}

void UpdateCheckerComponent::stopChecking()
{
    // Never killed: the check leaves soon after being told to, so waiting is short.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void UpdateCheckerComponent::parentHierarchyChanged()
{
    if (auto* parent = getParentComponent(); parent != nullptr && parent->isShowing())
        setVisible (true);

    visibilityChanged();
}

void UpdateCheckerComponent::visibilityChanged()
{
    if (isShowing())
    {
        if (isThreadRunning())
            return;

        if (link != nullptr)
            link->setVisible (false);

        label.setVisible (false);
        spinner.setVisible (true);
        resized();
        checking = true;
        startThread();
    }
    else
    {
        stopChecking();
        spinner.setVisible (false);
        checking = false;
    }
}

void UpdateCheckerComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    spinner.setBounds (2 * w / 3, 5, w / 3, 10);
    label.setBounds (w / 2, 0, w / 2, 60);

    if (link != nullptr)
    {
        if (! linkImage.isValid())
            link->setBounds (getLocalBounds());
        else
            link->setBounds (w - link->getImageWidth(), 0, link->getImageWidth(), juce::jmin (link->getImageHeight(), h));
    }
}

void UpdateCheckerComponent::run()
{
    UpdateCheckAnswer result;

    if (check)
        result = check (applicationName, applicationVersion, *this);
    else
        result.failed = true;

    if (threadShouldExit())
        return;

    answer = result;
    triggerAsyncUpdate();
}

void UpdateCheckerComponent::handleAsyncUpdate()
{
    checking = false;
    spinner.setVisible (false);

    if (answer.updateAvailable)
    {
        label.setVisible (false);

        if (link == nullptr)
        {
            const auto caption = (getHeight() < 33 ? juce::String ("Update to ") : TRANS ("Update\nto ")) + answer.versionText;
            link = std::make_unique<ImageHyperlinkComponent> (juce::URL (answer.link), linkImage, caption, getPaletteColour2(), true);
            link->setSingleClick (true);
            addChildComponent (*link);
        }

        link->setVisible (true);
        resized();
        return;
    }

    if (link != nullptr)
        link->setVisible (false);

    if (answer.failed)
    {
        label.setText (TRANS ("Enable your internet connection\nto check for new version."), juce::dontSendNotification);
        label.setVisible (offlineHint);
        return;
    }

    label.setText (TRANS ("I'm up to date!"), juce::dontSendNotification);
    label.setVisible (true);
}

} // namespace velqa
