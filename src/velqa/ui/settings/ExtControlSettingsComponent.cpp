#include "velqa/ui/settings/ExtControlSettingsComponent.h"

#include "settings/PropertyEditor.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/Q58.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/ui/desk/ComponentBoxes.h"
#include "velqa/ui/desk/LayoutBuilder.h"
#include "velqa/ui/player/PhaseMeterDisplay.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/InputChannelPairs.h"

#include <cmath>

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;

std::atomic<int> runningTimers { 0 };

juce::String caption (const juce::String& text) { return TRANS (text) + TRANS (":"); }

/** The settings of one deck: left first. */
struct DeckKeys
{
    int enabled, media, preamp, gain, threshold, lrBalance, paBalance, lrInverted, phaseInverted, rpm;
};

constexpr DeckKeys deckKeys[2] = {
    { Key::controlDeckLeft, Key::controlMediaLeft, Key::inputPreampLeft, Key::inputGainLeft, Key::thresholdLeft,
      static_cast<int> (0xff02003b), static_cast<int> (0xff02003d), static_cast<int> (0xff02003f), static_cast<int> (0xff020041),
      ExtControlSettingsComponent::rpmLeftSetting },
    { Key::controlDeckRight, Key::controlMediaRight, Key::inputPreampRight, Key::inputGainRight,
      ExtControlSettingsComponent::thresholdRightSetting, static_cast<int> (0xff02003c), static_cast<int> (0xff02003e),
      static_cast<int> (0xff020040), static_cast<int> (0xff020042), ExtControlSettingsComponent::rpmLeftSetting + 1 },
};

juce::String suffix (int deck) { return deck == 0 ? "L" : "R"; }

void makeSliderReadOnly (juce::Component* component, const juce::String& valueSuffix)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (component))
    {
        slider->setTextValueSuffix (valueSuffix);
        slider->setTextBoxIsEditable (false);
    }
}

juce::Image makeSpeedPicture (bool fortyFive)
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    const auto pill = image.getBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRoundedRectangle (pill, 9.5f);
    const auto lit = fortyFive ? pill.withTrimmedLeft (20.0f) : pill.withTrimmedRight (20.0f);
    g.setColour (juce::Colour (0xfff08730));
    g.fillRoundedRectangle (lit.reduced (1.5f), 8.0f);
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.setColour (fortyFive ? juce::Colours::lightgrey : juce::Colours::black);
    g.drawText ("33", pill.withTrimmedRight (20.0f), juce::Justification::centred);
    g.setColour (fortyFive ? juce::Colours::black : juce::Colours::lightgrey);
    g.drawText ("45", pill.withTrimmedLeft (20.0f), juce::Justification::centred);
    return image;
}
} // namespace

//==================================================================================================
TCQualityComponent::TCQualityComponent()
{
    setName ("TCQualityComponent");
}

TCQualityComponent::~TCQualityComponent() { cancelPendingUpdate(); }

void TCQualityComponent::set (double quality) noexcept
{
    if (! std::isfinite (quality))
        return;

    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const int p = static_cast<int> (std::nearbyint (juce::jlimit (-1.0e6, 1.0e6, quality * 100.0)));

    if (percentage.exchange (p, std::memory_order_relaxed) != p)
        triggerAsyncUpdate();
}

void TCQualityComponent::handleAsyncUpdate()
{
    ++repaints;
    repaint();
}

void TCQualityComponent::paint (juce::Graphics& g)
{
    const int p = getPercentage();
    const bool below90 = p < 90, below70 = p < 70;
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.setColour (below70 ? juce::Colours::red : juce::Colours::black);
    g.drawText (juce::String (p) + "%", juce::Rectangle<float> (1.0f, 1.0f, 2.0f * w / 3.0f, h - 2.0f), juce::Justification::centredRight);

    juce::Path triangle;
    triangle.addTriangle (2.0f * w / 3.0f, h - 1.0f, w, h - 1.0f, 5.0f * w / 6.0f, -1.0f);
    g.setColour ((below90 ? juce::Colours::red : juce::Colour (0xffd3d3d3)).withAlpha (0.5f));
    g.fillPath (triangle.createPathWithRoundedCorners (5.0f));

    g.setFont (juce::Font (0.9f * h, juce::Font::bold));
    g.setColour (below70 ? juce::Colours::red : juce::Colours::white.withAlpha (0.5f));
    g.drawText ("!", juce::Rectangle<float> (2.0f * w / 3.0f, 2.0f, w / 3.0f, h - 2.0f), juce::Justification::centred);
}

//==================================================================================================
RPMComponent::RPMComponent() : VelqaButton ("RPMComponent", 2)
{
    setImage (normalRole, makeSpeedPicture (false));
    setImage (normalRole + 1, makeSpeedPicture (true));
}

//==================================================================================================
juce::StringArray ExtControlSettingsComponent::getControlMediaNames()
{
    return { "BX Vinyl", "BX CD", "7\" BX Vinyl", "Sinus 3kHz" };
}

int ExtControlSettingsComponent::getNumRunningTimers() noexcept { return runningTimers.load(); }

ExtControlSettingsComponent::ExtControlSettingsComponent (juce::AudioDeviceManager& deviceManager, settings::SettingsManager& settingsStore,
                                                          ControlMediaManager* manager)
    : devices (deviceManager),
      store (settingsStore),
      controlMedia (manager != nullptr ? manager : ControlMediaManager::getProgramInstance()),
      inputPairs (InputChannelPairsDropDownsManager::getInstance())
{
    setName ("ExtControlSettingsComponent");
    layout = LayoutBuilder::getInstance()->buildExternalControlPreferences();
    addAndMakeVisible (*layout);

    for (int deck = 0; deck < 2; ++deck)
        build (deck);

    settings::BoolPropertyEditor deckToggle0 ("Control Deck 1"), deckToggle1 ("Control Deck 2"),
        automatic ("Automatic Control Mode Switching"), scratch ("Scratch in Master Tempo and Hybrid modes");
    deckToggles[0] = deckToggle0.createComponent (store.getProperty (Key::controlDeckLeft));
    deckToggles[1] = deckToggle1.createComponent (store.getProperty (Key::controlDeckRight));
    automaticToggle = automatic.createComponent (store.getProperty (Key::enableAutomaticModeSwitching));
    scratchToggle = scratch.createComponent (store.getProperty (Key::enableScratchInMasterTempo));
    for (auto* toggle : { deckToggles[0].get(), deckToggles[1].get(), automaticToggle.get(), scratchToggle.get() })
        addAndMakeVisible (toggle);

    info = new juce::Label ("infoLLbl");
    info->setFont (juce::Font (12.0f, juce::Font::plain));
    info->setJustificationType (juce::Justification::centred);
    if (! layout->fillSlot (info, "info"))
        addChildComponent (info);

    for (auto& box : messages)
    {
        box = std::make_unique<vice::TransientInfo> (5000, true, juce::String());
        box->setFillColour (juce::Colour (68, 68, 68));
        box->setOutlineColour (juce::Colour (240, 135, 48));
        addChildComponent (*box);
    }

    languageChanged (nullptr);
    // Every setting once: the page starts in the state the settings imply.
    store.addListener (this);
    store.sendAllSettingsTo (*this);

    if (auto* card = Q58::getInstanceWithoutCreating())
    {
        card->addChangeListener (this);
        listeningToCard = true;
    }

    if (inputPairs != nullptr)
        inputPairs->addChangeListener (this);

    updateSoundCardState();
    startTimer (100);
    ++runningTimers;
}

ExtControlSettingsComponent::~ExtControlSettingsComponent()
{
    stopTimer();
    --runningTimers;

    if (inputPairs != nullptr && inputPairs == InputChannelPairsDropDownsManager::getInstance())
        inputPairs->removeChangeListener (this);

    if (listeningToCard)
        if (auto* card = Q58::getInstanceWithoutCreating())
            card->removeChangeListener (this);

    store.removeListener (this);

    for (int deck = 0; deck < 2; ++deck)
    {
        auto& d = decks[static_cast<size_t> (deck)];
        d.calibrate->juce::Button::removeListener (this);
        d.rpm->juce::Button::removeListener (this);

        if (inputPairs != nullptr && inputPairs == InputChannelPairsDropDownsManager::getInstance())
            inputPairs->removeDropDown (*d.input);

        // The engine stops feeding the displays before they go.
        if (controlMedia != nullptr)
        {
            controlMedia->removePhaseMeterDisplay (d.signal, deck);
            controlMedia->setQualityReceiver (nullptr, deck);
        }
    }

    layout.reset();
}

settings::SettingsLabel* ExtControlSettingsComponent::addCaption (int deck, const juce::String& name, const juce::String& text,
                                                                  juce::Justification justification)
{
    auto* label = new settings::SettingsLabel (name + suffix (deck), {});
    label->setJustificationType (justification);
    decks[static_cast<size_t> (deck)].captions.emplace_back (label, text);
    place (label, name, deck);
    return label;
}

void ExtControlSettingsComponent::place (juce::Component* component, const juce::String& name, int deck)
{
    // Every registration name has its slot in the built layout; a missing one keeps the control
    // on the page, hidden, so that the page still owns it.
    if (! layout->fillSlot (component, name + suffix (deck)))
        addChildComponent (component);
}

void ExtControlSettingsComponent::build (int deck)
{
    auto& d = decks[static_cast<size_t> (deck)];
    const auto& keys = deckKeys[deck];

    d.inputCaption = addCaption (deck, "audioInputLbl", "Input", juce::Justification::centredLeft);
    addCaption (deck, "controlMediaLbl", "Control Media", juce::Justification::centredLeft);
    addCaption (deck, "inputLRBalanceLbl", "L/R", juce::Justification::centred);
    addCaption (deck, "inputPABalanceLbl", "P/A", juce::Justification::centred);
    addCaption (deck, "inputGainLbl", "Gain", juce::Justification::centredRight);
    addCaption (deck, "thresholdLbl", "Threshold", juce::Justification::centred);

    d.thresholdValue = new juce::Label (deck == 0 ? "thresholdLValue" : "thresholdRValue");
    d.thresholdValue->setFont (juce::Font (14.0f, juce::Font::bold));
    d.thresholdValue->setJustificationType (juce::Justification::centred);
    place (d.thresholdValue, "thresholdValue", deck);

    d.cardState = new Q58StateComponent();
    d.cardState->setState (0, 5);
    place (d.cardState, "q58State", deck);

    addCaption (deck, "qualityLbl", "Quality", juce::Justification::centredLeft);
    d.quality = new TCQualityComponent();
    place (d.quality, "quality", deck);
    if (controlMedia != nullptr)
        controlMedia->setQualityReceiver (d.quality, deck);

    d.calibrate = new VelqaButton ("calibrate", 2);
    d.calibrate->juce::Button::addListener (this);
    place (d.calibrate, "calibrate", deck);

    d.input = new juce::ComboBox (deck == 0 ? "leftAudioInput" : "rightAudioInput");
    place (d.input, "audioInput", deck);
    if (inputPairs != nullptr)
        inputPairs->addDropDown (*d.input, deck);

    d.media = settings::ListPropertyEditor (getControlMediaNames()).createComponent (store.getProperty (keys.media)).release();
    place (d.media, "controlMedia", deck);

    d.preamp = settings::IntPropertyEditor (-40, 60, 0, 1.0).createComponent (store.getProperty (keys.preamp)).release();
    makeSliderReadOnly (d.preamp, "dB");
    place (d.preamp, "inputPreamp", deck);

    d.signal = new PhaseMeterDisplay (juce::Colours::black, 0.15);
    place (d.signal, "signalDisplay", deck);
    if (controlMedia != nullptr)
        controlMedia->addPhaseMeterDisplay (d.signal, deck);

    auto* gain = settings::IntPropertyEditor (-10, 10, 0, 1.0).createComponent (store.getProperty (keys.gain)).release();
    makeSliderReadOnly (gain, "dB");
    place (gain, "inputGain", deck);

    for (const auto& [key, name, visible] : { std::tuple { keys.lrBalance, "inputLRBalance", true },
                                              std::tuple { keys.paBalance, "inputPABalance", false } })
    {
        auto* knob = settings::DoublePropertyEditor (0.25, 0.75, 0.01).createComponent (store.getProperty (key)).release();
        if (auto* slider = dynamic_cast<juce::Slider*> (knob))
        {
            slider->setSliderStyle (settings::toJuceSliderStyle (5));
            slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider->setDoubleClickReturnValue (true, 0.5);
        }
        place (knob, name, deck);
        if (! visible)
            knob->setVisible (false);
    }

    auto* threshold = settings::DoublePropertyEditor (-60.0, -10.0, 1.0).createComponent (store.getProperty (keys.threshold)).release();
    if (auto* slider = dynamic_cast<juce::Slider*> (threshold))
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->setDoubleClickReturnValue (true, -40.0);
    }
    place (threshold, "threshold", deck);

    for (const auto& [key, name] : { std::pair { keys.lrInverted, "lRInverted" }, std::pair { keys.phaseInverted, "phaseInverted" } })
    {
        auto* button = settings::BoolPropertyEditor ("Inv.", true).createComponent (store.getProperty (key)).release();
        d.invertButtons.push_back (button);
        place (button, name, deck);
    }

    d.rpmCaption = new settings::SettingsLabel (deck == 0 ? "rpmLLbl" : "rpmRLbl", {});
    d.captions.emplace_back (d.rpmCaption, "RPM");
    d.captions.back().second = "RPM";
    place (d.rpmCaption, "rpmLbl", deck);
    d.rpm = new RPMComponent();
    d.rpm->juce::Button::addListener (this);
    place (d.rpm, "rpm", deck);
}

juce::Component* ExtControlSettingsComponent::findControl (const juce::String& registrationName)
{
    return layout->getSlotContent (registrationName);
}

void ExtControlSettingsComponent::languageChanged (babylon::Localisation*)
{
    for (auto& d : decks)
    {
        for (auto& [label, text] : d.captions)
            label->setText (text == "L/R" || text == "P/A" || text == "RPM" ? TRANS (text) : caption (text), juce::dontSendNotification);

        if (d.invertButtons.size() == 2)
        {
            if (auto* lr = dynamic_cast<juce::SettableTooltipClient*> (d.invertButtons[0]))
                lr->setTooltip ("Invert Stereo");
            if (auto* phase = dynamic_cast<juce::SettableTooltipClient*> (d.invertButtons[1]))
                phase->setTooltip ("Invert Phase");
        }

        d.calibrate->setText (TRANS ("Calibrate"), 0);
        d.calibrate->setText (TRANS ("Calibrating") + "...", 1);

        if (auto* list = dynamic_cast<settings::ListPropertyEditorComponent*> (d.media))
            if (auto* box = dynamic_cast<babylon::LocalisedComboBox*> (&list->getComboBox()))
            {
                juce::StringArray names;
                for (const auto& name : getControlMediaNames())
                    names.add (TRANS (name));
                box->setItems (names);
            }
    }

    info->setText (TRANS ("Pitch 0, forward playing, anywhere but in the browsing track."), juce::dontSendNotification);
    resized();
    repaint();
}

void ExtControlSettingsComponent::updatePreampVisibility()
{
    for (int deck = 0; deck < 2; ++deck)
    {
        auto& d = decks[static_cast<size_t> (deck)];
        d.preamp->setVisible (d.enabled && inputPairs != nullptr && inputPairs->isInputAssigned (deck));
    }
}

void ExtControlSettingsComponent::updateSharedVisibility()
{
    const bool any = decks[0].enabled || decks[1].enabled;
    info->setVisible (any);
    if (auto* slot = layout->findSlot ("info"))
        slot->setVisible (any);
    automaticToggle->setVisible (any);
    scratchToggle->setVisible (any);
}

void ExtControlSettingsComponent::settingChanged (settings::SettingsManager*, int key)
{
    for (int deck = 0; deck < 2; ++deck)
    {
        auto& d = decks[static_cast<size_t> (deck)];
        const auto& keys = deckKeys[deck];

        if (key == keys.enabled)
        {
            d.enabled = store.getProperty (key).getBool();
            if (auto* box = layout->findSlot (deck == 0 ? "leftDeckPrefs" : "rightDeckPrefs"))
                box->setVisible (d.enabled);
            updatePreampVisibility();
            updateSharedVisibility();
            repaint();
        }
        else if (key == keys.media)
        {
            const int media = store.getProperty (key).getInt();
            const bool vinyl = media == 0 || media == 2;
            d.rpm->setVisible (vinyl);
            d.rpmCaption->setVisible (vinyl);
        }
        else if (key == keys.threshold)
        {
            const int n = store.getProperty (key).getInt();
            d.signal->setThreshold (n, true);
            d.thresholdValue->setText (juce::String (n) + "dB", juce::dontSendNotification);
        }
        else if (key == keys.rpm)
        {
            d.rpm->setState (store.getProperty (key).getInt(), false);
        }
    }
}

void ExtControlSettingsComponent::buttonClicked (juce::Button* button)
{
    if (devices.getCurrentAudioDevice() == nullptr)
        return;

    for (int deck = 0; deck < 2; ++deck)
    {
        auto& d = decks[static_cast<size_t> (deck)];

        if (button == d.calibrate)
        {
            if (controlMedia != nullptr)
                controlMedia->startCalibration (deck);
        }
        else if (button == d.rpm)
        {
            store.setProperty (deckKeys[deck].rpm, settings::PropertyValue ((d.rpm->getState() + 1) % 2));
        }
    }
}

void ExtControlSettingsComponent::timerCallback()
{
    ++ticks;

    if (controlMedia == nullptr)
        return;

    for (int deck = 0; deck < 2; ++deck)
    {
        auto& d = decks[static_cast<size_t> (deck)];
        const bool calibrating = controlMedia->isCalibrating (deck);

        if (calibrating == d.calibrate->getToggleState())
            continue;

        d.calibrate->setState (calibrating ? 1 : 0, false);

        if (! calibrating)
            if (const auto message = controlMedia->getCalibrationText (deck); message.isNotEmpty() && d.enabled)
                messages[static_cast<size_t> (deck)]->show (message, 0);
    }
}

void ExtControlSettingsComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (inputPairs != nullptr && source == inputPairs)
        updatePreampVisibility();

    updateSoundCardState();
}

void ExtControlSettingsComponent::updateSoundCardState()
{
    auto hideBoth = [this] {
        for (auto& d : decks)
            d.cardState->setVisible (false);
    };

    auto* device = devices.getCurrentAudioDevice();

    if (device == nullptr || ! getPresetList().contains (device->getName(), device->getTypeName())
        || ! device->getName().containsIgnoreCase ("q58"))
    {
        hideBoth();
        return;
    }

    const auto leftText = decks[0].input->getText(), rightText = decks[1].input->getText();
    const bool left12 = leftText.contains (" 1"), right12 = ! left12 && rightText.contains (" 1");
    const bool left34 = leftText.contains (" 3"), right34 = ! left34 && rightText.contains (" 3");

    auto* card = Q58::getInstanceWithoutCreating();

    if (card == nullptr || ! card->isConnected())
    {
        hideBoth();
        return;
    }

    const bool flag = card->isInput12Special();
    const int state12 = Q58StateComponent::stateForInput (card->getInputStatus (0), flag);
    const int state34 = Q58StateComponent::stateForInput (card->getInputStatus (1), flag);

    const bool uses12[2] = { left12, right12 }, uses34[2] = { left34, right34 };

    for (int deck = 0; deck < 2; ++deck)
    {
        auto& display = *decks[static_cast<size_t> (deck)].cardState;
        display.setVisible (uses12[deck] || uses34[deck]);

        if (uses12[deck])
            display.setState (1, state12);
        else if (uses34[deck])
            display.setState (0, state34);
    }
}

void ExtControlSettingsComponent::resized()
{
    const int w = getWidth(), h = getHeight();

    deckToggles[0]->setBounds (w / 12, 5, w / 2, 30);
    deckToggles[1]->setBounds (w / 2 + w / 12, 5, w / 2, 30);
    layout->setBounds (getLocalBounds());
    automaticToggle->setBounds ((w - w / 2) / 2, h - 100, w / 2, 30);
    scratchToggle->setBounds ((w - 2 * w / 3) / 2, h - 60, 2 * w / 3, 30);

    const int boxWidth = juce::roundToInt (0.45 * w);
    messages[0]->setBounds (juce::Rectangle<int> (boxWidth, 50).withCentre ({ w / 4, h - 200 }));
    messages[1]->setBounds (juce::Rectangle<int> (boxWidth, 50).withCentre ({ 3 * w / 4, h - 200 }));

    // The toggles stay above the layout that fills the page.
    for (auto* toggle : { deckToggles[0].get(), deckToggles[1].get(), automaticToggle.get(), scratchToggle.get() })
        toggle->toFront (false);
    for (auto& box : messages)
        box->toFront (false);
}

void ExtControlSettingsComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (getWidth() / 2, 0, 1, 330);
}

} // namespace velqa
