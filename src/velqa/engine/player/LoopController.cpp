#include "velqa/engine/player/LoopController.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

LoopCommand LoopRequest::toCommand() const noexcept
{
    LoopCommand command;
    command.start = loop.getStart();
    command.length = loop.getLength();
    command.activate = activate;
    command.jump = jump;
    command.jumpPosition = jumpPosition;
    command.keepPhase = keepPhase;
    command.phaseLength = phaseLength;
    command.resolution = resolution;
    command.slipJump = slipJump;
    return command;
}

//==============================================================================
LoopController::LoopController() : minimumLength (minimumLengthForTempo (0.0)) {}

Loop LoopController::getCurrentLoop()
{
    loop.setAnchoredAtOut (isReversed());
    loop.setActive (loop.isDefined() && isLoopEngaged());
    return loop;
}

bool LoopController::isInSet()
{
    return getCurrentLoop().isInSet();
}

bool LoopController::isOutSet()
{
    return getCurrentLoop().isOutSet();
}

LoopRequest LoopController::makeRequest (bool activate) const noexcept
{
    LoopRequest request;
    request.loop = loop;
    request.activate = activate;
    return request;
}

void LoopController::clampLoop (Loop& toClamp)
{
    if (! toClamp.isDefined())
        return;

    double leadIn = 0.0, leadOut = 0.0;
    getLeadInOut (leadIn, leadOut);

    // The range's later end is the out point of a forward loop but the in point of a reversed
    // one (and the other way round for its earlier end): clamp the ends of the range, so that a
    // loop made while playing backwards stays inside the track as well.
    const bool reversed = toClamp.isAnchoredAtOut();
    const double last = trackLength + leadOut;
    if (toClamp.getStart() + toClamp.getLength() > last)
    {
        if (reversed)
            toClamp.setIn (last);
        else
            toClamp.setOut (last);
    }

    const double first = -leadIn;
    if (toClamp.getStart() < first)
    {
        if (reversed)
            toClamp.setOut (first);
        else
            toClamp.setIn (first);
    }

    if (toClamp.getLength() < minimumLength)
        toClamp.setLength (minimumLength);
}

bool LoopController::setLoopActive (bool activate, bool apply)
{
    if (! activate)
    {
        if (apply)
        {
            getCurrentLoop();
            applyLoopRequest (makeRequest (false));
        }
        return false;
    }

    getCurrentLoop();
    if (! apply)
        return true;
    return applyLoopRequest (makeRequest (true));
}

bool LoopController::engageLoopQuantized (int resolution, bool slipJump)
{
    getCurrentLoop();
    auto request = makeRequest (true);
    request.jump = true;
    request.jumpPosition = loop.getIn();
    request.resolution = resolution;
    request.slipJump = slipJump;
    return applyLoopRequest (request);
}

void LoopController::replaceLoop (const Loop& newLoop, bool apply, int index)
{
    savedLoopIndex = index;
    getCurrentLoop();
    loop = newLoop;
    clampLoop (loop);
    if (apply)
        applyLoopRequest (makeRequest (loop.isActive()));
}

bool LoopController::setLoopIn (double positionMs)
{
    savedLoopIndex = -1;
    getCurrentLoop();

    if (loop.isOutSet())
    {
        applyLoopRequest (makeRequest (false));
        loop = Loop();
    }

    loop.setIn (positionMs);
    const bool landed = loop.getIn() == positionMs;
    clampLoop (loop);
    applyLoopRequest (makeRequest (loop.isActive()));
    return landed;
}

bool LoopController::setLoopOut (double positionMs, bool apply)
{
    savedLoopIndex = -1;
    getCurrentLoop();

    if (loop.isInSet() && loop.getIn() == positionMs)
        return false;

    loop.setOut (positionMs);
    clampLoop (loop);

    const bool landed = loop.isOutSet()
                        && std::abs (static_cast<float> (loop.getOut()) - static_cast<float> (positionMs)) <= 1.1920929e-7f;
    if (apply && landed)
        applyLoopRequest (makeRequest (loop.isActive()));
    return landed;
}

bool LoopController::closeAndEngageLoop (double outPositionMs, double beats, double offsetMs)
{
    const bool closed = setLoopOut (outPositionMs, false);
    getCurrentLoop();
    if (! closed || ! loop.isDefined())
        return false;

    auto request = makeRequest (true);
    if (beats <= 0.0)
    {
        request.jump = beats == 0.0;
        request.jumpPosition = loop.getIn() + offsetMs;
    }
    else
    {
        request.keepPhase = true;
        request.phaseLength = beats * beatLength (tempo);
    }
    return applyLoopRequest (request);
}

void LoopController::takeEngineLoop (const Loop& engineLoop)
{
    getCurrentLoop();
    if (engineLoop.getStart() != loop.getStart() || engineLoop.getLength() != loop.getLength())
        savedLoopIndex = -1;
    getCurrentLoop();
    loop = engineLoop;
}

void LoopController::setTempo (double bpm)
{
    const bool changed = std::abs (bpm - tempo) > 2.2e-16;
    tempo = bpm;
    if (changed)
        updateMinimumLength();
}

void LoopController::updateMinimumLength()
{
    minimumLength = minimumLengthForTempo (tempo);

    auto clamped = getCurrentLoop();
    clampLoop (clamped);
    if (clamped != loop)
    {
        loop = clamped;
        // A tempo change only resizes the loop: it keeps its engaged state, so that a released
        // loop does not start looping because the tempo moved.
        applyLoopRequest (makeRequest (loop.isActive()));
    }
}

//==============================================================================
double LoopController::beatLength (double bpm) noexcept
{
    return 60000.0 / (bpm > 0.0 ? bpm : 120.0);
}

double LoopController::minimumLengthForTempo (double bpm) noexcept
{
    double length = beatLength (bpm);
    if (length > Loop::minimumLength)
    {
        while (length / 2.0 > Loop::minimumLength)
            length /= 2.0;
        length /= 2.0;
    }
    return length * 2.0;
}

juce::String LoopController::getSmartSeekLabel (int index)
{
    static const char* const labels[smartSeekLengthCount] = { "CD", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32" };
    return index >= 0 && index < smartSeekLengthCount ? juce::String (labels[index]) : juce::String();
}

double LoopController::getSmartSeekLength (int index, double bpm) noexcept
{
    static constexpr double beats[smartSeekLengthCount] = { 0.0, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };
    if (index == 0)
        return cdFrameMs;
    if (index < 0 || index >= smartSeekLengthCount)
        return 0.0;
    return beats[index] * beatLength (bpm);
}

bool LoopController::regionsOverlap (Region a, Region b) noexcept
{
    return std::min (a.start + a.length, b.start + b.length) - std::max (a.start, b.start) >= 0.0;
}

} // namespace velqa
