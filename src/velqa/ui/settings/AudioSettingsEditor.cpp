#include "velqa/ui/settings/AudioSettingsEditor.h"

#include "settings/PropertyEditor.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/engine/main/OutputOrder.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/InputChannelPairs.h"
#include "velqa/ui/widgets/VelqaButton.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;

const char* const rateTexts[] { "44100Hz", "48000Hz", "88200Hz", "96000Hz" };
constexpr int rateRadioGroup = 19;
constexpr int smallestBufferSize = 32, largestBufferSize = 2048;

struct InputRow
{
    const char* boxName;
    const char* labelName;
    const char* text;
    int preampKey, levelKey;
};

const InputRow inputRows[VelqaAudioDeviceSelectorComponent::numInputPairs] {
    { "leftInputChannelPairsDropDown", "leftInputLabel", "Input 1", Key::inputPreampLeft, Key::inputLevelLeft },
    { "rightInputChannelPairsDropDown", "rightInputLabel", "Input 2", Key::inputPreampRight, Key::inputLevelRight },
    { "auxInputChannelPairsDropDown", "auxInputLabel", "Aux Input", Key::inputPreampAux, Key::inputLevelAux },
};

juce::String rateText (double rate) { return juce::String::formatted ("%.9g", rate); }

/** The number in a rate button's text, the part before "Hz". */
juce::String rateOfButton (const juce::String& text) { return text.upToFirstOccurrenceOf ("Hz", false, true); }

juce::String noneItemText() { return "-- " + TRANS ("None") + " --"; }
juce::String noDeviceItemText() { return "<< " + TRANS ("No audio device") + " >>"; }
juce::String outputLabelText (int index) { return TRANS ("Output") + " " + juce::String (index + 1) + TRANS (":"); }
} // namespace

//==============================================================================
DeviceListComboBox::DeviceListComboBox (VelqaAudioDeviceSelectorComponent& owner) : juce::ComboBox ("device"), selector (owner) {}

void DeviceListComboBox::mouseDown (const juce::MouseEvent& event)
{
    selector.getDeviceManager().rescanDeviceTypes();
    selector.updateAllControls();
    juce::ComboBox::mouseDown (event);
}

//==============================================================================
BufferSizeSlider::BufferSizeSlider() : juce::Slider ("bufferSizeSlider")
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setDevice (nullptr);
}

BufferSizeSlider::~BufferSizeSlider() = default;

void BufferSizeSlider::setDevice (juce::AudioIODevice* newDevice)
{
    device = newDevice;
    sizes.clear();
    int current = 0;

    if (device != nullptr)
    {
        current = device->getCurrentBufferSizeSamples();

        for (const int size : device->getAvailableBufferSizes())
            if (size >= smallestBufferSize && size <= largestBufferSize && size % 8 == 0)
                sizes.add (size);

        if (sizes.isEmpty())
            sizes.add (current);
    }
    else
    {
        sizes = { smallestBufferSize, largestBufferSize };
    }

    // A JUCE range needs two ends: a single size gets a range one step wide, with the slider disabled.
    setRange (sizes.getFirst(), juce::jmax (sizes.getLast(), sizes.getFirst() + 2), 2);

    if (! sizes.contains (current))
        current = juce::jlimit (smallestBufferSize, largestBufferSize, current);

    setValue (current, juce::sendNotificationAsync);
}

juce::String BufferSizeSlider::getTextForSize (int samples) const
{
    if (device == nullptr)
        return TRANS ("Buffer size") + " : " + TRANS ("N/A");

    const double rate = device->getCurrentSampleRate();
    const double ms = rate > 0.0 ? samples * 1000.0 / rate : 0.0;
    const auto tenths = (long long) std::round (ms * 10.0);
    return TRANS ("Buffer size") + " : " + juce::String (samples) + " " + TRANS ("samples") + " (" + juce::String (tenths / 10)
         + "." + juce::String (tenths % 10) + " ms)";
}

double BufferSizeSlider::snapValue (double attempted, DragMode)
{
    double snapped = 0.0;

    if (sizes.size() >= 2)
    {
        snapped = sizes.getFirst();
        for (const int size : sizes)
            if (attempted >= size)
                snapped = size;
    }

    if (sizeLabel != nullptr)
        sizeLabel->setText (getTextForSize ((int) snapped), juce::dontSendNotification);

    return snapped;
}

void BufferSizeSlider::languageChanged (babylon::Localisation*)
{
    if (sizeLabel != nullptr)
        sizeLabel->setText (getTextForSize ((int) getValue()), juce::dontSendNotification);
}

//==============================================================================
VelqaAudioDeviceSelectorComponent::VelqaAudioDeviceSelectorComponent (VelqaAudioDeviceManager& deviceManager,
                                                                      settings::SettingsManager& settingsStore, int,
                                                                      int maxInputs, int, int maxOutputs,
                                                                      InputChannelPairsDropDownsManager* pairs,
                                                                      SessionRoutingAudioProcessor* routingProcessor)
    : devices (deviceManager), store (settingsStore), maximumInputs (maxInputs), maximumOutputs (maxOutputs),
      inputPairs (pairs != nullptr ? pairs : InputChannelPairsDropDownsManager::getInstance()),
      routing (routingProcessor != nullptr ? routingProcessor : getSessionRoutingAudioProcessor())
{
    deviceList.setJustificationType (juce::Justification::centred);
    deviceList.addListener (this);
    addAndMakeVisible (deviceList);

    deviceLabel.setJustificationType (juce::Justification::centred);
    deviceLabel.attachToComponent (&deviceList, false);

    for (const char* text : rateTexts)
    {
        auto* button = rateButtons.add (new VelqaButton (text, 2));
        button->setClickingTogglesState (true);
        button->setRadioGroupId (rateRadioGroup);
        button->juce::Button::addListener (this);
        addAndMakeVisible (button);
    }

    bufferSlider.addListener (this);
    addAndMakeVisible (bufferSlider);
    bufferSizeLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (bufferSizeLabel);

    autoSelectEditor = settings::BoolPropertyEditor().createComponent (store.getProperty (Key::autoSelect));
    addAndMakeVisible (*autoSelectEditor);
    addAndMakeVisible (autoSelectLabel);

    bufferSlider.setLabel (&bufferSizeLabel);
    bufferSizeLabel.setText (bufferSlider.getTextForSize ((int) bufferSlider.getValue()), juce::dontSendNotification);

    if (inputPairs != nullptr)
        inputPairs->addChangeListener (this);

    // JUCE tells a broadcaster's listeners the last added first: added after the input-pair
    // manager, this page rebuilds its input boxes on a device change before the manager fills
    // them with the new device's pairs.
    if (inputPairs != nullptr)
    {
        devices.removeChangeListener (inputPairs);
        devices.addChangeListener (inputPairs);
    }
    devices.addChangeListener (this);

    updateAllControls();
    updateTexts();
}

VelqaAudioDeviceSelectorComponent::~VelqaAudioDeviceSelectorComponent()
{
    for (auto* button : rateButtons)
        button->juce::Button::removeListener (this);

    bufferSlider.removeListener (this);
    deviceList.removeListener (this);
    devices.removeChangeListener (this);

    if (inputPairs != nullptr)
        inputPairs->removeChangeListener (this);

    bufferSlider.setLabel (nullptr);
    deleteInputs();
    deleteOutputs();
}

juce::Button& VelqaAudioDeviceSelectorComponent::getRateButton (int index) noexcept { return *rateButtons[index]; }

//==============================================================================
void VelqaAudioDeviceSelectorComponent::updateDeviceList()
{
    deviceList.clear (juce::dontSendNotification);

    VelqaAudioDeviceManager::DeviceLists lists;
    devices.getDeviceTypesAndNames (lists);
    int number = 1;

    for (const auto& [typeName, names] : lists)
    {
        deviceList.addSectionHeading (typeName + TRANS (":"));
        for (const auto& name : names)
            deviceList.addItem (name, number++);
        deviceList.addSeparator();
    }

    deviceList.addItem (noDeviceItemText(), noDeviceItem);

    auto* device = devices.getCurrentAudioDevice();
    deviceList.setSelectedId (device != nullptr ? devices.getDeviceItemNumber (device->getTypeName(), device->getName()) : noDeviceItem,
                              juce::dontSendNotification);
}

void VelqaAudioDeviceSelectorComponent::updateAllControls()
{
    if (controlPanelButton != nullptr)
    {
        controlPanelButton->removeListener (this);
        controlPanelButton.reset();
    }

    updateDeviceList();

    if (auto* device = devices.getCurrentAudioDevice())
    {
        const auto current = rateText (device->getCurrentSampleRate());
        juce::StringArray offered;
        for (const double rate : device->getAvailableSampleRates())
            offered.add (rateText (rate));

        for (auto* button : rateButtons)
        {
            const auto text = button->getButtonText();

            if (rateOfButton (text) == current)
            {
                button->setEnabled (true);
                button->setToggleState (true, juce::dontSendNotification);
                continue;
            }

            button->setEnabled (std::any_of (offered.begin(), offered.end(), [&] (const juce::String& rate) { return text.startsWith (rate); }));
        }

        bufferSlider.setDevice (device);
        bufferSlider.setEnabled (! bufferSlider.isSingleValue());
        bufferSizeLabel.setText (bufferSlider.getTextForSize ((int) bufferSlider.getValue()), juce::dontSendNotification);

        if (device->hasControlPanel() && devices.getPresets().allowsControlPanel (*device))
        {
            controlPanelButton = std::make_unique<juce::TextButton>();
            addAndMakeVisible (*controlPanelButton);
            controlPanelButton->addListener (this);
        }

        if (maximumOutputs > 0)
            rebuildOutputs (*device);

        tellRoutingOfFourthOutput();

        if (maximumInputs > 0)
            rebuildInputs();
    }
    else
    {
        bufferSlider.setDevice (nullptr);
        bufferSlider.setEnabled (false);
        bufferSizeLabel.setText (bufferSlider.getTextForSize ((int) bufferSlider.getValue()), juce::dontSendNotification);

        for (auto* button : rateButtons)
        {
            button->setEnabled (false);
            button->setToggleState (false, juce::dontSendNotification);
        }

        deviceList.setSelectedId (noDeviceItem, juce::dontSendNotification);
        deleteInputs();
        deleteOutputs();
    }

    updateTexts();
    resized();
}

int VelqaAudioDeviceSelectorComponent::numOutputPairNames() const
{
    auto* device = devices.getCurrentAudioDevice();
    return device != nullptr ? makeChannelPairNames (device->getOutputChannelNames()).size() : 0;
}

void VelqaAudioDeviceSelectorComponent::deleteOutputs()
{
    for (auto& output : outputs)
    {
        if (output.box != nullptr)
            output.box->removeListener (this);
        output.label.reset();
        output.box.reset();
    }
}

void VelqaAudioDeviceSelectorComponent::rebuildOutputs (juce::AudioIODevice& device)
{
    deleteOutputs();

    const auto names = makeChannelPairNames (device.getOutputChannelNames());
    const int none = names.size() + 1;

    for (int i = 0; i < numOutputPairs; ++i)
    {
        auto& output = outputs[(size_t) i];
        output.box = std::make_unique<juce::ComboBox> ("outputChannelPairsDropDown" + juce::String (i + 1));
        output.label = std::make_unique<settings::SettingsLabel> ("output" + juce::String (i + 1), outputLabelText (i));
        addAndMakeVisible (*output.box);
        output.label->attachToComponent (output.box.get(), false);
        output.box->addListener (this);

        for (int p = 0; p < names.size(); ++p)
            output.box->addItem (names[p], p + 1);
        output.box->addSeparator();
        output.box->addItem (noneItemText(), none);
        output.previous = none;
        output.box->setSelectedId (none, juce::dontSendNotification);
    }

    const auto& row = getOutputOrderRow (store.getProperty (Key::outputChannelOrder).getInt());
    const auto active = devices.getAudioDeviceSetup().outputChannels;
    int counted = 0;

    // Every active channel is walked, the highest too: channel 0 alone is the first pair.
    for (int j = 0; j <= active.getHighestBit() && counted < numOutputPairs; j += 2)
    {
        if (! active[j] && ! active[j + 1])
            continue;

        const int pair = j / 2 + 1;

        if (pair > names.size())
            break;

        const int output = row[(size_t) counted++] - 1;

        if (output < 0 || output >= numOutputPairs)
            continue;

        // With one channel of the pair open the notification opens both.
        outputs[(size_t) output].previous = pair;
        outputs[(size_t) output].box->setSelectedId (pair, active[j] && active[j + 1] ? juce::dontSendNotification
                                                                                      : juce::sendNotification);
    }
}

void VelqaAudioDeviceSelectorComponent::tellRoutingOfFourthOutput()
{
    if (routing == nullptr)
        return;

    const auto* fourth = outputs[numOutputPairs - 1].box.get();
    const bool assigned = fourth != nullptr && fourth->getSelectedId() != numOutputPairNames() + 1;
    routing->setFourthOutputState (assigned, store.getProperty (Key::routingMode).getInt() == externalMixerPreset);
}

void VelqaAudioDeviceSelectorComponent::deleteInputs()
{
    for (auto& input : inputs)
    {
        if (input.box != nullptr && inputPairs != nullptr)
            inputPairs->removeDropDown (*input.box);
        input.label.reset();
        input.preamp.reset();
        input.level.reset();
        input.box.reset();
    }
}

void VelqaAudioDeviceSelectorComponent::rebuildInputs()
{
    deleteInputs();

    if (inputPairs == nullptr)
        return;

    for (int k = 0; k < numInputPairs; ++k)
    {
        auto& input = inputs[(size_t) k];
        input.box = std::make_unique<juce::ComboBox> (inputRows[k].boxName);
        addAndMakeVisible (*input.box);
        inputPairs->addDropDown (*input.box, k);
    }

    for (int k = 0; k < numInputPairs; ++k)
    {
        auto& input = inputs[(size_t) k];
        input.label = std::make_unique<settings::SettingsLabel> (inputRows[k].labelName, TRANS (inputRows[k].text) + TRANS (":"));
        input.label->attachToComponent (input.box.get(), false);
    }

    for (int k = 0; k < numInputPairs; ++k)
    {
        settings::IntPropertyEditor preamp (-40, 60, 0, 1.0);
        auto& input = inputs[(size_t) k];
        input.preamp = preamp.createComponent (store.getProperty (inputRows[k].preampKey));

        if (auto* slider = dynamic_cast<juce::Slider*> (input.preamp.get()))
        {
            slider->setTextValueSuffix ("dB");
            slider->setTextBoxIsEditable (false);
        }

        input.preamp->setLookAndFeel (&getLookAndFeel());
        addChildComponent (*input.preamp);
    }

    for (int k = 0; k < numInputPairs; ++k)
    {
        settings::ListPropertyEditor level ({ TRANS ("Line"), TRANS ("Phono") });
        auto& input = inputs[(size_t) k];
        input.level = level.createComponent (store.getProperty (inputRows[k].levelKey));
        addChildComponent (*input.level);
    }

    showInputEditors();
}

void VelqaAudioDeviceSelectorComponent::showInputEditors()
{
    for (int k = 0; k < numInputPairs; ++k)
    {
        auto& input = inputs[(size_t) k];
        if (input.box == nullptr)
            continue;

        const bool assigned = inputPairs != nullptr && inputPairs->isInputAssigned (k);
        input.preamp->setVisible (assigned);
        input.level->setVisible (assigned);
    }
}

//==============================================================================
void VelqaAudioDeviceSelectorComponent::showOpenError (const juce::String& deviceName, const juce::String& error)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                            TRANS ("Error while opening") + " \"" + deviceName + "\"", error);
}

void VelqaAudioDeviceSelectorComponent::deviceChosen()
{
    VelqaAudioDeviceManager::Setup setup (devices.getAudioDeviceSetup());
    store.setProperty (Key::outputChannelOrder, settings::PropertyValue (0));
    const int chosen = deviceList.getSelectedId();

    if (chosen < 0)
    {
        // Closing cannot fail in a way the user could act on.
        devices.setAudioDeviceSetup (VelqaAudioDeviceManager::Setup(), true);
    }
    else if (chosen > 0)
    {
        devices.rescanDeviceTypes();
        const auto name = deviceList.getItemText (deviceList.indexOfItemId (chosen));
        setup.outputDeviceName = name;
        setup.inputDeviceName = name;
        setup.deviceTypeName = devices.getTypeNameForItemNumber (chosen);
        setup.useDefaultInputChannels = true;
        setup.useDefaultOutputChannels = true;
        setup.bufferSize = 0;

        if (const auto error = devices.setSingleDeviceSetup (setup, true); error.isNotEmpty())
            showOpenError (name, error);
    }

    auto* device = devices.getCurrentAudioDevice();
    deviceList.setSelectedId (device != nullptr ? devices.getDeviceItemNumber (device->getTypeName(), device->getName()) : noDeviceItem,
                              juce::dontSendNotification);
}

void VelqaAudioDeviceSelectorComponent::outputPairChosen (int index)
{
    const int none = numOutputPairNames() + 1;
    std::array<int, numOutputPairs> s {};

    for (int k = 0; k < numOutputPairs; ++k)
        s[(size_t) k] = outputs[(size_t) k].box->getSelectedId();

    // The output that had the pair takes the chosen output's previous one.
    if (s[(size_t) index] != none)
        for (int j = 0; j < numOutputPairs; ++j)
            if (j != index && s[(size_t) j] == s[(size_t) index])
                s[(size_t) j] = outputs[(size_t) index].previous;

    // "None" opens the pair after the card's last one, which the device does not have.
    juce::BigInteger channels;
    for (const int pair : s)
        if (pair > 0)
            channels.setRange (2 * pair - 2, 2, true);

    std::array<int, numOutputPairs> order {};
    int largest = 0;
    for (int k = 0; k < numOutputPairs; ++k)
    {
        order[(size_t) k] = s[(size_t) k] > 0 ? s[(size_t) k] : 0;
        largest = std::max (largest, order[(size_t) k]);
    }
    for (auto& value : order)
        if (value == 0)
            value = ++largest;

    std::array<int, numOutputPairs> sequence { 1, 2, 3, 4 };
    std::stable_sort (sequence.begin(), sequence.end(), [&] (int a, int b) { return order[(size_t) a - 1] < order[(size_t) b - 1]; });
    store.setProperty (Key::outputChannelOrder, settings::PropertyValue (findOutputOrderRow (sequence)));

    // The output that gave its pair away shows its new one at once: with the same channels
    // open nothing reopens, so no device message redraws the page.
    for (int k = 0; k < numOutputPairs; ++k)
    {
        outputs[(size_t) k].previous = s[(size_t) k];
        outputs[(size_t) k].box->setSelectedId (s[(size_t) k], juce::dontSendNotification);
    }

    if (routing != nullptr)
        routing->setFourthOutputState (s[numOutputPairs - 1] != none,
                                       store.getProperty (Key::routingMode).getInt() == externalMixerPreset);

    VelqaAudioDeviceManager::Setup setup (devices.getAudioDeviceSetup());
    const bool differed = setup.outputChannels != channels;
    setup.outputChannels = channels;
    setup.useDefaultOutputChannels = false;

    if (const auto error = devices.setAudioDeviceSetup (setup, true); error.isNotEmpty())
        showOpenError (setup.outputDeviceName, error);

    if (differed)
        devices.sendChangeMessage();
}

void VelqaAudioDeviceSelectorComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &deviceList)
    {
        deviceChosen();
        // The page's rows change under where the device menu was: all of it is drawn again, so
        // no pixels of the closed menu or of the former rows stay.
        if (auto* page = getTopLevelComponent())
            page->repaint();
        return;
    }

    for (int i = 0; i < numOutputPairs; ++i)
        if (outputs[(size_t) i].box.get() == box)
            outputPairChosen (i);
}

void VelqaAudioDeviceSelectorComponent::buttonClicked (juce::Button* button)
{
    auto* device = devices.getCurrentAudioDevice();

    if (device == nullptr)
        return;

    if (button == controlPanelButton.get())
    {
        if (device->hasControlPanel())
            device->showControlPanel();
        return;
    }

    if (! rateButtons.contains (dynamic_cast<VelqaButton*> (button)))
        return;

    const double rate = rateOfButton (button->getButtonText()).getDoubleValue();

    if (rate != device->getCurrentSampleRate())
    {
        VelqaAudioDeviceManager::Setup setup (devices.getAudioDeviceSetup());
        setup.sampleRate = rate;
        devices.setAudioDeviceSetup (setup, true);
    }
}

void VelqaAudioDeviceSelectorComponent::sliderValueChanged (juce::Slider*)
{
    auto* device = devices.getCurrentAudioDevice();

    if (device == nullptr)
        return;

    const int size = (int) std::nearbyint (bufferSlider.getValue());
    bufferSizeLabel.setText (bufferSlider.getTextForSize (size), juce::dontSendNotification);

    if (size != device->getCurrentBufferSizeSamples())
    {
        VelqaAudioDeviceManager::Setup setup (devices.getAudioDeviceSetup());
        setup.bufferSize = size;
        devices.setAudioDeviceSetup (setup, true);
    }
}

void VelqaAudioDeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (inputPairs != nullptr && source == inputPairs)
        showInputEditors();
    else
        updateAllControls();
}

//==============================================================================
void VelqaAudioDeviceSelectorComponent::updateTexts()
{
    deviceLabel.setText (TRANS ("Audio device") + TRANS (":"), juce::dontSendNotification);

    if (controlPanelButton != nullptr)
    {
        controlPanelButton->setButtonText (TRANS ("Control panel"));
        controlPanelButton->setTooltip ("Opens the device's control panel");
    }

    for (int k = 0; k < numInputPairs; ++k)
        if (inputs[(size_t) k].label != nullptr)
            inputs[(size_t) k].label->setText (TRANS (inputRows[k].text) + TRANS (":"), juce::dontSendNotification);

    for (int i = 0; i < numOutputPairs; ++i)
    {
        auto& output = outputs[(size_t) i];
        if (output.label != nullptr)
            output.label->setText (outputLabelText (i), juce::dontSendNotification);
        if (output.box != nullptr)
            output.box->changeItemText (output.box->getNumItems(), noneItemText());
    }

    deviceList.changeItemText (noDeviceItem, noDeviceItemText());
    layoutAutoSelectRow (autoSelectLabel.getY());
}

void VelqaAudioDeviceSelectorComponent::languageChanged (babylon::Localisation*)
{
    updateTexts();
    resized();
}

void VelqaAudioDeviceSelectorComponent::layoutAutoSelectRow (int y)
{
    autoSelectEditor->setBounds (0, y, 20, 20);

    const auto text = TRANS ("Auto-select Brelvox devices at startup") + TRANS (":");
    const auto font = autoSelectLabel.getFont();
    const auto widthOf = [&font] (const juce::String& line) { return font.getStringWidth (line); };
    const int width = getWidth();
    const int space = width - 25;

    juce::String first = text, second;

    if (width > 0 && widthOf (text) + 8 > space)
    {
        // Words go to the second line from the end until the first fits; a single word wider
        // than the space stays as it is.
        while (widthOf (first) + 8 > space && first.containsChar (' '))
        {
            juce::String moved;
            do
            {
                const int blank = first.lastIndexOfChar (' ');
                moved = first.substring (blank);
                first = first.substring (0, blank);
                second = moved + second;
            } while (moved.trim() == ":" && first.containsChar (' '));
        }

        second = second.trimStart();
    }

    const bool twoLines = second.isNotEmpty();
    autoSelectLabel.setText (twoLines ? first + "\n" + second : text, juce::dontSendNotification);
    const int labelWidth = widthOf (twoLines ? first : text) + 8;
    const int x = juce::jmax (0, (width - labelWidth - 25) / 2);
    autoSelectLabel.setBounds (x, y, labelWidth, twoLines ? 40 : 20);
    autoSelectEditor->setBounds (x + labelWidth + 5, twoLines ? y + 8 : y - 2, 20, 20);
}

void VelqaAudioDeviceSelectorComponent::resized()
{
    const int w = getWidth();
    int b = 0;

    if (controlPanelButton != nullptr)
    {
        controlPanelButton->changeWidthToFitText (20);
        b = controlPanelButton->getWidth();
    }

    deviceList.setBounds (juce::roundToInt (0.1 * w), 0, juce::roundToInt (0.8 * w) - b - 6, 20);
    if (controlPanelButton != nullptr)
        controlPanelButton->setTopLeftPosition (deviceList.getRight() + 6, 0);

    layoutAutoSelectRow (26);

    const int m = rateButtons.size();
    const int gap = (w - 60 * m) / (m + 1);
    for (int i = 0; i < m; ++i)
        rateButtons[i]->setBounds (gap + i * (60 + gap), 55, 60, 20);

    bufferSlider.setBounds (juce::roundToInt (0.2 * w), 101, juce::roundToInt (0.6 * w), 20);
    bufferSizeLabel.setBounds (0, 101 - 20, w, 20);

    const int c = juce::jmin (w / 2 - 20, (w - 60) / 2);
    const int h = c / 2;
    int y = 147;

    for (auto& input : inputs)
    {
        if (input.box == nullptr)
            continue;

        input.box->setBounds (20, y, c, 20);
        input.preamp->setBounds (20, y + 21, h - 6, 15);
        input.level->setBounds (h + 21, y + 21, h, 15);
        y += 61;
    }

    for (int i = 0; i < numOutputPairs; ++i)
        if (outputs[(size_t) i].box != nullptr)
            outputs[(size_t) i].box->setBounds (c + 40, 147 + 61 * i, c, 20);
}

void VelqaAudioDeviceSelectorComponent::lookAndFeelChanged()
{
    for (auto& input : inputs)
        if (input.preamp != nullptr)
            input.preamp->setLookAndFeel (&getLookAndFeel());
}

//==============================================================================
LimiterComponent::LimiterComponent (settings::SettingsManager& settingsStore)
    : store (settingsStore), value (settingsStore.getProperty (Key::limiterEnabled))
{
    label.setFont (juce::Font (14.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (label);
    toggle.addListener (this);
    addAndMakeVisible (toggle);
    value.addListener (this);
    propertyValueChanged (&value);
}

LimiterComponent::~LimiterComponent()
{
    value.removeListener (this);
    toggle.removeListener (this);
}

void LimiterComponent::buttonClicked (juce::Button*)
{
    store.setProperty (Key::limiterEnabled, settings::PropertyValue (toggle.getToggleState()));
}

void LimiterComponent::propertyValueChanged (settings::PropertyValue*)
{
    if (toggle.getToggleState() != value.getBool())
        toggle.setToggleState (value.getBool(), juce::sendNotification);
}

void LimiterComponent::resized()
{
    label.setBounds (0, 4, 120, 20);
    toggle.setBounds (120, 0, 20, 20);
}

//==============================================================================
AudioSettingsEditor::AudioSettingsEditor (VelqaAudioDeviceManager& devices, settings::SettingsManager& store, int numInputChannels,
                                          int numOutputChannels, InputChannelPairsDropDownsManager* inputPairs,
                                          SessionRoutingAudioProcessor* routing)
    : selector (devices, store, 0, numInputChannels, 2, numOutputChannels, inputPairs, routing), limiter (store),
      routingComponent (devices, store, routing)
{
    addAndMakeVisible (selector);
    addAndMakeVisible (limiter);
    addAndMakeVisible (routingComponent);
}

void AudioSettingsEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const int y0 = (h - 556) / 3;
    const int selectorWidth = juce::jmin (w, 450);
    selector.setBounds ((w - selectorWidth) / 2, y0, selectorWidth, 353);
    limiter.setBounds ((w - 150) / 2, y0 + 357, 150, 24);
    routingComponent.setBounds (50, y0 + 384, w - 100, 203);
}

void AudioSettingsEditor::lookAndFeelChanged() { selector.setLookAndFeel (&getLookAndFeel()); }

} // namespace velqa
