#pragma once

#include "babylon/LocalisedLabel.h"
#include "settings/PropertyComponents.h"
#include "settings/PropertyValue.h"
#include "velqa/ui/settings/AudioRouting.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class InputChannelPairsDropDownsManager;
class SessionRoutingAudioProcessor;
class VelqaAudioDeviceManager;
class VelqaAudioDeviceSelectorComponent;
class VelqaButton;

/** The device list: pressing it first rescans every device type and refreshes the page, so the
    list shows the devices present at that moment. */
class DeviceListComboBox : public juce::ComboBox
{
public:
    explicit DeviceListComboBox (VelqaAudioDeviceSelectorComponent& owner);
    void mouseDown (const juce::MouseEvent& event) override;

private:
    VelqaAudioDeviceSelectorComponent& selector;
};

/** The buffer-size slider "bufferSizeSlider": over the open device's buffer sizes from 32 to
    2048 samples (multiples of 8), snapping down to an offered size while dragged; it writes its
    text into the label it is given, also on a language change. */
class BufferSizeSlider : public juce::Slider,
                         public babylon::LocalisationListener
{
public:
    BufferSizeSlider();
    ~BufferSizeSlider() override;

    /** Takes the device's sizes (none: 32 and 2048) and moves to its current size, limited to
        32 ... 2048 when that is not offered, with an asynchronous notification, so that a
        limited size is then applied. */
    void setDevice (juce::AudioIODevice* device);
    juce::AudioIODevice* getDevice() const noexcept { return device; }
    const juce::Array<int>& getSizes() const noexcept { return sizes; }
    /** Whether the slider offers one size only (it is then disabled). */
    bool isSingleValue() const noexcept { return sizes.size() < 2; }

    /** "Buffer size : 512 samples (11.6 ms)"; "Buffer size : N/A" without a device. */
    juce::String getTextForSize (int samples) const;

    void setLabel (juce::Label* label) noexcept { sizeLabel = label; }

    double snapValue (double attemptedValue, DragMode dragMode) override;
    void languageChanged (babylon::Localisation*) override;

private:
    juce::AudioIODevice* device = nullptr;
    juce::Array<int> sizes;
    juce::Label* sizeLabel = nullptr;
};

/** The device part of the "Audio" page: the device list, the sample-rate buttons, the buffer
    size, the auto-select row, and the card's pairs for the program's four stereo outputs and
    three stereo inputs with each input's preamp and level. Every change is applied through the
    device manager as the user's choice; a device that does not open is reported in a warning
    titled "Error while opening "<device>"". The input pairs are the input-pair manager's, which
    keeps them in step with the other pages. Message thread only. Not copyable. */
class VelqaAudioDeviceSelectorComponent : public juce::Component,
                                          public juce::ComboBox::Listener,
                                          public juce::Button::Listener,
                                          public juce::Slider::Listener,
                                          public juce::ChangeListener,
                                          public babylon::LocalisationListener
{
public:
    /** inputPairs: the program's input-pair manager when null (none: no input controls);
        routing: the session's output routing when null. */
    VelqaAudioDeviceSelectorComponent (VelqaAudioDeviceManager& devices, settings::SettingsManager& store, int minimumInputs,
                                       int maximumInputs, int minimumOutputs, int maximumOutputs,
                                       InputChannelPairsDropDownsManager* inputPairs = nullptr,
                                       SessionRoutingAudioProcessor* routing = nullptr);
    ~VelqaAudioDeviceSelectorComponent() override;

    static constexpr int noDeviceItem = -1;
    static constexpr int numOutputPairs = 4;
    static constexpr int numInputPairs = 3;

    /** Refreshes everything from the open device (also before the device list opens). */
    void updateAllControls();

    VelqaAudioDeviceManager& getDeviceManager() noexcept { return devices; }
    DeviceListComboBox& getDeviceList() noexcept { return deviceList; }
    juce::Button& getRateButton (int index) noexcept;
    int getNumRateButtons() const noexcept { return rateButtons.size(); }
    BufferSizeSlider& getBufferSizeSlider() noexcept { return bufferSlider; }
    juce::Label& getBufferSizeLabel() noexcept { return bufferSizeLabel; }
    juce::Label& getAutoSelectLabel() noexcept { return autoSelectLabel; }
    juce::Component* getAutoSelectEditor() const noexcept { return autoSelectEditor.get(); }
    juce::TextButton* getControlPanelButton() const noexcept { return controlPanelButton.get(); }
    /** Null while no device is open. */
    juce::ComboBox* getOutputDropDown (int index) const noexcept { return outputs[(size_t) index].box.get(); }
    juce::ComboBox* getInputDropDown (int input) const noexcept { return inputs[(size_t) input].box.get(); }
    juce::Component* getPreampEditor (int input) const noexcept { return inputs[(size_t) input].preamp.get(); }
    juce::Component* getLevelEditor (int input) const noexcept { return inputs[(size_t) input].level.get(); }
    int getPreviousOutputSelection (int index) const noexcept { return outputs[(size_t) index].previous; }

    /** Lays the auto-select row out at the height (the label wraps on a narrow page, never
        leaving ":" alone on its second line). */
    void layoutAutoSelectRow (int y);

    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void languageChanged (babylon::Localisation*) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    struct OutputPair
    {
        std::unique_ptr<juce::ComboBox> box;
        std::unique_ptr<settings::SettingsLabel> label;
        int previous = 0;
    };

    struct InputPair
    {
        std::unique_ptr<juce::ComboBox> box;
        std::unique_ptr<settings::SettingsLabel> label;
        std::unique_ptr<juce::Component> preamp, level;
    };

    void updateDeviceList();
    void deviceChosen();
    void outputPairChosen (int index);
    void rebuildOutputs (juce::AudioIODevice& device);
    void rebuildInputs();
    void deleteInputs();
    void deleteOutputs();
    void tellRoutingOfFourthOutput();
    void showInputEditors();
    void updateTexts();
    void showOpenError (const juce::String& deviceName, const juce::String& error);
    int numOutputPairNames() const;

    VelqaAudioDeviceManager& devices;
    settings::SettingsManager& store;
    int maximumInputs, maximumOutputs;
    InputChannelPairsDropDownsManager* inputPairs;
    SessionRoutingAudioProcessor* routing;

    DeviceListComboBox deviceList { *this };
    juce::Label deviceLabel { "l1", {} };
    juce::OwnedArray<VelqaButton> rateButtons;
    BufferSizeSlider bufferSlider;
    settings::SettingsLabel bufferSizeLabel { "bufferSizeLabel", {} };
    std::unique_ptr<juce::Component> autoSelectEditor;
    settings::SettingsLabel autoSelectLabel { "autoSelectLabel", {} };
    std::unique_ptr<juce::TextButton> controlPanelButton;
    std::array<OutputPair, numOutputPairs> outputs;
    std::array<InputPair, numInputPairs> inputs;

    JUCE_DECLARE_NON_COPYABLE (VelqaAudioDeviceSelectorComponent)
};

/** The limiter row: "Enable limiter:" and the toggle "enableLimiter", bound to
    "limiterEnabled" both ways. */
class LimiterComponent : public juce::Component,
                         public juce::Button::Listener,
                         public settings::PropertyValueListener
{
public:
    explicit LimiterComponent (settings::SettingsManager& store);
    ~LimiterComponent() override;

    juce::ToggleButton& getToggle() noexcept { return toggle; }

    void buttonClicked (juce::Button*) override;
    void propertyValueChanged (settings::PropertyValue*) override;
    void resized() override;

private:
    settings::SettingsManager& store;
    settings::PropertyValue& value;
    babylon::LocalisedLabel label { "Enable limiter:" };
    juce::ToggleButton toggle { "enableLimiter" };
};

/** The "Audio" page: the device selector, the limiter row and the routing drawing. */
class AudioSettingsEditor : public juce::Component
{
public:
    AudioSettingsEditor (VelqaAudioDeviceManager& devices, settings::SettingsManager& store, int numInputChannels,
                         int numOutputChannels, InputChannelPairsDropDownsManager* inputPairs = nullptr,
                         SessionRoutingAudioProcessor* routing = nullptr);

    VelqaAudioDeviceSelectorComponent& getSelector() noexcept { return selector; }
    LimiterComponent& getLimiter() noexcept { return limiter; }
    AudioRoutingComponent& getRouting() noexcept { return routingComponent; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    VelqaAudioDeviceSelectorComponent selector;
    LimiterComponent limiter;
    AudioRoutingComponent routingComponent;
};

} // namespace velqa
