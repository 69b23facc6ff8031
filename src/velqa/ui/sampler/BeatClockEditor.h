#pragma once

#include "core/PolledAsyncUpdater.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsListener.h"
#include "velqa/core/audio/BeatClock.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/ui/player/TriggerButtonManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** Hears a beat clock editor's changes, in this order of operations. */
class BeatClockEditorListener
{
public:
    virtual ~BeatClockEditorListener() = default;

    virtual void clockStateChanged() = 0;
    virtual void linkStateChanged() = 0;
    virtual void bendChanged() = 0;
    virtual void tempoStepChanged() = 0;
};

/** Shows and edits the tempo of one sampler's own beat clock: a BPM field the user types into
    (registered with the skin as "bpmEditor" + n), tempo steps, momentary bends up and down by
    "Bend Value" percent of the tempo, and the clock's start and stop, whose buttons are the
    skin's ("pitchBendUp" + n, "pitchBendDown" + n, "startClock" + n, "stopClock" + n).

    A bend keeps the clock's base tempo and its end returns to it; a tempo step changes the
    tempo but not the base. The field turns the palette grey while the clock is within 0.01 BPM
    of the master, else the sampler's colour. Not a component itself. Message thread. Not
    copyable. */
class BeatClockEditor : public TriggerButtonListener,
                        public juce::Label::Listener,
                        public juce::MultiTimer,
                        public BeatClockListener,
                        public maquillage::LayoutManagerListener,
                        public settings::SettingsListener,
                        public SamplerSyncListener
{
public:
    enum TimerId
    {
        stepUpTimer = 0,
        stepDownTimer = 1,
        startFlashTimer = 3,
        stopFlashTimer = 4,
        clockWatchTimer = 5
    };

    /** "Bend Value", percent of the tempo, 1 to 50. */
    static constexpr int bendValueKey = static_cast<int> (0xff020019);

    /** samplerIndex 0 or 1; the store gives "Bend Value" (null: 1 %). */
    BeatClockEditor (SamplerAudioProcessor& sampler, int samplerIndex, settings::SettingsManager* store);
    ~BeatClockEditor() override;

    void setListener (BeatClockEditorListener* newListener) noexcept { listener = newListener; }

    /** Within 0 to 999; keepBase leaves the clock's base tempo. */
    void setTempo (double bpm, bool keepBase);
    void bendUp();
    void bendDown();
    void endBend();
    void tempoUp();
    void tempoDown();
    void endTempoStep();
    int getBendDirection() const noexcept { return bendDirection; }
    int getStepDirection() const;
    void startClock();
    void stopClock();
    void flashStartButton();
    void flashStopButton();

    juce::Label& getLabel() noexcept { return label; }
    juce::Colour getSamplerColour() const;
    SamplerBeatClock& getClock() noexcept { return sampler.getClock(); }
    int getSamplerIndex() const noexcept { return index; }

    void triggerPressed (juce::Button* button) override;
    void triggerReleased (juce::Button* button) override;
    void labelTextChanged (juce::Label* changed) override;
    void tempoChanged (BeatClock* clock, int ownerId) override;
    void positionChanged (BeatClock*, int, double, double) override {}
    void layoutLoaded() override;
    void layoutAboutToLoad() override;
    void settingChanged (settings::SettingsManager* store, int key) override;
    void samplerSyncChanged (SamplerAudioProcessor*, bool, int) override;
    void timerCallback (int timerId) override;

private:
    void show (double bpm);
    void compareWithMaster();
    juce::Button* findButton (const juce::String& id) const;

    SamplerAudioProcessor& sampler;
    const int index;
    settings::SettingsManager* store;
    MasterClock* master = nullptr;
    juce::Label label { "bpmDisplay", "Bpm" };
    TriggerButtonManager triggers;
    juce::Button* bendUpButton = nullptr;
    juce::Button* bendDownButton = nullptr;
    juce::Button* startButton = nullptr;
    juce::Button* stopButton = nullptr;
    double baseTempo = 0.0;
    int bendDirection = 0;
    double bendAmount = 0.01;
    bool clockWasRunning = false;
    BeatClockEditorListener* listener = nullptr;

    /** Watches the clock's state about every 50 ms, at the first tick of the shared poll after
        that time (the poll runs every 10 ms, or on the program's frames): the clock starts and
        stops on the audio thread, and a timer of its own would wake the message thread at
        moments of its own. */
    struct ClockWatch final : core::PolledAsyncUpdater
    {
        explicit ClockWatch (BeatClockEditor& e) : PolledAsyncUpdater (Calls::atEveryPoll), editor (e) {}
        void handleAsyncUpdate() override
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now - lastWatch >= 45)
            {
                lastWatch = now;
                editor.timerCallback (clockWatchTimer);
            }
        }
        BeatClockEditor& editor;
        juce::uint32 lastWatch = 0;
    };

    ClockWatch clockWatch { *this };

    JUCE_DECLARE_NON_COPYABLE (BeatClockEditor)
};

} // namespace velqa
