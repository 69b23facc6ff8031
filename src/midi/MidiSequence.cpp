#include "midi/MidiSequence.h"

#include "core/OutsideText.h"

#include <cmath>

namespace midi
{

bool readFlagText (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    return trimmed.isNotEmpty() && juce::String ("1tTyY").containsChar (trimmed[0]);
}

MidiSequence::MidiSequence (MidiBufferPin& pin) : output (pin) {}

MidiSequence::~MidiSequence()
{
    stopTimer();
    stopBlinking();
}

void MidiSequence::setModes (bool loopMode, bool mapMode, bool fillingMapMode, bool simpleMapMode) noexcept
{
    loop = loopMode;
    map = mapMode;
    fillingMap = fillingMapMode;
    simpleMap = simpleMapMode;
}

bool MidiSequence::readXml (const juce::XmlElement& element)
{
    clear();

    for (const auto* child : element.getChildWithTagNameIterator ("midi"))
    {
        if (child->hasAttribute ("loop"))
        {
            loop = readFlagText (child->getStringAttribute ("loop"));
            if (loop)
                setModes (true, false, false, false);
        }
        else if (child->hasAttribute ("map"))
        {
            map = readFlagText (child->getStringAttribute ("map"));
            if (map)
                setModes (false, true, false, false);
        }
        else if (child->hasAttribute ("fillingMap"))
        {
            fillingMap = readFlagText (child->getStringAttribute ("fillingMap"));
            if (fillingMap)
                setModes (false, false, true, false);
        }
        else if (child->hasAttribute ("simpleMap"))
        {
            simpleMap = readFlagText (child->getStringAttribute ("simpleMap"));
            if (simpleMap)
                setModes (false, false, false, true);
        }
        else
        {
            MidiEvent event;

            if (! event.readXml (*child))
                return false;

            add (event, core::intFromText (child->getStringAttribute ("duration", "0")));
        }
    }

    return ! ((map || fillingMap) && size() % 2 != 0);
}

bool MidiSequence::add (const MidiEvent& event, int durationMs)
{
    if (loop ? durationMs == 0 : durationMs != 0)
        return false;

    const bool variable = ! event.hasValue();
    steps.push_back ({ event, durationMs, variable });
    valueDriven = valueDriven || map || fillingMap || simpleMap || variable;
    return true;
}

void MidiSequence::clear()
{
    steps.clear();
}

void MidiSequence::setValue (double x)
{
    // A value beyond the numbers (a division by zero upstream, say) counts as 0.
    if (! std::isfinite (x))
        x = 0.0;

    auto b = x;

    if (period != 0)
    {
        b = std::fmod (x, static_cast<double> (period)) / period;
        if (b < 0.0)
            b += 1.0;
    }

    const auto n = size();

    if (map || fillingMap)
    {
        mapIndex = b == 0.0 || n == 0 ? -1 : static_cast<int> (std::floor (juce::jlimit (0.0, 1.0, b) * (half() - 1)));
        return;
    }

    if (simpleMap)
    {
        mapIndex = static_cast<int> (std::floor (juce::jlimit (0.0, 1.0, b) * n));
        return;
    }

    // Bounded so that the conversions below stay defined; the bytes are taken as they come.
    const auto scaled = [b] (double range) { return static_cast<std::int64_t> (std::trunc (juce::jlimit (-1.0e9, 1.0e9, b) * range)); };

    for (auto& step : steps)
    {
        if (! step.variable)
            continue;

        if (step.event.getMessage().isPitchWheel())
        {
            step.event.setValue (static_cast<int> (juce::jlimit<std::int64_t> (0, 1 << 21, scaled (16383.0))));
        }
        else
        {
            const auto low = static_cast<int> (scaled (127.0) & 0xff);
            step.event.setValue (low >= 128 ? 127 : low);
        }
    }
}

void MidiSequence::play (bool flush)
{
    if (map || fillingMap || simpleMap)
    {
        render (mapIndex, flush);
        return;
    }

    stepIndex = 0;
    render (0, flush);
}

void MidiSequence::stop()
{
    stepIndex = 0;
    blinkerSynchronised = false;
    stopTimer();
    stopBlinking();
}

void MidiSequence::send (int step, bool flushing)
{
    const auto& message = steps[static_cast<std::size_t> (step)].event.getMessage();

    if (flushing)
    {
        output.setFlushRequest (true);
        output.addMessage (message);
        output.setFlushRequest (false);
    }
    else
    {
        output.addMessage (message);
    }
}

void MidiSequence::render (int start, bool flush)
{
    const auto n = size();
    const auto p = half();
    const bool single = n == 1;
    int index = start;

    if (n == 0)
    {
        time (-1);
        return;
    }

    if (simpleMap)
    {
        index = std::min (index, n - 1);

        if (index >= 0)
            send (index, flush);
    }
    else if (map || fillingMap)
    {
        index = std::min (index, p - 1);

        if (fillingMap)
        {
            for (int i = 0; i <= index; ++i)
                send (i, flush && (i == p - 1 || single));
            for (int i = index + 1; i < p; ++i)
                send (p + i, flush && (i == p - 1 || single));
        }
        else
        {
            if (index >= 0)
                send (index, single && flush);

            const auto last = index == p - 1 ? p - 2 : p - 1;

            for (int i = 0; i < p; ++i)
                if (i != index)
                    send (p + i, flush && i == last);
        }

        // Map steps have no duration.
        index = -1;
    }
    else
    {
        if (index < 0)
            index = stepIndex;

        if (index >= n)
            return;

        stepIndex = index;

        if (loop)
        {
            send (index, flush && single);
        }
        else
        {
            send (index, flush && (single || index == n - 1));

            for (int i = 1; i < n; ++i)
                if (i != index)
                    send (i, flush && i == n - 1);
        }
    }

    time (index);
}

void MidiSequence::time (int index)
{
    const auto duration = index >= 0 && index < size() ? steps[static_cast<std::size_t> (index)].duration : 0;

    if (duration <= 0)
    {
        stopTimer();
        blinkerSynchronised = false;
        stopBlinking();
        return;
    }

    vice::Blinker* blinker = nullptr;

    if (auto* slow = vice::SlowBlinker::getInstance(); slow != nullptr && duration == slow->getInterval())
        blinker = slow;
    else if (auto* fast = vice::FastBlinker::getInstance(); fast != nullptr && duration == fast->getInterval())
        blinker = fast;

    if (blinker != nullptr)
    {
        stopTimer();

        if (getBlinker() != blinker)
        {
            stopBlinking();
            blinker->addElement (this);
        }

        blinkerSynchronised = true;
        return;
    }

    blinkerSynchronised = false;
    stopBlinking();

    if (! juce::Timer::isTimerRunning())
        startTimer (duration);
}

void MidiSequence::blink (bool on)
{
    const auto n = size();

    if (n == 0)
        return;

    if (n == 2)
    {
        if (stepIndex % 2 != 0)
            ++stepIndex;
        if (! on)
            ++stepIndex;
    }
    else
    {
        ++stepIndex;
    }

    if (loop)
        stepIndex %= n;

    render (stepIndex, false);
}

void MidiSequence::timerCallback()
{
    const auto n = size();
    ++stepIndex;

    if (loop && n > 0)
        stepIndex %= n;

    stopTimer();
    render (stepIndex, false);
}

} // namespace midi
