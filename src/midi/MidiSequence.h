#pragma once

#include "midi/MidiEvent.h"
#include "vice/Blinker.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace midi
{

/** The messages of one output mapping, device event or display text, sent to a MIDI buffer
    pin. Five modes choose what goes out:
    - plain: every step, in order;
    - loop: one step at a time, each for its duration; a step of 500 ms or 300 ms follows the
      slow or fast blinker, so that LEDs blink in phase with the widgets on screen, other
      durations run on the sequence's own timer;
    - map: the steps are the "on" messages of P positions, then their "off" messages; a value
      lights one position;
    - filling map: the same halves; a value lights the positions up to it;
    - simple map: a value chooses one step.
    A value (setValue) also replaces the data value of every step written without one.

    Message thread only: the blinker and the timer call back from the message loop. */
class MidiSequence : public vice::BlinkingElement,
                     private juce::Timer
{
public:
    /** The pin is not owned and must outlive the sequence. */
    explicit MidiSequence (MidiBufferPin& output);
    ~MidiSequence() override;

    /** Reads the "midi" children of the element after deleting the steps: mode children
        ("loop", "map", "fillingMap", "simpleMap" attributes) switch the mode for the events
        that follow, other children are events with an optional "duration". False when an event
        does not read (the steps before it stay) or when a map holds an odd number of steps. */
    bool readXml (const juce::XmlElement& element);

    /** Appends a copy, unless a loop step has no duration or another step has one. */
    bool add (const MidiEvent& event, int durationMs);
    int size() const noexcept { return static_cast<int> (steps.size()); }
    const MidiEvent& get (int index) const { return steps[static_cast<std::size_t> (index)].event; }
    int getDuration (int index) const { return steps[static_cast<std::size_t> (index)].duration; }
    void clear();

    /** A control value as a real number: chooses the map position, or becomes the data value
        of the steps written without one. With a period N the value is taken modulo N, / N. */
    void setValue (double x);
    void setPeriod (int n) noexcept { period = n; }
    int getPeriod() const noexcept { return period; }
    bool isValueDriven() const noexcept { return valueDriven; }

    /** Renders from the start (plain, loop) or the map position; with flush, the last message
        hands the pin's buffer on at once. */
    void play (bool flush);
    /** Back to the first step, off the blinker and the timer. Sends nothing. */
    void stop();

    bool isLoop() const noexcept { return loop; }
    bool isMap() const noexcept { return map; }
    bool isFillingMap() const noexcept { return fillingMap; }
    bool isSimpleMap() const noexcept { return simpleMap; }
    int getMapIndex() const noexcept { return mapIndex; }
    int getStepIndex() const noexcept { return stepIndex; }
    bool isBlinkerSynchronised() const noexcept { return blinkerSynchronised; }
    bool isTimerRunning() const noexcept { return juce::Timer::isTimerRunning(); }
    int getTimerInterval() const noexcept { return juce::Timer::getTimerInterval(); }

    void blink (bool on) override;
    /** The own timer's step: public so that a test can step through time itself. */
    void timerCallback() override;

private:
    struct Step
    {
        MidiEvent event;
        int duration;
        bool variable;
    };

    int half() const noexcept { return size() / 2; }
    void render (int start, bool flush);
    void send (int step, bool flushing);
    void time (int index);
    void setModes (bool loopMode, bool mapMode, bool fillingMapMode, bool simpleMapMode) noexcept;

    MidiBufferPin& output;
    std::vector<Step> steps;
    bool loop = false;
    int stepIndex = 0;
    bool blinkerSynchronised = false;
    bool map = false, fillingMap = false, simpleMap = false;
    int mapIndex = -1;
    bool valueDriven = false;
    int period = 0;

    JUCE_DECLARE_NON_COPYABLE (MidiSequence)
};

/** A boolean attribute of the mapping files: true when its text, after leading blanks, begins
    with '1', 't', 'T', 'y' or 'Y'. */
bool readFlagText (const juce::String& text);

} // namespace midi
