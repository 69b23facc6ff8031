#include "velqa/engine/player/ui/PreviewComponent.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "stuff/Rows.h"
#include "tracks/Track.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"
#include "velqa/krelix/Module.h"
#include "vice/Blinker.h"

#include <utility>

namespace velqa
{

PreviewComponent::PreviewComponent (PreviewPlayer& previewPlayer)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), player (previewPlayer)
{
    for (auto* button : { &onOffButton, &openingButton })
    {
        button->setTooltip ("Preview ON/OFF");
        button->setText ("ON/OFF", -1);
        button->setClickingTogglesState (true);
        button->juce::Button::addListener (static_cast<juce::Button::Listener*> (this));
    }

    addAndMakeVisible (onOffButton);
    addChildComponent (openingButton);
    openingButton.addChildComponent (spinner);

    caption.setJustificationType (juce::Justification::centred);
    caption.setFont (juce::Font (11.0f));
    caption.setBorderSize ({});
    addAndMakeVisible (caption);

    gainKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    gainKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    gainKnob.setRange (0.0, 1.0, 0.01);
    gainKnob.setDoubleClickReturnValue (true, 0.5);
    gainKnob.setValue (player.getPreviewGain(), juce::dontSendNotification);
    gainKnob.addListener (this);
    addAndMakeVisible (gainKnob);

    seekSlider.setSliderStyle (juce::Slider::LinearVertical);
    seekSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    seekSlider.setRange (0.0, 1.0);
    seekSlider.setReversed (true);
    seekSlider.setTooltip ("Seek");
    seekSlider.addListener (this);
    addAndMakeVisible (seekSlider);

    meter.setName ("previewMeter");
    addAndMakeVisible (meter);

    if (auto* previewer = player.getProcessor())
        previewer->setMeterComponent (&meter);

    addPort (selectionInput);
    addPort (requestInput);
    player.addListener (this);

    restyle();
    updateState (player.isOn(), player.isPlaying(), false);
}

PreviewComponent::~PreviewComponent()
{
    stopTimer();
    blinkingButton.stopBlinking();
    player.removeListener (this);
    onOffButton.juce::Button::removeListener (static_cast<juce::Button::Listener*> (this));
    openingButton.juce::Button::removeListener (static_cast<juce::Button::Listener*> (this));

    if (auto* previewer = player.getProcessor())
        previewer->setMeterComponent (nullptr);

    selectionInput.disconnect();
    requestInput.disconnect();
    removePort (selectionInput);
    removePort (requestInput);
}

void PreviewComponent::resized()
{
    const int w = getWidth(), h = getHeight();

    // In a short browser (four decks on a small screen) the caption and the switch come first;
    // the gain, the meter and the seek show once there is room for all of them.
    const bool roomy = h >= fullHeight;
    const int top = roomy ? 36 : 0;

    for (auto* part : { static_cast<juce::Component*> (&gainKnob), static_cast<juce::Component*> (&meter),
                        static_cast<juce::Component*> (&seekSlider) })
        part->setVisible (roomy);

    gainKnob.setBounds ((w - 29) / 2, 6, 29, 30);
    caption.setBounds (0, top, w, 13);
    onOffButton.setBounds (5, top + 14, w - 10, 18);
    openingButton.setBounds (5, top + 14, w - 10, 18);
    spinner.setBounds (0, 0, w - 10, 18);
    meter.setBounds ((w - 38) / 2, 72, 18, h - 76);
    seekSlider.setBounds (w - 23, 72, 20, h - 76);
}

//==============================================================================
void PreviewComponent::portsChanged()
{
    // Each input waits 250 ms from its last change; the two settle together.
    selectionPending = selectionPending || hasChanged (&selectionInput);
    requestPending = requestPending || hasChanged (&requestInput);
    lastChangeMs = juce::Time::getMillisecondCounter();
    startTimer (inputDelayMs);
}

void PreviewComponent::timerCallback()
{
    // A callback already on its way when a change came would settle it early: the change's own
    // age decides.
    if (const auto age = static_cast<int> (juce::Time::getMillisecondCounter() - lastChangeMs); age < inputDelayMs)
    {
        startTimer (inputDelayMs - age);
        return;
    }

    stopTimer();
    const bool selection = std::exchange (selectionPending, false);
    const bool request = std::exchange (requestPending, false);
    rowsSettled (selection, request);
}

void PreviewComponent::rowsSettled (bool selectionChanged, bool requestChanged)
{
    if (selectionChanged || ! requestChanged)
    {
        secondLook = false;
        previewFirstTrackOf (selectionInput.getValue());
        restyle();
        return;
    }

    const auto requested = requestInput.getValue();
    secondLook = requested != nullptr;
    previewFirstTrackOf (requested != nullptr ? requested : selectionInput.getValue());
    restyle();
    switchPreview (requested != nullptr);
}

void PreviewComponent::previewFirstTrackOf (const core::Ref<stuff::Rows>& rows)
{
    core::Ref<tracks::Track> first;

    if (rows != nullptr && rows->getSize() > 0)
        first = core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (rows->getRow (0)));

    player.setTrack (first);
}

void PreviewComponent::restyle()
{
    // The two looks differ in colour; the skin's images replace these when it gives them.
    const auto colour = secondLook ? juce::Colours::orange : juce::Colours::lightgrey;
    caption.setColour (juce::Label::textColourId, colour);

    for (auto* button : { &onOffButton, &openingButton })
        button->setColour (juce::TextButton::textColourOnId, colour);

    seekSlider.setColour (juce::Slider::thumbColourId, colour);
    gainKnob.setColour (juce::Slider::rotarySliderFillColourId, colour);
    repaint();
}

//==============================================================================
void PreviewComponent::updateState (bool on, bool playing, bool publishIt)
{
    int value = 0;

    if (playing)
    {
        if (auto* blinker = vice::FastBlinker::getInstance(); blinker != nullptr && blinkingButton.getBlinker() == nullptr)
            blinker->addElement (&blinkingButton);

        value = 2;
    }
    else
    {
        blinkingButton.stopBlinking();
        onOffButton.setState (on ? 1 : 0, false);
        openingButton.setState (on ? 1 : 0, false);
        value = on ? 1 : 0;
    }

    if (publishIt && value != publishedState)
    {
        publish (previewStateControl, control::ControlValue::makeInteger (value));

        if ((value != 0) != (publishedState > 0) || publishedState < 0)
            publish (previewOnOffControl, control::ControlValue::makeLogic (value != 0));

        publishedState = value;
    }

    if (auto* tablet = krelix::Module::getInstance())
        tablet->setPreviewState (on && playing && secondLook);
}

void PreviewComponent::switchPreview (bool on)
{
    if (on)
        player.switchOn();
    else
        player.switchOff();

    onOffButton.setToggleState (on, juce::dontSendNotification);
    openingButton.setToggleState (on, juce::dontSendNotification);
    updateState (player.isOn(), player.isPlaying(), true);
}

void PreviewComponent::publish (std::uint8_t controlId, const control::ControlValue& value)
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState (control::ControlState (control::ControlAddress (control::ControlAddress::tracker, trackerInstance, 0, controlId), value));
}

//==============================================================================
void PreviewComponent::buttonClicked (juce::Button* button)
{
    if (button != &onOffButton && button != &openingButton)
        return;

    // The toggle state, not the state value: while playing the blinker shows states 1 and 2.
    const bool on = button->getToggleState();

    if (secondLook && ! on)
    {
        secondLook = false;
        previewFirstTrackOf (selectionInput.getValue());
        restyle();
    }

    switchPreview (on);
}

void PreviewComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &gainKnob)
        player.setPreviewGain (static_cast<float> (gainKnob.getValue()));
}

void PreviewComponent::sliderDragStarted (juce::Slider* slider)
{
    if (slider == &seekSlider)
        player.mute();
}

void PreviewComponent::sliderDragEnded (juce::Slider* slider)
{
    if (slider != &seekSlider)
        return;

    const double range = seekSlider.getMaximum() - seekSlider.getMinimum();
    player.setPosition (range > 0.0 ? seekSlider.getValue() / range : 0.0, true);
    player.unmute();
}

void PreviewComponent::positionChanged (double fraction)
{
    seekSlider.setValue (seekSlider.getMinimum() + (seekSlider.getMaximum() - seekSlider.getMinimum()) * fraction,
                         juce::dontSendNotification);
    publish (previewSeekControl, control::ControlValue::makeNormal (fraction));
}

void PreviewComponent::stateChanged (bool on, bool playing, bool opening)
{
    updateState (on, playing, true);
    openingButton.setVisible (opening);
    spinner.setVisible (opening);
    onOffButton.setVisible (! opening);
}

void PreviewComponent::gainChanged (double normalisedGain)
{
    gainKnob.setValue (normalisedGain, juce::sendNotificationSync);
    publish (previewGainControl, control::ControlValue::makeNormal (normalisedGain));
}

} // namespace velqa
