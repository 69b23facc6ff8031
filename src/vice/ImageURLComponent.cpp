#include "vice/ImageURLComponent.h"

#include "core/DesktopLauncher.h"
#include "core/OutsideImage.h"
#include "core/WebFetch.h"

namespace vice
{

ImageURLComponent::ImageURLComponent (const juce::String& name) : juce::ImageComponent (name), juce::Thread ("ImageURLComponent")
{
}

ImageURLComponent::~ImageURLComponent()
{
    // The fetch looks at the exit flag every few milliseconds, so this wait is short; the
    // thread is never killed.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
    stopTimer();
    cancelPendingUpdate();
}

void ImageURLComponent::setURL (const juce::URL& newURL, const juce::String& headers)
{
    {
        const juce::ScopedLock sl (lock);
        url = newURL;
        extraHeaders = headers;
    }

    if (newURL.toString (true).isEmpty() || isThreadRunning())
        return;

    startTimer (50);
    startThread();
}

void ImageURLComponent::run()
{
    juce::URL address;
    juce::String headers;
    {
        const juce::ScopedLock sl (lock);
        address = url;
        headers = extraHeaders;
    }

    if (! core::isWebAddress (address.toString (true)))
        return;

    core::WebRequest request;
    request.address = address.toString (true).toStdString();
    request.followRedirects = maximumRedirects;
    request.maximumBytes = maximumBytes;
    request.connectTimeoutMs = connectTimeoutMs;
    request.transferTimeoutMs = transferTimeoutMs;

    for (const auto& line : juce::StringArray::fromLines (headers))
        request.headers.push_back (line.trim().toStdString());

    request.headers.push_back ("Content-Type: application/x-www-form-urlencoded");
    const auto answer = core::fetchWebAnswer (request);

    if (! answer.has_value() || answer->status / 100 != 2 || threadShouldExit())
        return;

    const auto picture = core::decodeOutsideImage (answer->body.data(), answer->body.size());
    {
        const juce::ScopedLock sl (lock);
        pendingImage = picture;
    }
    triggerAsyncUpdate();
}

void ImageURLComponent::handleAsyncUpdate()
{
    stopTimer();
    juce::Image picture;
    {
        const juce::ScopedLock sl (lock);
        picture = pendingImage;
    }
    setImage (picture);
}

void ImageURLComponent::timerCallback()
{
    repaint();
}

void ImageURLComponent::paint (juce::Graphics& g)
{
    if (isTimerRunning() && ! getImage().isValid())
    {
        getLookAndFeel().drawSpinningWaitAnimation (g, findColour (spinnerColourId, true), 0, 0, getWidth(), getHeight());
        return;
    }

    juce::ImageComponent::paint (g);
}

} // namespace vice
