#pragma once

#include <juce_events/juce_events.h>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** Once armed, copies the Q58 card's input switch positions into the program's input preamp
    and input level settings, the next time the card reports while it is the open device; then
    it disarms. The program arms it on the very first run, after the presets were tried.

    Program-wide: created on first use under a lock of its own, not again after deleteInstance;
    listens to the card from construction to destruction. Message thread only. Not copyable. */
class Q58Manager : public juce::ChangeListener
{
public:
    static Q58Manager* getInstance();
    static void deleteInstance();

    ~Q58Manager() override;

    /** The settings store the switch positions are written to; none: nothing is written. */
    void setSettingsManager (settings::SettingsManager* store) noexcept { settingsStore = store; }

    /** Stores the flag; when armed and the card is connected, applies the switches at once. */
    void arm (bool on);
    bool isArmed() const noexcept { return armed; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The preamp gain (dB) of a switch position: 3 for line, 40 for phono, 0 otherwise. */
    static int preampGainFor (int status) noexcept;

private:
    Q58Manager();

    bool armed = false;
    settings::SettingsManager* settingsStore = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Q58Manager)
};

} // namespace velqa
