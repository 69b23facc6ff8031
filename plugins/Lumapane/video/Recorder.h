#pragma once

#include "CoreInterfaces.h"

#include <juce_core/juce_core.h>

namespace video
{

/** The recorder of the master output. It records nothing yet: `start` answers false, it is
    never recording and never asks for a frame; it keeps what it was asked to record with, so
    that the render tree's part of a recording can be seen. Made, started and stopped by the
    render tree on the render thread. Not copyable. */
class Recorder
{
public:
    /** Quality 0 to 4 (426 x 240 to 1920 x 1080). */
    explicit Recorder (int quality) : quality (quality) {}

    /** The recording size of a quality; 0 x 0 for any value outside 0 to 4. */
    static juce::Point<int> sizeOfQuality (int quality)
    {
        static const juce::Point<int> sizes[] = { { 426, 240 }, { 640, 360 }, { 854, 480 }, { 1280, 720 }, { 1920, 1080 } };
        return juce::isPositiveAndBelow (quality, 5) ? sizes[quality] : juce::Point<int>();
    }

    bool start (const juce::File& video, const juce::String& audio, const juce::String& info, int width, int height)
    {
        videoFile = video;
        audioFile = audio;
        infoText = info;
        requestedWidth = width;
        requestedHeight = height;
        return false;
    }

    void stop() { stopRequested = true; }
    void addListener (RecorderListener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void setKeepAudio (bool keep) { keepAudio = keep; }

    bool isRecording() const noexcept { return false; }
    bool isFinished() const noexcept { return true; }
    bool wantsFrame() const noexcept { return false; }
    /** The recording size; -1 until a recording runs. */
    int getWidth() const noexcept { return -1; }
    int getHeight() const noexcept { return -1; }

    int getQuality() const noexcept { return quality; }
    bool getKeepAudio() const noexcept { return keepAudio; }
    bool isStopRequested() const noexcept { return stopRequested; }
    const juce::File& getVideoFile() const noexcept { return videoFile; }
    const juce::String& getAudioFile() const noexcept { return audioFile; }
    const juce::String& getInfoText() const noexcept { return infoText; }
    juce::Point<int> getRequestedSize() const noexcept { return { requestedWidth, requestedHeight }; }
    const juce::Array<RecorderListener*>& getListeners() const noexcept { return listeners; }

private:
    const int quality;
    bool keepAudio = false;
    bool stopRequested = false;
    juce::File videoFile;
    juce::String audioFile, infoText;
    int requestedWidth = -1, requestedHeight = -1;
    juce::Array<RecorderListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Recorder)
};

} // namespace video
