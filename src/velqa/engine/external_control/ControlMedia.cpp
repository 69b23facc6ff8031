#include "velqa/engine/external_control/ControlMedia.h"

#include "vsp/Vsp.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace velqa
{

ExternalControlSegment toExternalControlSegment (const MediumRecord& r) noexcept
{
    ExternalControlSegment s;
    s.speed = r.speed;
    s.positionMs = r.position;
    s.sampleCount = r.frames;
    s.scratching = r.unstable != 0;
    s.jump = r.resynced != 0 || r.state == 3;
    s.interrupted = r.noPosition != 0;
    s.secondSpeed = r.effectiveSpeed;

    switch (r.state)
    {
        case 2: s.state = 2; break;
        case 4: s.state = 4; break;
        case 5: s.state = 5; break;
        default: s.state = 1; break;   // playing, lead-in, and the needle dropped back
    }
    // A still medium stands still whatever it reads, but for its end and off states.
    if (r.still != 0 && (s.state == 1))
        s.state = 3;
    return s;
}

//==============================================================================
juce::String ControlMedia::errorText (int) const
{
    return {};
}

int ControlMedia::recordsPerBlock (int frames) const
{
    if (frames <= 0 || subBlockSize <= 0)
        return 0;
    return (frames + subBlockSize - 1) / subBlockSize;
}

int ControlMedia::subBlockSizeFor (double rate, int block) noexcept
{
    const long target = std::lround (50.0 * rate / 1000.0);
    if (target <= 1)
        return block > 0 ? std::min (1, block) : 1;
    long lower = 1;
    while (lower * 2 <= target)
        lower *= 2;
    const long upper = lower * 2;
    const long nearest = (target - lower < upper - target) ? lower : upper;
    return static_cast<int> (block > 0 ? std::min<long> (nearest, block) : nearest);
}

/** Waits for a capture handed over and analyses it. It looks every millisecond while a capture
    is being filled, so that the result is back within a block or two of the analysis's end, and
    every 20 ms otherwise: the audio thread may not wake a thread (that takes a lock). */
class ControlMedia::AnalysisThread final : public juce::Thread
{
public:
    explicit AnalysisThread (ControlMedia& m) : juce::Thread ("Timecode calibration"), medium (m) {}
    ~AnalysisThread() override { stopThread (5000); }

    void run() override
    {
        while (! threadShouldExit())
        {
            const int stage = medium.analysisStage.load (std::memory_order_acquire);

            if (stage == handedOver)
            {
                medium.calibrate (medium.capture, medium.pendingResult);
                medium.analysisStage.store (analysed, std::memory_order_release);
                continue;
            }

            wait (stage == capturing ? 1 : 20);
        }
    }

private:
    ControlMedia& medium;
};

ControlMedia::ControlMedia() = default;

ControlMedia::~ControlMedia()
{
    stopAnalysis();
}

void ControlMedia::stopAnalysis()
{
    analysisThread.reset();
}

void ControlMedia::prepare (double rate, int block)
{
    // The capture is resized below: no analysis may hold it.
    stopAnalysis();
    analysisStage.store (calibrating ? capturing : idle, std::memory_order_release);

    sampleRate = rate > 0.0 ? rate : 44100.0;
    blockSize = std::max (block, 1);
    subBlockSize = subBlockSizeFor (sampleRate, blockSize);
    records.reserve (static_cast<size_t> (std::max (1024, recordsPerBlock (blockSize) + 1)));
    capture.setSize (2, static_cast<int> (std::ceil (sampleRate * captureMs / 1000.0)), false, true, false);
    capture.clear();
    captureWrite = 0;
    prepareDecoder (sampleRate, 2 * subBlockSize);
    chain.designFilters (sampleRate);

    analysisThread = std::make_unique<AnalysisThread> (*this);
    analysisThread->startThread (juce::Thread::Priority::normal);
}

void ControlMedia::applyCalibration (const CalibrationResult& result) noexcept
{
    chain.setGain (result.gain);
    chain.setBalance (result.balance);
    chain.setSecondBalance (result.secondBalance);
    chain.setPhaseInverted (result.phaseInverted != 0);
    chain.setStereoInverted (result.stereoInverted != 0);
}

void ControlMedia::takeAnalysis() noexcept
{
    // A calibration switched off while its capture was analysed gives nothing.
    const bool cancelled = calibrationChanged && ! calibrationRequested;

    if (calibrating && ! cancelled)
    {
        calibrationError = pendingResult.errorCode;
        // A failed calibration leaves the chain as it was.
        if (pendingResult.errorCode == 0)
            applyCalibration (pendingResult);
        calibrationFinished = 1;
    }

    calibrating = 0;
    calibrationRequested = 0;
    analysisStage.store (idle, std::memory_order_release);
}

const std::vector<MediumRecord>& ControlMedia::processInput (juce::AudioBuffer<float>& input)
{
    calibrationFinished = 0;
    records.clear();

    if (analysisStage.load (std::memory_order_acquire) == analysed)
        takeAnalysis();

    const bool analysing = analysisStage.load (std::memory_order_acquire) == handedOver;

    // A request waits for the analysis in flight.
    if (calibrationChanged && ! analysing)
    {
        if (calibrationRequested != calibrating)
        {
            calibrating = calibrationRequested;
            if (calibrating)
            {
                capture.clear();
                captureWrite = 0;
            }
            analysisStage.store (calibrating ? capturing : idle, std::memory_order_release);
        }
        calibrationChanged = 0;
    }

    const int frames = input.getNumSamples();
    if (calibrating && ! analysing && input.getNumChannels() >= 2 && capture.getNumSamples() > 0 && analysisThread != nullptr)
    {
        const int n = std::min (frames, capture.getNumSamples() - captureWrite);
        for (int ch = 0; ch < 2; ++ch)
            capture.copyFrom (ch, captureWrite, input, ch, 0, n);
        captureWrite += n;

        if (captureWrite >= capture.getNumSamples())
        {
            CalibrationResult& result = pendingResult;
            result = {};
            result.gain = chain.getGain();
            result.balance = chain.getBalance();
            result.secondBalance = chain.getSecondBalance();
            result.phaseInverted = chain.isPhaseInverted() ? 1 : 0;
            result.stereoInverted = chain.isStereoInverted() ? 1 : 0;
            result.threshold = threshold;
            analysisStage.store (handedOver, std::memory_order_release);
        }
    }

    vinylFlag = isVinyl() ? 1 : 0;
    if (input.getNumChannels() < 2)
        return records;

    chain.process (input);

    // The analysis uses the decoder: this block is not decoded.
    if (analysisStage.load (std::memory_order_relaxed) == handedOver)
        return records;

    averageQuality = processBlock (input, records);
    if (! records.empty())
        lastRecord = records.back();
    return records;
}

//==============================================================================
BrelvoxControl::BrelvoxControl (int decoderMode, double revolutionMs)
{
    decoder = std::make_unique<TimecodeDecoder> (decoderMode);
    decoder->setRelativeMode (relativeMode != 0, relativePhaseLock != 0);
    decoder->setRevolution (revolutionMs);
}

BrelvoxControl::~BrelvoxControl()
{
    stopAnalysis();

    if (calibrationCopy != nullptr)
        vsp::free (calibrationCopy);
}

int BrelvoxControl::recordsPerBlock (int frames) const
{
    return subBlockSize > 0 ? frames / subBlockSize + 1 : 1;
}

void BrelvoxControl::prepareDecoder (double rate, int frames)
{
    if (decoder == nullptr)
        return;
    decoder->prepare (rate, frames);
    decoder->reset();

    const int wanted = 2 * getCaptureLength();
    if (wanted != calibrationCopySize)
    {
        if (calibrationCopy != nullptr)
            vsp::free (calibrationCopy);
        calibrationCopy = wanted > 0 ? vsp::malloc_32f (wanted, 32) : nullptr;
        calibrationCopySize = calibrationCopy != nullptr ? wanted : 0;
    }
}

double BrelvoxControl::processBlock (const juce::AudioBuffer<float>& input, std::vector<MediumRecord>& out)
{
    if (decoder == nullptr || subBlockSize <= 0)
        return 0.0;

    const int n = input.getNumSamples();
    if (overridePending)
        decoder->setPositionOverride (static_cast<int> (overrideMs + 0.4999));
    if (restorePending)
        decoder->restoreRelativeState (relativeState);

    const double factor = speedFactor();
    decoder->setSpeedFactor (factor);
    decoder->setThresholds (static_cast<float> (2.0 * threshold), static_cast<float> (2.0 * threshold));
    decoder->setRelativeMode (relativeMode != 0, relativePhaseLock != 0);

    const double length = lengthMs();
    double leadIn, endWarning, tolerance, offPosition;
    bool stopOnLeaving = false;
    switch (kind())
    {
        case 1:
            leadIn = leadInMs; endWarning = length - 5000.0; tolerance = 1000.0; offPosition = 1441000.0;
            stopOnLeaving = true;
            break;
        case 3:
            leadIn = 0.0; endWarning = 10.0 * length; tolerance = 0.0; offPosition = 10.0 * length;
            stopOnLeaving = true;
            break;
        default:
            leadIn = leadInMs; endWarning = length - 5000.0; tolerance = factor * 3600.0; offPosition = length + factor * 1800.0;
            break;
    }

    const float* channels[2] = { input.getReadPointer (0), input.getReadPointer (1) };
    double qualitySum = 0.0;
    int subBlocks = 0;

    for (int start = 0; start < n; start += subBlockSize)
    {
        const int s = std::min (subBlockSize, n - start);
        decoder->process (channels, start, s);

        const double p = decoder->getOutputPosition();
        const double v = decoder->getSpeed();
        const int special = decoder->getSpecialPositionState();
        const double last = lastRecord.position;
        const bool noPosition = special == 0 || special == 1;
        const bool still = decoder->isStill();
        const double advance = s * v * 1000.0 / sampleRate;

        MediumRecord r;
        r.step = decoder->getSteppedSpeed();
        bool offMedium = false;
        double o;
        if (p == 0.0)
        {
            o = last == offPosition ? -1000.0 : last + advance;
        }
        else if (p == -1004.0 && ! noPosition)
        {
            o = last + advance;
            offMedium = last == offPosition;
        }
        else
        {
            o = p;
            offMedium = p > offPosition || noPosition;
        }

        if (offMedium)
        {
            r.position = offPosition;
            if (std::abs (last - offPosition) > tolerance && (stopOnLeaving || still))
                r.state = 5;
            else
            {
                r.state = 4;
                r.step = 0.0;
            }
        }
        else if (o < leadIn)
        {
            if (TimecodeDecoder::isSpecial (static_cast<int> (o)) || o < 0.0)
                o = 0.0;
            const double jump = o - last;
            if (v >= 0.0 && (jump < -tolerance / 4.0 || jump > tolerance) && decoder->isTrackingLocked()
                && (stopOnLeaving || still))
            {
                r.state = 3;
                r.resynced = 1;
            }
            else
                r.state = (decoder->getLevel() >= 2.0 * threshold && o != 0.0) ? 1 : 0;
            r.position = o;
            r.step = 0.0;
        }
        else
        {
            r.position = o;
            if (o >= endWarning)
                r.state = 2;
            else
            {
                r.state = 0;
                r.step = 0.0;
            }
        }

        r.speed = v;
        r.level = decoder->getLevel();
        r.frames = s;
        r.unstable = decoder->isUnstable() ? 1 : 0;
        r.resynced = static_cast<std::uint8_t> (r.resynced | (decoder->isResynced() ? 1 : 0));
        r.still = still ? 1 : 0;
        r.stillAndLocked = decoder->isStillAndLocked() ? 1 : 0;
        r.effectiveSpeed = decoder->getEffectiveSpeed();
        r.noPosition = noPosition ? 1 : 0;
        if (out.size() < out.capacity())   // never grows on the audio thread
            out.push_back (r);
        lastRecord = r;

        qualitySum += decoder->getQuality() / 100.0;
        ++subBlocks;
    }

    overridePending = restorePending = 0;
    relativeState = decoder->getRelativeState();
    return subBlocks > 0 ? qualitySum / subBlocks : 0.0;
}

void BrelvoxControl::calibrate (const CalibrationBuffer& c, CalibrationResult& result)
{
    const int n = c.getNumSamples();
    if (decoder == nullptr || calibrationCopy == nullptr || calibrationCopySize < 2 * n || c.getNumChannels() < 2)
    {
        result.errorCode = -1;
        result.gain = 1.0f;
        result.balance = 0.5f;
        return;
    }

    double gainL = 1.0, gainR = 1.0;
    if (! isVinyl())
    {
        const float peakL = c.getMagnitude (0, 0, n), peakR = c.getMagnitude (1, 0, n);
        gainL = peakL > 0.0f ? 1.0 / peakL : 0.0;
        gainR = peakR > 0.0f ? 1.0 / peakR : 1.0;
    }

    const float* channels[3] = { c.getReadPointer (0), c.getReadPointer (1), nullptr };
    vsp::interleave_32f (calibrationCopy, channels, 2, n);
    decoder->setSpeedFactor (speedFactor());
    result.errorCode = decoder->analyse (calibrationCopy, n);
    if (result.errorCode != 0)
    {
        result.gain = 1.0f;
        result.balance = 0.5f;
        return;
    }

    result.phaseInverted = isVinyl() && decoder->foundPhaseInversion() ? 1 : 0;
    result.stereoInverted = decoder->foundStereoInversion() ? 1 : 0;
    if (isVinyl())
    {
        gainL = decoder->getCalibrationGain (0);
        gainR = decoder->getCalibrationGain (1);
    }

    result.gain = static_cast<float> (std::max (gainL, gainR));
    double balance = 0.5;
    if (gainR == 0.0)
        balance = gainL == 0.0 ? 0.5 : 0.0;
    else
    {
        const double x = gainL / gainR;
        if (x == 1.0) balance = 0.5;
        else if (x == 0.0) balance = 1.0;
        else if (x > 1.0) balance = 0.5 / x;
        else balance = 1.0 - x / 2.0;
    }
    result.balance = static_cast<float> (balance);
}

//==============================================================================
const char* controlMediaErrorText (int code) noexcept
{
    switch (code)
    {
        case -1:
        case -2: return "No input signal.\nPlease check the deck is connected and playing.";
        case -3: return "No input signal on the LEFT channel.\nPlease check the connections.";
        case -4: return "No input signal on the RIGHT channel.\nPlease check the connections.";
        case -5: return "The stereo input signal is abnormally unbalanced.\nPlease check the connections.";
        case -6: return "The deck playing speed is not 1 (i.e. pitch 0).\nPlease reset it and retry.";
        default: return "";
    }
}

juce::String BrelvoxControl::errorText (int code) const
{
    return juce::String (controlMediaErrorText (code));
}

const juce::String& BrelvoxControlVinyl::displayName() const
{
    static const juce::String name ("Brelvox Vinyl Timecode");
    return name;
}

const juce::String& BrelvoxControlVinyl7Inch::displayName() const
{
    static const juce::String name ("7\" Brelvox Vinyl Timecode");
    return name;
}

const juce::String& BrelvoxControlCd::displayName() const
{
    static const juce::String name ("Brelvox CD Timecode");
    return name;
}

const juce::String& BrelvoxControlSinus3kHz::displayName() const
{
    static const juce::String name ("Sinus 3kHz");
    return name;
}

std::unique_ptr<ControlMedia> createControlMedia (int kind)
{
    switch (kind)
    {
        case 0: return std::make_unique<BrelvoxControlVinyl>();
        case 1: return std::make_unique<BrelvoxControlCd>();
        case 2: return std::make_unique<BrelvoxControlVinyl7Inch>();
        case 3: return std::make_unique<BrelvoxControlSinus3kHz>();
        default: return nullptr;
    }
}

} // namespace velqa
