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

    const auto fail = [this]
    {
        {
            const juce::ScopedLock sl (lock);
            failed = true;
            pendingImage = {};
        }
        triggerAsyncUpdate();
    };

    if (! core::isWebAddress (address.toString (true)))
        return fail();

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

    if (threadShouldExit())
        return;

    if (! answer.has_value() || answer->status / 100 != 2)
        return fail();

    const auto picture = core::decodeOutsideImage (answer->body.data(), answer->body.size(), { maximumBytes, maximumSide });
    {
        const juce::ScopedLock sl (lock);
        pendingImage = picture;
        failed = false;
    }
    triggerAsyncUpdate();
}

void ImageURLComponent::handleAsyncUpdate()
{
    stopTimer();
    juce::Image picture;
    bool unreached = false;
    {
        const juce::ScopedLock sl (lock);
        picture = pendingImage;
        unreached = failed;
        failed = false;
    }

    if (! picture.isValid() && defaultImage.isValid())
        setImage (defaultImage);
    else if (! unreached)
        setImage (picture);
    else
        repaint();   // the spinner stops; the picture shown before stays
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
