#pragma once

#include "settings/PropertyValue.h"
#include "vmod/Autofader.h"
#include "vmod/Mixer.h"
#include "vmod/AutoPlayController.h"
#include "vmod/Player.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The session's automatic crossfader: moves the desk mixer's crossfader to one end in a straight
    line, at a speed that a full travel from end to end would take the fade time, so that a fade
    begun half-way takes half that time. The DJ's own move of the crossfader during a sweep ends
    it, leaving the crossfader where the DJ put it. The mixer comes through its port (the desk's
    mixer at construction); without one nothing moves.

    With a settings store it publishes "Auto Cross Fade Time" as the Tracker family's control 54
    (instance 1) at construction and at every change.

    Message thread only. Not copyable. */
class AutoCrossFader : private pipes::ConnectionPortBaseListener,
                       private vmod::MixerListener,
                       private settings::PropertyValueListener
{
public:
    enum Direction
    {
        towardsLeft = 0,
        towardsRight = 1
    };

    static constexpr int fadeTimeSetting = static_cast<int> (0xff02000e);
    static constexpr std::uint8_t fadeTimeControl = 54;

    /** The store, when given, must outlive the fader. */
    explicit AutoCrossFader (settings::SettingsManager* store = nullptr);
    ~AutoCrossFader() override;

    /** The program-wide auto crossfader, made on first use over the store (a call after
        deleteInstance makes a new one). */
    static AutoCrossFader* getInstance (settings::SettingsManager* store);
    static AutoCrossFader* getInstanceWithoutCreating();
    /** Deletes the program-wide auto crossfader when it exists. */
    static void deleteInstance();

    /** Starts from the crossfader's position towards 1 (rightwards) or 0: the sweep lasts
        fadeTimeMs times the distance still to go, in whole milliseconds. A sweep running is
        replaced from where the crossfader stands. */
    void start (bool rightwards, double fadeTimeMs);
    void stop();
    bool isMoving() const noexcept { return fader.isMoving(); }
    /** True from a start until the sweep arrives or the DJ moves the crossfader. */
    bool isRunning() const noexcept { return running; }
    double getFadeTimeMs() const noexcept { return fadeTime; }

    /** What the last start asked for; -1 before any. */
    int getLastDirection() const noexcept { return lastDirection; }
    int getLastFullTravelMs() const noexcept { return (int) fadeTime; }

    /** The straight-line movement itself (tests tick it without waiting). */
    vmod::Autofader& getAutofader() noexcept { return fader; }

    /** The mixer whose crossfader moves. */
    vmod::MixerPort mixer;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void mixerChanged (vmod::Mixer* changed) override;
    void propertyValueChanged (settings::PropertyValue* value) override;
    void listenToMixer();

    settings::SettingsManager* store;
    vmod::Autofader fader;
    core::Ref<vmod::Mixer> listenedMixer;
    double fadeTime = 7000.0;
    int lastDirection = -1;
    bool running = false;
    bool connected = false;
    bool applying = false;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (AutoCrossFader)
};

} // namespace velqa
