#pragma once

#include "babylon/Localisation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class VelqaAudioDeviceManager;

/** Stereo pair names of a list of channel names: name[i] + "/" + name[i + 1] for i = 0, 2, 4 ...;
    a missing second name is empty (3 names give 2 pairs, the second ending in "/"). */
juce::StringArray makeChannelPairNames (const juce::StringArray& channelNames);

/** The program's three stereo inputs (left "Input 1", right "Input 2", aux "Aux Input") over the
    sound card's input pairs: one object for the whole program. It keeps every combo box that
    chooses an input's pair in step (a page registers its boxes and keeps owning them), keeps the
    three inputs on different pairs, opens exactly the chosen input channels, remembers the
    choice in "inputRoutingMode" as an order of the inputs over the pairs, lowest pair first, and
    restores it when the device or its channels change.

    Item numbers in every registered box: the pair names 1 to n, a separator, and "-- None --"
    as noneItem. A choice of "None", of the half pair of an odd channel count or of a pair the
    device does not have leaves the input without channels.

    Message thread only. Change messages of the device manager arrive asynchronously; its own
    change message goes out after every apply while a device plays. Not copyable. */
class InputChannelPairsDropDownsManager : public juce::ComboBox::Listener,
                                          public juce::ChangeListener,
                                          public juce::ChangeBroadcaster,
                                          public babylon::LocalisationListener,
                                          public juce::AsyncUpdater
{
public:
    enum Input
    {
        leftInput = 0,
        rightInput = 1,
        auxInput = 2
    };

    static constexpr int numInputs = 3;
    static constexpr int noneItem = 79;

    /** Listens to the device manager and reads its device; the first restore follows
        asynchronously when the device has input channels. */
    InputChannelPairsDropDownsManager (VelqaAudioDeviceManager& devices, settings::SettingsManager& store,
                                       int minimumInputs, int maximumInputs);
    ~InputChannelPairsDropDownsManager() override;

    /** The program's one manager; null before it is created and after deleteInstance. */
    static InputChannelPairsDropDownsManager* getInstance() noexcept;
    static void deleteInstance();

    /** Registers the box for the input (0 to 2), fills it and shows the input's pair. */
    void addDropDown (juce::ComboBox& box, int input);
    /** Takes the box out (its owner calls this before deleting it). */
    void removeDropDown (juce::ComboBox& box);

    /** Whether the input has one of the device's pairs. */
    bool isInputAssigned (int input) const;
    /** The pair chosen for the input, 1-based; 0 none, -1 before the first restore. */
    int getSelection (int input) const;
    const juce::StringArray& getPairNames() const noexcept { return pairNames; }
    /** The input channels last applied. */
    const juce::BigInteger& getAppliedChannels() const noexcept { return appliedChannels; }

    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void languageChanged (babylon::Localisation*) override;
    void handleAsyncUpdate() override;

private:
    void fillDropDown (juce::ComboBox& box);
    void rebuild();
    void restore (bool withApply);
    void applySelection();
    void showSelection (int input);
    int numWholePairs() const;
    juce::AudioIODevice* openDevice() const;

    VelqaAudioDeviceManager& devices;
    settings::SettingsManager& store;
    int minimumInputs, maximumInputs;
    std::array<std::vector<juce::ComboBox*>, numInputs> dropDowns;
    std::array<int, numInputs> sel { -1, -1, -1 };
    juce::StringArray pairNames;
    juce::BigInteger appliedChannels;
    juce::String lastDeviceName;
    bool initialised = false;
    bool restored = false;

    JUCE_DECLARE_NON_COPYABLE (InputChannelPairsDropDownsManager)
};

/** Creates the program's one manager (replacing one made before). */
InputChannelPairsDropDownsManager* createInputChannelPairsDropDownsManager (VelqaAudioDeviceManager& devices,
                                                                             settings::SettingsManager& store,
                                                                             int minimumInputs, int maximumInputs);

} // namespace velqa
