#pragma once

#include "control/Controlled.h"
#include "velqa/engine/main/Recorder.h"

namespace velqa
{

/** The mix recorder under the control system: the controllable of family Recorder, instance 1,
    through which mappings, the keyboard, skins and the tablet remote start and stop recording
    and follow the recorder's state.

    Controls: 1 "Record" (logic, input and output) and 2 "RecordState" (integer output: 2 while
    the recorder waits for a deck to play, else 1 while it records, else 0). Recording starts and
    stops through the audio input/output, which drives the program's recorder.

    The session view creates one and registers it with the control centre; attach and detach
    bracket the time it follows the recorder. A change is published only when a value differs
    from the one published last. Message thread only. Not copyable. */
class RecorderControllable : public control::Controlled,
                             public RecorderListener
{
public:
    static constexpr std::uint8_t recordControl = 1;
    static constexpr std::uint8_t recordStateControl = 2;

    RecorderControllable();
    ~RecorderControllable() override;

    /** Starts and stops following the program's recorder (nothing while there is none). */
    virtual void attach();
    virtual void detach();

    /** The time after a start has been asked (its call ended) during which the recording is
        starting: a change asked for then is ignored. */
    static constexpr double startingMs = 500.0;

    /** On while the recorder does not wait: start recording; otherwise (off, or on while it
        waits, which cancels the armed recording) stop. Nothing while the recording starts. */
    virtual void setRecording (bool shouldRecord);
    virtual bool isRecording() const;
    virtual int getRecordState() const;

    void recorderStateChanged (const RecorderState& state) override;

private:
    void publish (std::uint8_t control, const control::ControlValue& value);

    bool recording = false;
    int state = 0;
    double startAskedMs = -1.0e9;
    Recorder* attachedTo = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RecorderControllable)
};

} // namespace velqa
