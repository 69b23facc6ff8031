#include "velqa/engine/main/ControlMediaManager.h"

#include "control/ControlCenter.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/engine/external_control/TimecodeMediaDecoder.h"
#include "velqa/engine/main/SessionAudioProcessor.h"

#include <cmath>

namespace velqa
{

namespace
{
ControlMediaManager* programManager = nullptr;
}

ControlMediaManager::ControlMediaManager()
{
    if (programManager == nullptr)
        programManager = this;
}

ControlMediaManager::~ControlMediaManager()
{
    if (programManager == this)
        programManager = nullptr;
}

ControlMediaManager* ControlMediaManager::getProgramInstance() noexcept { return programManager; }

namespace
{
enum Key : int
{
    inputRoutingMode = static_cast<int> (0xff020001),
    inputPreampLeft = static_cast<int> (0xff020006),
    inputPreampRight = static_cast<int> (0xff020007),
    controlDeckLeft = static_cast<int> (0xff020030),
    controlDeckRight = static_cast<int> (0xff020031),
    controlMediaLeft = static_cast<int> (0xff020032),
    controlMediaRight = static_cast<int> (0xff020033),
    inputGainLeft = static_cast<int> (0xff020037),
    inputGainRight = static_cast<int> (0xff020038),
    thresholdLeft = static_cast<int> (0xff020039),
    thresholdRight = static_cast<int> (0xff02003a),
    balanceLeft = static_cast<int> (0xff02003b),
    balanceRight = static_cast<int> (0xff02003c),
    lrInvertedLeft = static_cast<int> (0xff02003f),
    lrInvertedRight = static_cast<int> (0xff020040),
    phaseInvertedLeft = static_cast<int> (0xff020041),
    phaseInvertedRight = static_cast<int> (0xff020042),
    leftControlsA = static_cast<int> (0xff020045),
    leftControlsB = static_cast<int> (0xff020046),
    rightControlsA = static_cast<int> (0xff020047),
    rightControlsB = static_cast<int> (0xff020048),
    rpmLeft = static_cast<int> (0xff020078),
    rpmRight = static_cast<int> (0xff020079)
};

constexpr int playerA = 0, playerB = 1, off = 3;
constexpr int kindWithoutDecoder = 4;

// The "Tracks Rack" of the collection and its controls.
constexpr std::uint8_t tracksRackInstance = 1;
constexpr std::uint8_t tracksBrowse = 1, loadInPlayerAByForce = 15, loadInPlayerBByForce = 16;

control::ControlAddress tracksRack (std::uint8_t controlNumber)
{
    return control::ControlAddress (control::ControlAddress::tracker, tracksRackInstance, controlNumber);
}

/** Device inputs a side needs under an input routing preset. */
int requiredInputs (bool leftSide, int routingMode)
{
    static constexpr int left[] = { 2, 4, 2, 6, 4, 6 };
    static constexpr int right[] = { 4, 2, 6, 2, 6, 4 };

    if (! juce::isPositiveAndBelow (routingMode, 6))
        return leftSide ? 2 : 4;

    return leftSide ? left[routingMode] : right[routingMode];
}

int nearestEven (double value)
{
    return static_cast<int> (std::nearbyint (value));   // the default rounding mode: halves to even
}
} // namespace

ConcreteControlMediaManager::Side::Side() : vuMeter (1, 0.15, 0.5, 2.0) {}

//==============================================================================
ConcreteControlMediaManager::ConcreteControlMediaManager (settings::SettingsManager& settingsStore, Services toUse)
    : store (settingsStore), services (std::move (toUse))
{
    if (services.createDecoder == nullptr)
        services.createDecoder = createTimecodeMediaDecoder;
    store.addListener (this);
    store.sendAllSettingsTo (*this);
    reportPoll = std::make_unique<ReportPoll> (*this);
}

ConcreteControlMediaManager::~ConcreteControlMediaManager()
{
    reportPoll.reset();
    stopTimer (0);
    stopTimer (1);
    store.removeListener (this);

    std::array<std::unique_ptr<ControlMediaDecoder>, 2> old;

    {
        const juce::SpinLock::ScopedLockType lock (mediaLock);

        for (size_t s = 0; s < 2; ++s)
        {
            old[s] = std::move (sides[s].decoder);
            sides[s].kind.store (kindWithoutDecoder);
        }
    }
}

//==============================================================================
bool ConcreteControlMediaManager::setting (int key) const
{
    if (! store.hasProperty (key))
        return false;

    const auto& value = store.getProperty (key);
    return value.isBool() ? value.getBool() : (value.isInt() && value.getInt() != 0);
}

int ConcreteControlMediaManager::intSetting (int key) const
{
    if (! store.hasProperty (key))
        return 0;

    const auto& value = store.getProperty (key);
    return value.isInt() ? value.getInt() : value.isDouble() ? static_cast<int> (value.getDouble()) : 0;
}

void ConcreteControlMediaManager::write (int key, const settings::PropertyValue& value)
{
    store.setProperty (key, value);
}

bool ConcreteControlMediaManager::perform (const control::ControlCommand& command)
{
    if (services.perform != nullptr)
        return services.perform (command);

    auto* centre = control::ControlCenter::getInstance();
    return centre != nullptr && centre->perform (command, noModifiers);
}

int ConcreteControlMediaManager::currentInputs() const
{
    if (services.availableInputs != nullptr)
        return services.availableInputs();

    auto* audio = AudioIO::getInstanceWithoutCreating();
    return audio != nullptr ? audio->getDeviceManager().getAudioDeviceSetup().inputChannels.countNumberOfSetBits() : 0;
}

//==============================================================================
void ConcreteControlMediaManager::settingChanged (settings::SettingsManager*, int key)
{
    switch (key)
    {
        case controlDeckLeft:
        case controlDeckRight:
        {
            const int side = key == controlDeckLeft ? 0 : 1;
            setDecoderEnabled (setting (key), side);
            updateSideMode (side);
            break;
        }

        case controlMediaLeft:
        case controlMediaRight:
        {
            const int side = key == controlMediaLeft ? 0 : 1;
            setDecoderEnabled (setting (side == 0 ? controlDeckLeft : controlDeckRight), side);
            break;
        }

        case inputGainLeft: case thresholdLeft: case balanceLeft: case lrInvertedLeft: case phaseInvertedLeft:
            loadCalibration (0);
            break;

        case inputGainRight: case thresholdRight: case balanceRight: case lrInvertedRight: case phaseInvertedRight:
            loadCalibration (1);
            break;

        case leftControlsA:
        case leftControlsB:
        case rightControlsA:
        case rightControlsB:
        {
            const int index = key - leftControlsA;

            if (! setting (key))
                updateSideMode (index < 2 ? 0 : 1);
            else if (! settingsReady)
                pendingAssignments[static_cast<size_t> (index)] = true;
            else
                assignmentChanged (key);

            break;
        }

        case rpmLeft:
        case rpmRight:
        {
            auto& side = sides[key == rpmLeft ? 0u : 1u];
            const int value = intSetting (key);
            side.storedRpm = value;
            const juce::SpinLock::ScopedLockType lock (mediaLock);

            if (side.decoder != nullptr)
                side.decoder->setRpm (value);

            break;
        }

        case inputRoutingMode:
            if (! settingsReady)
            {
                settingsReady = true;

                for (int index = 0; index < 4; ++index)
                    if (std::exchange (pendingAssignments[static_cast<size_t> (index)], false) && setting (leftControlsA + index))
                        assignmentChanged (leftControlsA + index);
            }
            break;

        default:
            break;
    }
}

void ConcreteControlMediaManager::assignmentChanged (int key)
{
    const bool leftSide = key == leftControlsA || key == leftControlsB;

    if (currentInputs() < requiredInputs (leftSide, intSetting (inputRoutingMode)))
    {
        write (key, settings::PropertyValue (false));
        return;
    }

    const auto idle = [this] (int player) { return services.isPlayerIdle != nullptr && services.isPlayerIdle (player); };

    // The setting turned on takes its player from the other side, which moves to the other
    // player when that one is idle; the side gives up its other player.
    struct Rule { int sameSideOther, otherSideSame, otherSideOther, freedPlayer; };
    const Rule rule = key == leftControlsA   ? Rule { leftControlsB, rightControlsA, rightControlsB, playerB }
                    : key == leftControlsB   ? Rule { leftControlsA, rightControlsB, rightControlsA, playerA }
                    : key == rightControlsA  ? Rule { rightControlsB, leftControlsA, leftControlsB, playerB }
                                             : Rule { rightControlsA, leftControlsB, leftControlsA, playerA };

    const bool otherSideHadIt = setting (rule.otherSideSame);
    write (rule.sameSideOther, settings::PropertyValue (false));
    write (rule.otherSideSame, settings::PropertyValue (false));

    if (otherSideHadIt && idle (rule.freedPlayer))
        write (rule.otherSideOther, settings::PropertyValue (true));

    updateSideMode (leftSide ? 0 : 1);
}

void ConcreteControlMediaManager::updateSideMode (int side)
{
    const bool left = side == 0;
    const bool enabled = setting (left ? controlDeckLeft : controlDeckRight);
    int mode = off;

    if (enabled && setting (left ? leftControlsA : rightControlsA))
        mode = playerA;
    else if (enabled && setting (left ? leftControlsB : rightControlsB))
        mode = playerB;

    const juce::SpinLock::ScopedLockType lock (mediaLock);
    sides[static_cast<size_t> (side)].mode = mode;
}

void ConcreteControlMediaManager::prepareDecoder (Side& side)
{
    side.decoder->prepare (sampleRate, blockSize);
    side.vuMeter.prepareToPlay (sampleRate / juce::jmax (1, side.decoder->getRateDivisor()), 1);
}

void ConcreteControlMediaManager::setDecoderEnabled (bool enabled, int index)
{
    auto& side = sides[static_cast<size_t> (index)];
    const int kind = intSetting (index == 0 ? controlMediaLeft : controlMediaRight);
    std::unique_ptr<ControlMediaDecoder> replacement, old;
    bool replace = false;

    if (enabled)
    {
        int currentKind = kindWithoutDecoder;

        {
            const juce::SpinLock::ScopedLockType lock (mediaLock);

            if (side.decoder != nullptr)
                currentKind = side.decoder->getKind();
        }

        if (currentKind == kindWithoutDecoder || currentKind != kind)
        {
            // Made and prepared outside the lock; only the swap happens under it.
            if (services.createDecoder != nullptr && juce::isPositiveAndBelow (kind, 4))
                replacement = services.createDecoder (kind);

            if (replacement != nullptr)
            {
                replacement->prepare (sampleRate, blockSize);
                replacement->setRpm (side.storedRpm);
            }

            replace = currentKind != kindWithoutDecoder || replacement != nullptr;
        }
    }
    else
    {
        replace = true;
    }

    if (replace)
    {
        const juce::SpinLock::ScopedLockType lock (mediaLock);

        if (side.decoder != nullptr)
        {
            side.calibrating = false;
            side.calibrationText[0] = 0;
        }

        old = std::exchange (side.decoder, std::move (replacement));
        side.kind.store (side.decoder != nullptr ? side.decoder->getKind() : kindWithoutDecoder, std::memory_order_release);

        if (side.decoder != nullptr)
            side.vuMeter.prepareToPlay (sampleRate / juce::jmax (1, side.decoder->getRateDivisor()), 1);
    }

    if (old != nullptr)
        old->release();

    old.reset();

    if (enabled)
        loadCalibration (index);
}

void ConcreteControlMediaManager::loadCalibration (int index)
{
    const bool left = index == 0;
    const int gain = intSetting (left ? inputGainLeft : inputGainRight);
    const int threshold = intSetting (left ? thresholdLeft : thresholdRight);
    const auto balanceKey = left ? balanceLeft : balanceRight;
    const float balance = store.hasProperty (balanceKey) && store.getProperty (balanceKey).isDouble()
                            ? static_cast<float> (store.getProperty (balanceKey).getDouble()) : 0.5f;
    const bool lr = setting (left ? lrInvertedLeft : lrInvertedRight);
    const bool phase = setting (left ? phaseInvertedLeft : phaseInvertedRight);

    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (auto* decoder = sides[static_cast<size_t> (index)].decoder.get())
    {
        decoder->setGain (std::pow (10.0, gain / 20.0));
        decoder->setBalance (balance);
        decoder->setLrInverted (lr);
        decoder->setPhaseInverted (phase);
        decoder->setThreshold (std::pow (10.0, threshold / 20.0));
    }
}

//==============================================================================
bool ConcreteControlMediaManager::areSidesSwapped() const
{
    return sides[0].mode.load() == playerB || sides[1].mode.load() == playerA;
}

void ConcreteControlMediaManager::decodeSide (TimecodeFrames& frames, int index, const juce::AudioBuffer<float>& input)
{
    frames.clear();

    if (! isSide (index))
        return;

    auto& side = sides[static_cast<size_t> (index)];
    side.gainCorrectionReady = false;

    const juce::SpinLock::ScopedTryLockType lock (mediaLock);

    if (! lock.isLocked() || side.decoder == nullptr)
        return;

    decodeLocked (side, index, frames, input);
}

bool ConcreteControlMediaManager::exchangeSide (int index, const DeckLink& deck, bool decode, TimecodeFrames& frames,
                                                const juce::AudioBuffer<float>& input)
{
    frames.clear();

    if (! isSide (index))
        return false;

    auto& side = sides[static_cast<size_t> (index)];
    side.gainCorrectionReady = false;

    const juce::SpinLock::ScopedTryLockType lock (mediaLock);

    if (! lock.isLocked())
        return false;

    if (side.decoder == nullptr)
    {
        if (deck.state != nullptr)
            *deck.state = defaultState;
        return false;
    }

    auto& decoder = *side.decoder;
    double leadIn = deck.leadInMs;

    if (side.mode.load (std::memory_order_relaxed) == off)
    {
        decoder.setDeckMode (0, 0);
        leadIn = 0.0;
    }
    else if (deck.externalMode == 0)
    {
        // Absolute: the decoder predicts from where the deck plays, so that a deck moved by hand
        // and a signal in step with it agree.
        if (deck.hasTrack && deck.normalisedPosition > 0.0 && deck.normalisedPosition < 1.0)
            decoder.setDeckPosition (deck.positionWithLeadInMs);
        decoder.setDeckMode (0, 1);
    }
    else if (deck.externalMode == 1)
    {
        // Relative: the side goes on from the anchor the deck carried, even when the side's
        // decoder was made anew or drove the other deck in between.
        if (deck.hasTrack && deck.state != nullptr)
            decoder.restoreState (*deck.state);
        decoder.setDeckMode (1, 1);
    }
    else
    {
        decoder.setDeckMode (0, 1);
    }
    decoder.setLeadIn (leadIn);

    if (decode)
        decodeLocked (side, index, frames, input);
    if (deck.state != nullptr)
        *deck.state = decoder.getState();
    return decode;
}

void ConcreteControlMediaManager::decodeLocked (Side& side, int index, TimecodeFrames& frames, const juce::AudioBuffer<float>& input)
{
    auto& decoder = *side.decoder;
    frames.active = side.mode.load() != off;
    decoder.decode (input, frames);

    if (const int rpm = decoder.getRpm(); rpm != side.storedRpm.load())
    {
        side.storedRpm = rpm;
        side.rpmToWrite = true;
    }

    if (decoder.isCalibrationFinished())
    {
        side.gainCorrectionReady = true;
        const char* text = decoder.getDiagnostics();
        const auto length = text != nullptr ? std::strlen (text) : 0;
        const auto copied = juce::jmin (length, sizeof (side.calibrationText) - 1);
        std::memcpy (side.calibrationText, text != nullptr ? text : "", copied);
        side.calibrationText[copied] = 0;
        side.calibrating = false;
        side.calibrationToSplit.store (true, std::memory_order_release);
    }

    Report report;
    report.end = ! frames.isEmpty() && frames[frames.size() - 1].kind == 2;

    for (const auto& frame : frames)
    {
        if (frame.kind == 5)
            report.browsing = true;

        if (report.browsing)
            report.browseAmount += frame.browseAmount;

        if (frame.kind == 6)
            report.load = true;

        if (frame.kind == 4)
            report.kind4 = true;
    }

    publish (side, index, input, report);
}

void ConcreteControlMediaManager::publish (Side& side, int, const juce::AudioBuffer<float>& input, const Report& report)
{
    auto& decoder = *side.decoder;
    side.phaseMeter.process (input);

    const double speed = decoder.getSpeed();
    side.speedBlock.setSample (0, 0, static_cast<float> (speed));
    side.vuMeter.process (side.speedBlock);

    if (auto* listener = side.speedListener.load (std::memory_order_acquire))
        listener->timecodeSpeedChanged (speed);

    if (auto* receiver = side.qualityReceiver.load (std::memory_order_acquire))
        receiver->set (decoder.getQuality());

    // The deck panel's state of the block: the platter turns once per 1800 ms of the last
    // record's position, forward also before the start.
    const double position = decoder.getPosition(), length = decoder.getLength();
    double degrees = std::fmod (position, 1800.0) * 360.0 / 1800.0;
    if (degrees < 0.0)
        degrees += 360.0;
    if (! (degrees >= 0.0 && degrees < 360.0))
        degrees = 0.0;   // a position of no number, or a rounding up to a whole turn

    DeckPanelState panel;
    panel.angle = static_cast<float> (degrees);
    if (panel.angle >= 360.0f)
        panel.angle = 0.0f;
    panel.progress = length > 0.0 ? static_cast<float> (juce::jlimit (0.0, 1.0, 1.0 - position / length)) : 0.0f;
    panel.browsing = report.browsing || report.kind4;
    panel.browseAmount = report.kind4 ? 0.0 : report.browseAmount;
    panel.end = report.end || report.kind4;

    if (auto* display = side.display.load (std::memory_order_acquire))
        display->setReport (panel);

    if (auto* turntable = side.turntable)
    {
        // The turntable's record is the same state: off the medium, leaving step, end warning.
        TurntableTimecodeState state;
        state.angle = panel.angle;
        state.remaining = panel.progress;
        state.firstFlag = panel.browsing;
        state.thirdValue = static_cast<float> (panel.browseAmount);
        state.secondFlag = panel.end;
        turntable->setTimecodeState (state);
    }

    if (report.browsing)
    {
        // A full queue drops the report: the message thread is far behind and the next tick
        // still sees the rate.
        const auto scope = side.reportFifo.write (1);

        if (scope.blockSize1 > 0)
            side.reports[static_cast<size_t> (scope.startIndex1)] = report;

        side.browseTimerWanted = 1;
    }
    else
    {
        side.browseTimerWanted = 0;
    }

    if (report.load)
        side.pendingLoad = true;
}

//==============================================================================
void ConcreteControlMediaManager::timerCallback (int timerId)
{
    if (timerId == pollTimer)
        pollAudioReports();
    else if (isSide (timerId))
        browseTick (timerId);
}

void ConcreteControlMediaManager::pollAudioReports()
{
    for (int index = 0; index < 2; ++index)
    {
        auto& side = sides[static_cast<size_t> (index)];

        if (const int wish = side.browseTimerWanted.exchange (-1); wish == 1 && ! isTimerRunning (index))
            startTimer (index, browseIntervalMs);
        else if (wish == 0)
            stopTimer (index);

        if (side.rpmToWrite.exchange (false))
            write (index == 0 ? rpmLeft : rpmRight, settings::PropertyValue (side.storedRpm.load()));

        if (side.calibrationToSplit.exchange (false))
            splitGainCorrection (index);

        if (side.calibrationToWrite.exchange (false))
        {
            const auto c = side.calibrationSlot;
            const bool left = index == 0;
            write (left ? inputGainLeft : inputGainRight, settings::PropertyValue (c.gainDb));
            write (left ? balanceLeft : balanceRight, settings::PropertyValue (static_cast<double> (c.balance)));
            write (left ? phaseInvertedLeft : phaseInvertedRight, settings::PropertyValue (c.phaseInverted));
            const double threshold = c.threshold > 0.0 ? c.threshold : minimumThreshold;
            write (left ? thresholdLeft : thresholdRight,
                   settings::PropertyValue (static_cast<int> (std::lround (20.0 * std::log10 (threshold)))));
            write (left ? lrInvertedLeft : lrInvertedRight, settings::PropertyValue (c.lrInverted));
        }

        if (side.pendingLoad.exchange (false))
        {
            const int mode = side.mode.load();

            if (mode == playerA || mode == playerB)
                perform (control::ControlCommand (tracksRack (mode == playerA ? loadInPlayerAByForce : loadInPlayerBByForce),
                                                  control::ControlAction::getTrigger()));
        }
    }
}

void ConcreteControlMediaManager::browseTick (int index)
{
    auto& side = sides[static_cast<size_t> (index)];
    const auto ready = side.reportFifo.getNumReady();

    if (ready == 0)
        return;

    bool anyBrowsing = false, loadSeen = false;
    double total = 0.0;
    int count = 0;

    {
        const auto scope = side.reportFifo.read (ready);

        scope.forEach ([&] (int position)
        {
            if (loadSeen)
                return;

            const auto& report = side.reports[static_cast<size_t> (position)];

            if (report.load)
            {
                loadSeen = true;
                return;
            }

            anyBrowsing |= report.browsing;
            total += report.browseAmount;
            ++count;
        });
    }

    if (loadSeen)
        return;

    if (anyBrowsing && count > 0)
    {
        const int rate = nearestEven (total / count);

        if (rate != browseRate)
        {
            browseRate = rate;
            stopTimer (index);

            if (rate != 0)
                startTimer (index, std::abs (browseIntervalMs / rate));
        }
    }

    if (browseRate != 0)
        perform (control::ControlCommand (tracksRack (tracksBrowse),
                                          browseRate > 0 ? control::ControlAction::getStepUp() : control::ControlAction::getStepDown()));
}

//==============================================================================
void ConcreteControlMediaManager::prepareSides (double rate, int size)
{
    {
        const juce::SpinLock::ScopedLockType lock (mediaLock);
        sampleRate = rate;
        blockSize = size;

        for (auto& side : sides)
        {
            if (side.decoder != nullptr)
                prepareDecoder (side);

            if (side.turntable != nullptr)
                side.turntable->setRunning (1);
        }
    }

    for (auto& side : sides)
    {
        if (auto* display = side.display.load())
            display->setRunning (1);

        side.phaseMeter.prepare (rate, size);
    }
}

void ConcreteControlMediaManager::releaseSides()
{
    {
        const juce::SpinLock::ScopedLockType lock (mediaLock);

        for (auto& side : sides)
        {
            if (side.decoder != nullptr)
                side.decoder->release();

            if (side.turntable != nullptr)
            {
                side.turntable->setTimecodeState ({});
                side.turntable->setRunning (0);
            }
        }
    }

    for (auto& side : sides)
    {
        if (auto* display = side.display.load())
        {
            display->setReport ({});
            display->setRunning (0);
        }

        side.phaseMeter.release();
        side.vuMeter.releaseResources();
    }
}

void ConcreteControlMediaManager::addPhaseMeterListener (PhaseMeterListener* listener, int side)
{
    if (isSide (side))
        sides[static_cast<size_t> (side)].phaseMeter.addListener (listener);
}

void ConcreteControlMediaManager::removePhaseMeterListener (PhaseMeterListener* listener, int side)
{
    if (isSide (side))
        sides[static_cast<size_t> (side)].phaseMeter.removeListener (listener);
}

void ConcreteControlMediaManager::addPhaseMeterDisplay (PhaseMeterFeed* display, int side)
{
    if (isSide (side))
        sides[static_cast<size_t> (side)].phaseMeter.addDisplay (display);
}

void ConcreteControlMediaManager::removePhaseMeterDisplay (PhaseMeterFeed* display, int side)
{
    if (isSide (side))
        sides[static_cast<size_t> (side)].phaseMeter.removeDisplay (display);
}

void ConcreteControlMediaManager::setQualityReceiver (SettableValue<double>* receiver, int side)
{
    if (! isSide (side))
        return;

    // The decoding calls the receiver under the media lock: taking it here means a replaced
    // receiver is no longer in use when this returns.
    const juce::SpinLock::ScopedLockType lock (mediaLock);
    sides[static_cast<size_t> (side)].qualityReceiver.store (receiver, std::memory_order_release);
}

void ConcreteControlMediaManager::setVuMeterListener (VuMeterView* listener, int side)
{
    if (isSide (side))
        sides[static_cast<size_t> (side)].vuMeter.setView (listener);
}

void ConcreteControlMediaManager::registerTurntableView (TurntableTimecodeView* view, int side)
{
    if (! isSide (side))
        return;

    if (view != nullptr)
        view->showTurntable();

    const juce::SpinLock::ScopedLockType lock (mediaLock);
    sides[static_cast<size_t> (side)].turntable = view;
}

void ConcreteControlMediaManager::unregisterTurntableView (TurntableTimecodeView* view)
{
    if (view == nullptr)
        return;

    const juce::SpinLock::ScopedLockType lock (mediaLock);

    for (auto& side : sides)
        if (side.turntable == view)
            side.turntable = nullptr;
}

TurntableTimecodeView* ConcreteControlMediaManager::getTurntableView (int side) const
{
    if (! isSide (side))
        return nullptr;

    const juce::SpinLock::ScopedLockType lock (mediaLock);
    return sides[static_cast<size_t> (side)].turntable;
}

void ConcreteControlMediaManager::setPositionDisplay (TimecodePositionDisplay* display, int side)
{
    if (! isSide (side))
        return;

    if (display != nullptr)
        display->setAttached (1);

    const juce::SpinLock::ScopedLockType lock (mediaLock);
    sides[static_cast<size_t> (side)].display = display;
}

void ConcreteControlMediaManager::setSpeedListener (TimecodeSpeedListener* listener, int side)
{
    if (! isSide (side))
        return;

    const juce::SpinLock::ScopedLockType lock (mediaLock);
    sides[static_cast<size_t> (side)].speedListener = listener;
}

void ConcreteControlMediaManager::setDeckPositionForSide (double positionMs, int side)
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (isSide (side) && sides[static_cast<size_t> (side)].decoder != nullptr)
        sides[static_cast<size_t> (side)].decoder->setDeckPosition (positionMs);
}

void ConcreteControlMediaManager::setSideDeckMode (int relative, int enabled, int side)
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (isSide (side) && sides[static_cast<size_t> (side)].decoder != nullptr)
        sides[static_cast<size_t> (side)].decoder->setDeckMode (relative, enabled);
}

void ConcreteControlMediaManager::splitGainCorrection (int index)
{
    // Whole tens of the correction go to the input's preamp, the rest stays with the side;
    // then the side's calibration is stored.
    const int preampKey = index == 0 ? inputPreampLeft : inputPreampRight;
    const int correction = static_cast<int> (getGainCorrection (index, true));
    const int preamp = intSetting (preampKey);
    const auto split = SessionAudioProcessor::splitGainCorrection (correction, preamp);

    if (split.preampDb != preamp)
        write (preampKey, settings::PropertyValue (split.preampDb));

    setSideGain (index, split.trimDb, true);
    storeCalibration (index);
}

void ConcreteControlMediaManager::startCalibration (int side)
{
    if (! isSide (side))
        return;

    sides[static_cast<size_t> (side)].calibrating = true;
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (auto* decoder = sides[static_cast<size_t> (side)].decoder.get())
        decoder->requestCalibration();
}

bool ConcreteControlMediaManager::isCalibrating (int side) const
{
    return isSide (side) && sides[static_cast<size_t> (side)].calibrating.load();
}

juce::String ConcreteControlMediaManager::getCalibrationText (int side) const
{
    if (! isSide (side))
        return {};

    char copy[sizeof (Side::calibrationText)];

    {
        const juce::SpinLock::ScopedLockType lock (mediaLock);
        std::memcpy (copy, sides[static_cast<size_t> (side)].calibrationText, sizeof (copy));
    }

    copy[sizeof (copy) - 1] = 0;
    return juce::String::fromUTF8 (copy);
}

void ConcreteControlMediaManager::restoreSideState (const TimecodeState& block, int side)
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (isSide (side) && sides[static_cast<size_t> (side)].decoder != nullptr)
        sides[static_cast<size_t> (side)].decoder->restoreState (block);
}

const TimecodeState& ConcreteControlMediaManager::getSideState (int side) const
{
    if (isSide (side) && sides[static_cast<size_t> (side)].decoder != nullptr)
        return sides[static_cast<size_t> (side)].decoder->getState();

    return TimecodeState::getDefault();
}

void ConcreteControlMediaManager::setSideLeadIn (double leadInMs, int side)
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (isSide (side) && sides[static_cast<size_t> (side)].decoder != nullptr)
        sides[static_cast<size_t> (side)].decoder->setLeadIn (juce::jmax (leadInMs, 5000.0));
}

double ConcreteControlMediaManager::getSideGain (int side, bool inDb) const
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (! isSide (side) || sides[static_cast<size_t> (side)].decoder == nullptr)
        return inDb ? 0.0 : 1.0;

    const auto& decoder = *sides[static_cast<size_t> (side)].decoder;
    return inDb ? static_cast<double> (decoder.getGainDb()) : decoder.getGain();
}

double ConcreteControlMediaManager::getGainCorrection (int side, bool inDb) const
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (! isSide (side) || sides[static_cast<size_t> (side)].decoder == nullptr)
        return inDb ? 0.0 : 1.0;

    const auto& decoder = *sides[static_cast<size_t> (side)].decoder;
    return inDb ? static_cast<double> (decoder.getSuggestedGainCorrectionDb()) : decoder.getSuggestedGainCorrection();
}

void ConcreteControlMediaManager::setSideGain (int side, double value, bool isDb)
{
    const double linear = isDb ? std::pow (10.0, value / 20.0) : value;
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (isSide (side) && sides[static_cast<size_t> (side)].decoder != nullptr)
        sides[static_cast<size_t> (side)].decoder->setGain (linear);
}

bool ConcreteControlMediaManager::hasGainCorrection (int side) const
{
    return isSide (side) && sides[static_cast<size_t> (side)].gainCorrectionReady.load();
}

void ConcreteControlMediaManager::storeCalibration (int index)
{
    if (! isSide (index))
        return;

    auto& side = sides[static_cast<size_t> (index)];
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (side.decoder == nullptr || side.calibrationToWrite.load())
        return;

    side.calibrationSlot = { side.decoder->getGainDb(), side.decoder->getBalance(), side.decoder->getThreshold(),
                             side.decoder->isLrInverted(), side.decoder->isPhaseInverted() };
    side.calibrationToWrite.store (true, std::memory_order_release);
}

int ConcreteControlMediaManager::getMediaKindNow (int side) const noexcept
{
    return isSide (side) ? sides[static_cast<size_t> (side)].kind.load (std::memory_order_acquire) : kindWithoutDecoder;
}

bool ConcreteControlMediaManager::hasDecoder (int side) const
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);
    return isSide (side) && sides[static_cast<size_t> (side)].decoder != nullptr;
}

int ConcreteControlMediaManager::getSideMode (int side) const
{
    return isSide (side) ? sides[static_cast<size_t> (side)].mode.load() : off;
}

int ConcreteControlMediaManager::getMediaKind (int side) const
{
    const juce::SpinLock::ScopedLockType lock (mediaLock);

    if (! isSide (side) || sides[static_cast<size_t> (side)].decoder == nullptr)
        return kindWithoutDecoder;

    return sides[static_cast<size_t> (side)].decoder->getKind();
}

} // namespace velqa
