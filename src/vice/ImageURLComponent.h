#pragma once

#include "core/RefCounted.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace vice
{

/** An image component whose picture comes from a web address (an avatar, say), fetched on a
    thread of its own while a wait animation spins. Only http and https addresses are asked;
    the answer is bounded in size and time and decoded by the checked decoder. Destroying it
    cancels a running fetch and waits for the thread, which ends within a few milliseconds; it
    is never killed.

    Owned by the component tree: no core::Ref may keep it past its parent. Message thread,
    except the fetch. */
class ImageURLComponent : public core::RefCounted,
                          public juce::ImageComponent,
                          private juce::Thread,
                          private juce::AsyncUpdater,
                          private juce::Timer
{
public:
    static constexpr std::size_t maximumBytes = 16 * 1024 * 1024;
    /** Wider or taller pictures (a small file may decode to gigabytes) are not shown. */
    static constexpr int maximumSide = 4096;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int transferTimeoutMs = 30000;
    static constexpr int maximumRedirects = 5;
    /** The wait animation's colour. */
    static constexpr int spinnerColourId = 0x1000281;

    explicit ImageURLComponent (const juce::String& name);
    ~ImageURLComponent() override;

    /** Starts a fetch unless one runs (it then only keeps the address for a later one) or the
        address is empty. */
    void setURL (const juce::URL& url, const juce::String& extraHeaders);

    bool isFetching() const { return isThreadRunning(); }

    /** The picture shown when a fetch fails (no answer, an error status, or an answer that is
        not a picture). Without one, a failed fetch leaves the picture shown before it, and an
        answer that is not a picture leaves none. */
    void setDefaultImage (const juce::Image& image) { defaultImage = image; }

    void paint (juce::Graphics& g) override;

private:
    void run() override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    juce::CriticalSection lock;
    juce::URL url;
    juce::String extraHeaders;
    juce::Image pendingImage;
    bool failed = false;
    juce::Image defaultImage;
};

} // namespace vice
