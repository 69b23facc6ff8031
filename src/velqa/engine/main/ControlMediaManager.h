#pragma once

#include "control/ControlCommand.h"
#include "core/PolledAsyncUpdater.h"
#include "control/Modifiers.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsListener.h"
#include "velqa/engine/external_control/ControlMediaDecoder.h"
#include "velqa/engine/external_control/PhaseMeterAudioProcessor.h"
#include "velqa/engine/main/SettableValue.h"
#include "velqa/core/audio/VuMeterAudioProcessor.h"
#include "velqa/ui/player/TimecodePositionDisplay.h"
#include "velqa/ui/player/TimecodeSpeedListener.h"
#include "velqa/ui/player/TurntableTimecodeView.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The engine side of timecode control: for each of the two control sides (0 left, 1 right)
    the decoder of the side's input, which player the side drives, the side's calibration in the
    settings, a phase meter and a meter of the decoded speed, and the decoders' browse and load
    frames turned into actions on the track collection.

    Threads: decodeSide runs on the audio thread and only try-locks the media lock (a block that
    finds it busy decodes nothing); the message thread holds it for a few field copies or a
    pointer swap. What the audio thread reports (browse reports, loads, settings to write, the
    browse timer's wish) goes through fixed queues and atomics that a message-thread timer
    reads. Everything else is message thread. */
class ControlMediaManager : public juce::DeletedAtShutdown,
                            public settings::SettingsListener,
                            public juce::MultiTimer
{
public:
    ControlMediaManager();
    ~ControlMediaManager() override;

    /** The first manager made that still exists (the program's, made by the external control
        factory for the session); null when none. Message thread. */
    static ControlMediaManager* getProgramInstance() noexcept;

    /** True when the left side drives player B or the right side player A. */
    virtual bool areSidesSwapped() const ZINDO_REALTIME = 0;

    /** Decodes the side's input block into frames (audio thread). */
    virtual void decodeSide (TimecodeFrames& frames, int side, const juce::AudioBuffer<float>& input) ZINDO_REALTIME = 0;

    /** What the deck a side drives tells the side at each block's timecode exchange. */
    struct DeckLink
    {
        /** "External Control Mode": 0 absolute, 1 relative, 2 and 3 the others. */
        int externalMode = 1;
        bool hasTrack = false;
        /** The deck's position over its length, 0 to 1. */
        double normalisedPosition = 0.0;
        /** The deck's position plus its lead-in, ms. */
        double positionWithLeadInMs = 0.0;
        /** The deck's "Lead In", ms. */
        double leadInMs = 0.0;
        /** The deck's copy of its side's relative tracking state (none: not carried): restored
            into the side in relative mode with a track, and overwritten with the side's state
            once the side has decoded. */
        TimecodeState* state = nullptr;
    };

    /** One side's share of the block's timecode exchange (audio thread), under one try of the
        media lock: the deck's mode, position, relative state and lead-in go into the side's
        decoder, then the side decodes its input into frames when `decode` is set, and the deck's
        state becomes the side's. False, with no frames, when the message thread holds the lock
        (the deck's state is left as it was) or the side has no decoder. */
    virtual bool exchangeSide (int side, const DeckLink& deck, bool decode, TimecodeFrames& frames,
                               const juce::AudioBuffer<float>& input) ZINDO_REALTIME = 0;

    virtual void prepareSides (double sampleRate, int blockSize) = 0;
    virtual void releaseSides() = 0;
    virtual void addPhaseMeterListener (PhaseMeterListener* listener, int side) = 0;
    virtual void removePhaseMeterListener (PhaseMeterListener* listener, int side) = 0;
    /** A scope of the side's input; once removed it is never fed again. */
    virtual void addPhaseMeterDisplay (PhaseMeterFeed* display, int side) = 0;
    virtual void removePhaseMeterDisplay (PhaseMeterFeed* display, int side) = 0;
    virtual void setVuMeterListener (VuMeterView* listener, int side) = 0;
    /** The receiver of the side's signal quality (a fraction, 1 for a clean signal), set from
        the audio thread after each decoded block; null stops it. Once this returns the audio
        thread no longer calls a receiver it replaced, so that its owner may delete it. Message
        thread. */
    virtual void setQualityReceiver (SettableValue<double>* receiver, int side) = 0;
    virtual void setPositionDisplay (TimecodePositionDisplay* display, int side) = 0;
    virtual void setSpeedListener (TimecodeSpeedListener* listener, int side) = 0;

    /** Makes the view its side's turntable: it is shown, hears the prepare and release calls and
        gets each decoded state of the side. A later view of the same side replaces it. */
    virtual void registerTurntableView (TurntableTimecodeView* view, int side) = 0;
    /** Forgets the view wherever it is registered, under the lock the decoding holds: once this
        returns, the audio thread no longer calls it, so that its owner may delete it. Message
        thread. */
    virtual void unregisterTurntableView (TurntableTimecodeView* view) = 0;
    virtual void setDeckPositionForSide (double positionMs, int side) = 0;
    virtual void setSideDeckMode (int relative, int enabled, int side) = 0;
    virtual void startCalibration (int side) = 0;
    virtual bool isCalibrating (int side) const = 0;
    virtual juce::String getCalibrationText (int side) const = 0;
    virtual juce::SpinLock& getSideLock() = 0;
    virtual void restoreSideState (const TimecodeState& block, int side) = 0;
    virtual const TimecodeState& getSideState (int side) const = 0;
    virtual void setSideLeadIn (double leadInMs, int side) = 0;
    virtual double getSideGain (int side, bool inDb) const = 0;
    virtual double getGainCorrection (int side, bool inDb) const = 0;
    virtual void setSideGain (int side, double value, bool isDb) = 0;
    virtual bool hasGainCorrection (int side) const = 0;

    /** Reads the side's calibration from its decoder; the settings are written on the message
        thread (any thread may call this). */
    virtual void storeCalibration (int side) = 0;

    virtual bool hasDecoder (int side) const = 0;

    /** 0 player A, 1 player B, 3 off. */
    virtual int getSideMode (int side) const ZINDO_REALTIME = 0;

    /** 0 vinyl, 1 CD, 2 seven-inch vinyl, 3 sine 3 kHz, 4 without decoder. */
    virtual int getMediaKind (int side) const = 0;

    /** getMediaKind without the media lock, for the audio thread: the kind as of the last
        decoder change. */
    virtual int getMediaKindNow (int side) const noexcept ZINDO_REALTIME = 0;
};

/** The one implementation. */
class ConcreteControlMediaManager : public ControlMediaManager
{
public:
    /** What the manager needs of the program around it. */
    struct Services
    {
        /** Makes the decoder of a media kind; none (the default): the real control media. */
        std::function<std::unique_ptr<ControlMediaDecoder> (int kind)> createDecoder;

        /** Whether a player (0 A, 1 B) is idle; none: never, so no side is moved. */
        std::function<bool (int player)> isPlayerIdle;

        /** The input channels of the device's current setup; none: the audio input/output's. */
        std::function<int()> availableInputs;

        /** Performs a control command; none: the control centre. */
        std::function<bool (const control::ControlCommand&)> perform;
    };

    /** Listens to the store and applies its current values at once. */
    ConcreteControlMediaManager (settings::SettingsManager& store, Services services);
    ~ConcreteControlMediaManager() override;

    bool areSidesSwapped() const ZINDO_REALTIME override;
    void decodeSide (TimecodeFrames& frames, int side, const juce::AudioBuffer<float>& input) ZINDO_REALTIME override;
    bool exchangeSide (int side, const DeckLink& deck, bool decode, TimecodeFrames& frames,
                       const juce::AudioBuffer<float>& input) ZINDO_REALTIME override;
    void prepareSides (double sampleRate, int blockSize) override;
    void releaseSides() override;
    void addPhaseMeterListener (PhaseMeterListener* listener, int side) override;
    void removePhaseMeterListener (PhaseMeterListener* listener, int side) override;
    void addPhaseMeterDisplay (PhaseMeterFeed* display, int side) override;
    void removePhaseMeterDisplay (PhaseMeterFeed* display, int side) override;
    void setVuMeterListener (VuMeterView* listener, int side) override;
    void setQualityReceiver (SettableValue<double>* receiver, int side) override;
    void setPositionDisplay (TimecodePositionDisplay* display, int side) override;
    void setSpeedListener (TimecodeSpeedListener* listener, int side) override;
    void registerTurntableView (TurntableTimecodeView* view, int side) override;
    void unregisterTurntableView (TurntableTimecodeView* view) override;
    /** The side's registered turntable; null when none is. */
    TurntableTimecodeView* getTurntableView (int side) const;
    void setDeckPositionForSide (double positionMs, int side) override;
    void setSideDeckMode (int relative, int enabled, int side) override;
    void startCalibration (int side) override;
    bool isCalibrating (int side) const override;
    juce::String getCalibrationText (int side) const override;
    juce::SpinLock& getSideLock() override { return mediaLock; }
    void restoreSideState (const TimecodeState& block, int side) override;
    const TimecodeState& getSideState (int side) const override;
    void setSideLeadIn (double leadInMs, int side) override;
    double getSideGain (int side, bool inDb) const override;
    double getGainCorrection (int side, bool inDb) const override;
    void setSideGain (int side, double value, bool isDb) override;
    bool hasGainCorrection (int side) const override;
    void storeCalibration (int side) override;
    bool hasDecoder (int side) const override;
    int getSideMode (int side) const ZINDO_REALTIME override;
    int getMediaKind (int side) const override;
    int getMediaKindNow (int side) const noexcept ZINDO_REALTIME override;

    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** Timers 0 and 1: the sides' browse timers; pollTimer: the poll of what the audio thread
        reported, which the program's shared 10 ms poll calls rather than a timer of its own. */
    void timerCallback (int timerId) override;

    static constexpr int pollTimer = 2;
    static constexpr int browseIntervalMs = 150;

    /** The current browse rate (steps per 150 ms). */
    int getBrowseRate() const noexcept { return browseRate; }

    /** The lowest threshold whose logarithm is taken: -200 dB. */
    static constexpr double minimumThreshold = 1.0e-10;

private:
    struct Report
    {
        bool browsing = false, load = false, kind4 = false, end = false;
        double browseAmount = 0.0;
    };

    struct Calibration
    {
        int gainDb = 0;
        float balance = 0.5f;
        double threshold = 0.01;
        bool lrInverted = false, phaseInverted = false;
    };

    struct Side
    {
        Side();

        std::unique_ptr<ControlMediaDecoder> decoder;
        std::atomic<int> kind { 4 };   // the decoder's kind, 4 without one; written under the lock
        std::atomic<int> mode { 3 };
        std::atomic<int> storedRpm { 0 };
        char calibrationText[256] = {};
        std::atomic<bool> gainCorrectionReady { false }, calibrating { false }, pendingLoad { false };
        PhaseMeterAudioProcessor phaseMeter;
        VuMeterAudioProcessor vuMeter;
        juce::AudioBuffer<float> speedBlock { 1, 1 };
        std::atomic<TimecodePositionDisplay*> display { nullptr };
        std::atomic<TimecodeSpeedListener*> speedListener { nullptr };
        std::atomic<SettableValue<double>*> qualityReceiver { nullptr };
        // Changed only under the media lock, which the decoding holds while it calls the view.
        TurntableTimecodeView* turntable = nullptr;

        // Audio thread to message thread.
        std::array<Report, 512> reports {};
        juce::AbstractFifo reportFifo { 512 };
        std::atomic<int> browseTimerWanted { -1 };   // -1 no wish, 0 stop, 1 start
        std::atomic<bool> rpmToWrite { false };
        std::atomic<bool> calibrationToWrite { false };
        std::atomic<bool> calibrationToSplit { false };   // a calibration finished: split and store it
        Calibration calibrationSlot;                  // written before calibrationToWrite is raised
    };

    static bool isSide (int side) noexcept { return side == 0 || side == 1; }

    /** decodeSide's work once the lock is held and the side has a decoder. */
    void decodeLocked (Side& side, int index, TimecodeFrames& frames, const juce::AudioBuffer<float>& input) ZINDO_REALTIME;
    void publish (Side& side, int index, const juce::AudioBuffer<float>& input, const Report& report) ZINDO_REALTIME;
    void updateSideMode (int side);
    void assignmentChanged (int key);
    void setDecoderEnabled (bool enabled, int side);
    void prepareDecoder (Side& side);
    void loadCalibration (int side);
    /** A finished calibration's gain correction split between the input's preamp setting and
        the side's gain, then stored (message thread). */
    void splitGainCorrection (int side);
    void browseTick (int side);
    void pollAudioReports();
    bool setting (int key) const;
    int intSetting (int key) const;
    void write (int key, const settings::PropertyValue& value);
    bool perform (const control::ControlCommand& command);
    int currentInputs() const;

    settings::SettingsManager& store;
    Services services;
    control::Modifiers noModifiers;
    mutable juce::SpinLock mediaLock;
    std::array<Side, 2> sides;
    /** What a side without decoder hands its deck, copied here so that the audio thread never
        meets the first use of the shared default. */
    const TimecodeState defaultState = TimecodeState::getDefault();
    double sampleRate = 44100.0;
    int blockSize = 128;
    int browseRate = 0;
    bool settingsReady = false;
    std::array<bool, 4> pendingAssignments {};

    /** Calls the poll of the audio thread's reports at every tick of the shared poll. */
    struct ReportPoll final : core::PolledAsyncUpdater
    {
        explicit ReportPoll (ConcreteControlMediaManager& m) : PolledAsyncUpdater (Calls::atEveryPoll), manager (m) {}
        void handleAsyncUpdate() override { manager.pollAudioReports(); }
        ConcreteControlMediaManager& manager;
    };

    std::unique_ptr<ReportPoll> reportPoll; // from the end of construction to the start of destruction

    JUCE_DECLARE_NON_COPYABLE (ConcreteControlMediaManager)
};

} // namespace velqa
