#include "velqa/engine/player/ui/RecorderControllable.h"

#include "control/Control.h"
#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "velqa/core/audio/AudioIO.h"

namespace velqa
{

RecorderControllable::RecorderControllable()
{
    setOwnerInfo (control::ControlAddress::recorder, 1, "Recorder");

    using Description = control::ControlDescription;
    addControl (new control::LogicMethodValueControl<RecorderControllable> (*this, &RecorderControllable::setRecording,
                                                                             &RecorderControllable::isRecording),
                recordControl, "Record", "Record", Description::input | Description::output, false);
    addControl (new control::IntegerMethodOutputControl<RecorderControllable> (*this, &RecorderControllable::getRecordState),
                recordStateControl, "RecordState", "Record State", Description::output, false);

    recording = isRecording();
    state = getRecordState();
}

RecorderControllable::~RecorderControllable()
{
    // A controllable left attached must not hear a recorder that outlives it.
    if (attachedTo != nullptr && attachedTo == Recorder::getInstance())
        attachedTo->removeListener (this);
}

void RecorderControllable::attach()
{
    if (auto* recorder = Recorder::getInstance(); recorder != nullptr && recorder != attachedTo)
    {
        detach();
        attachedTo = recorder;
        recorder->addListener (this);
    }
}

void RecorderControllable::detach()
{
    if (attachedTo != nullptr && attachedTo == Recorder::getInstance())
        attachedTo->removeListener (this);

    attachedTo = nullptr;
}

void RecorderControllable::setRecording (bool shouldRecord)
{
    auto* io = AudioIO::getInstance();

    if (io == nullptr)
        return;

    // A second press while the recording starts (a double click, or two presses a busy message
    // thread delivers together) is ignored: it must neither stop the new recording nor begin one.
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (now - startAskedMs < startingMs)
        return;

    const auto* recorder = Recorder::getInstance();
    const bool waiting = recorder != nullptr && recorder->isArmed();

    if (shouldRecord && ! waiting)
    {
        const bool idle = recorder == nullptr || ! recorder->isRecording();
        io->startRecording();

        // Counted from the start's end: a press that came while a slow start held the thread is
        // delivered right after it.
        if (idle)
            startAskedMs = juce::Time::getMillisecondCounterHiRes();
    }
    else
    {
        io->stopRecording();
    }
}

bool RecorderControllable::isRecording() const
{
    const auto* recorder = Recorder::getInstance();
    return recorder != nullptr && recorder->isRecording();
}

int RecorderControllable::getRecordState() const
{
    const auto* recorder = Recorder::getInstance();

    if (recorder == nullptr)
        return 0;

    if (recorder->isArmed())
        return 2;

    return recorder->isRecording() ? 1 : 0;
}

void RecorderControllable::recorderStateChanged (const RecorderState&)
{
    if (const bool now = isRecording(); now != recording)
    {
        recording = now;
        publish (recordControl, control::ControlValue::makeLogic (now));
    }

    if (const int now = getRecordState(); now != state)
    {
        state = now;
        publish (recordStateControl, control::ControlValue::makeInteger (now));
    }
}

void RecorderControllable::publish (std::uint8_t controlByte, const control::ControlValue& value)
{
    if (auto* centre = control::ControlCenter::getInstance())
    {
        std::uint8_t family = 0, instance = 0;
        juce::String name;
        getOwnerInfo (family, instance, name);
        centre->publishState (control::ControlState (control::ControlAddress (family, instance, 0, controlByte), value));
    }
}

} // namespace velqa
