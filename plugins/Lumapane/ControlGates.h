#pragma once

#include "core/Realtime.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace lumapanecore
{

class VideoPluginInterface;

/** Routes one of the host's mixer or effect controls to the audio mix, the video mix or both.
    The coupling mode has bit 0 for audio and bit 1 for video: 1 audio only, 2 video only, 3
    both. A disabled gate is always in mode 3.

    Message thread, except the fields the audio thread reads: those are atomics, and their
    readers are marked real-time. Not copyable. */
class ControlGate
{
public:
    ControlGate (int requestedMode, VideoPluginInterface& owner);
    virtual ~ControlGate() = default;

    /** Disabling puts the gate in mode 3. */
    virtual void setEnabled (bool enabled);
    virtual bool isEnabled() const;
    /** While disabled the mode becomes 3 whatever is asked. True when the mode changed. */
    virtual bool setMode (int mode);
    virtual int getMode() const;

    bool hasAudio() const noexcept ZINDO_REALTIME { return (mode.load (std::memory_order_acquire) & 1) != 0; }
    bool hasVideo() const noexcept ZINDO_REALTIME { return (mode.load (std::memory_order_acquire) & 2) != 0; }

protected:
    VideoPluginInterface& owner;
    std::atomic<bool> enabled { false };
    std::atomic<int> mode { 3 };

    JUCE_DECLARE_NON_COPYABLE (ControlGate)
};

/** The gate of one effect unit (0 or 1) and the unit's state as the host last gave it. */
class FxControlGate : public ControlGate
{
public:
    FxControlGate (int unit, int requestedMode, VideoPluginInterface& owner);

    /** Switches off the side the new mode leaves, then applies the state to each side it has. */
    bool setMode (int mode) override;

    /** The video unit gets the whole state (valid gates only). */
    void applyToVideo();
    /** Each side the mode has gets the whole state (valid gates only). */
    void applyAll();

    const int unit;
    bool valid = false;
    bool on = false;
    int effect = 1;
    double firstValue = 0.0;
    double secondValue = 0.0;
};

/** The crossfader's gate: an audio and a video record, of which the active one takes a coupled
    change, and the listeners told of each crossfader's changes. */
class MixerControlGate : public ControlGate
{
public:
    struct Record
    {
        std::atomic<bool> valid { false };
        std::atomic<float> leftGain { 1.0f };
        std::atomic<float> rightGain { 1.0f };
        std::atomic<float> position { 0.5f };

        void copyFrom (const Record& other) noexcept;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void audioCrossfaderChanged() = 0;
        virtual void videoCrossfaderChanged() = 0;
    };

    MixerControlGate (int requestedMode, VideoPluginInterface& owner);

    /** The active record becomes the audio one in modes 1 and 3, the video one in mode 2; in mode
        3 the video record follows the audio one. */
    bool setMode (int mode) override;

    /** The active record's gains and whether it is valid. Audio thread. */
    bool readGains (float& left, float& right) const noexcept ZINDO_REALTIME;

    Record audio, video;
    std::atomic<Record*> active { &audio };

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    void callAudioListeners();
    void callVideoListeners();

private:
    juce::Array<Listener*> listeners;
};

/** The channel faders' gate: audio and video volumes of channels A to D. */
class VolumeControlGate : public ControlGate
{
public:
    struct Record
    {
        std::atomic<bool> valid { false };
        std::array<std::atomic<float>, 4> volumes { 1.0f, 1.0f, 1.0f, 1.0f };

        void copyFrom (const Record& other) noexcept;
    };

    VolumeControlGate (int requestedMode, VideoPluginInterface& owner);

    bool setMode (int mode) override;

    /** The active record's volume of a channel 0 to 3 while it is valid. Audio thread. */
    bool readVolume (int channel, float& volume) const noexcept ZINDO_REALTIME;

    Record audio, video;
    std::atomic<Record*> active { &audio };
};

} // namespace lumapanecore
