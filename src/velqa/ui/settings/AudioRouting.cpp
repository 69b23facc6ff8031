#include "velqa/ui/settings/AudioRouting.h"

#include "settings/SettingsManager.h"
#include "velqa/engine/main/OutputOrder.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/widgets/Coloured.h"

#include <algorithm>

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;

constexpr int frameThickness = 3;
constexpr float curveWidth = 1.5f;
constexpr int bandHeight = 62;
constexpr int slotHeight = 38;

const char* const mixerSlotNames[AudioRoutingConfigDisplay::numMixerSlots] { "MASTER", "CUE", "A", "B", "C", "D" };
} // namespace

//==============================================================================
SlotComponent::SlotComponent (const juce::String& letterText, juce::Colour boxColour) : letter (letterText), colour (boxColour)
{
    setInterceptsMouseClicks (false, false);
}

void SlotComponent::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted == shouldBeHighlighted)
        return;

    highlighted = shouldBeHighlighted;
    repaint();
}

void SlotComponent::paint (juce::Graphics& g)
{
    g.setColour (colour.withAlpha (highlighted ? 1.0f : 0.7f));
    g.fillRect (getLocalBounds());
    g.setColour (getPaletteColour1());
    g.setFont (juce::Font (0.9f * (float) getHeight()));
    g.drawText (letter, getLocalBounds(), juce::Justification::centred, false);
    g.drawRect (getLocalBounds(), 1);
}

//==============================================================================
StereoSlotComponent::StereoSlotComponent (const juce::String& text, bool isLabelAbove)
    : label ("StereoSlotLabel " + text, text), labelAbove (isLabelAbove)
{
    // Black on the slot's white, which the label fills itself too.
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    label.setBorderSize ({});

    for (juce::Component* child : { static_cast<juce::Component*> (&left), static_cast<juce::Component*> (&right),
                                    static_cast<juce::Component*> (&label) })
        addAndMakeVisible (child);
}

void StereoSlotComponent::setName (const juce::String& text) { label.setText (text, juce::dontSendNotification); }

void StereoSlotComponent::addListener (StereoSlotComponentListener* listener)
{
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void StereoSlotComponent::removeListener (StereoSlotComponentListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void StereoSlotComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
}

void StereoSlotComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int captionHeight = (h - 9) / 2;
    const int boxHeight = h - captionHeight - 9;
    const int boxWidth = (w - 9) / 2;
    label.setFont (juce::Font ((float) captionHeight));

    if (labelAbove)
    {
        label.setBounds (3, 3, w - 6, captionHeight);
        left.setBounds (3, captionHeight + 6, boxWidth, boxHeight);
        right.setBounds (boxWidth + 6, captionHeight + 6, boxWidth, boxHeight);
    }
    else
    {
        left.setBounds (3, 3, boxWidth, boxHeight);
        right.setBounds (boxWidth + 6, 3, boxWidth, boxHeight);
        label.setBounds (3, boxHeight + 6, w - 6, captionHeight);
    }
}

void StereoSlotComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).getPosition();
    const bool overLeft = left.getBounds().contains (position);
    const bool overRight = right.getBounds().contains (position);

    // Over the caption or the margins both boxes light up.
    left.setHighlighted (! (overRight && ! overLeft));
    right.setHighlighted (! (overLeft && ! overRight));

    const auto copy = listeners;
    for (auto* listener : copy)
        listener->slotHighlightChanged (*this, left.isHighlighted(), right.isHighlighted());
}

void StereoSlotComponent::mouseExit (const juce::MouseEvent&)
{
    left.setHighlighted (false);
    right.setHighlighted (false);

    const auto copy = listeners;
    for (auto* listener : copy)
        listener->slotExited (*this);
}

//==============================================================================
AudioRoutingConfigDisplay::AudioRoutingConfigDisplay (settings::SettingsManager& settingsStore, SessionRoutingAudioProcessor* processor)
    : store (settingsStore), routing (processor), baseColour (getPaletteColour3())
{
    cardMap.fill (-1);

    for (int k = 0; k < numMixerSlots; ++k)
    {
        mixerSlots[(size_t) k] = std::make_unique<StereoSlotComponent> (k < 6 ? mixerSlotNames[k] : "??", false);
        mixerSlots[(size_t) k]->addListener (this);
        addAndMakeVisible (*mixerSlots[(size_t) k]);
    }

    for (int k = 0; k < numCardSlots; ++k)
    {
        cardSlots[(size_t) k] = std::make_unique<StereoSlotComponent> ("--", true);
        cardSlots[(size_t) k]->addListener (this);
        addAndMakeVisible (*cardSlots[(size_t) k]);
    }

    if (routing != nullptr)
    {
        routing->addChangeListener (this);
        connections = routing->getRoutingConnections();
    }

    updateConnections();
}

AudioRoutingConfigDisplay::~AudioRoutingConfigDisplay()
{
    if (routing != nullptr)
        routing->removeChangeListener (this);

    for (auto& slot : mixerSlots)
        slot->removeListener (this);
    for (auto& slot : cardSlots)
        slot->removeListener (this);
}

int AudioRoutingConfigDisplay::displayChannelOf (int source) noexcept
{
    if (source == 0 || source == 1)
        return source + 2;
    if (source == 2 || source == 3)
        return source - 2;
    return source;
}

void AudioRoutingConfigDisplay::setOutputChannels (const juce::BigInteger& active)
{
    cardMap.fill (-1);
    const auto& row = getOutputOrderRow (store.getProperty (Key::outputChannelOrder).getInt());
    int j = 0;

    for (int channel = 0; channel <= active.getHighestBit() && j < 8; ++channel)
    {
        if (! active[channel])
            continue;

        cardMap[(size_t) (2 * (row[(size_t) (j / 2)] - 1) + (j % 2))] = channel + 1;
        ++j;
    }

    for (int k = 0; k < numCardSlots; ++k)
    {
        const bool placed = cardMap[(size_t) (2 * k)] > 0 && cardMap[(size_t) (2 * k + 1)] > 0;
        cardSlots[(size_t) k]->setName (placed ? TRANS ("Output") + " " + juce::String (k + 1) : juce::String ("--"));
    }
}

void AudioRoutingConfigDisplay::updateConnections()
{
    std::array<bool, numCurves> built {};

    for (const auto& [source, output] : connections)
    {
        const int d = displayChannelOf (source);
        const int mixer = d / 2, card = output / 2;

        if (d < 0 || d >= numCurves || mixer >= numMixerSlots || output < 0 || card >= numCardSlots)
            continue;

        auto& mixerSlot = *mixerSlots[(size_t) mixer];
        auto& cardSlot = *cardSlots[(size_t) card];
        SlotComponent& mixerBox = d % 2 == 0 ? static_cast<SlotComponent&> (mixerSlot.getLeftBox()) : mixerSlot.getRightBox();
        SlotComponent& cardBox = output % 2 == 0 ? static_cast<SlotComponent&> (cardSlot.getLeftBox()) : cardSlot.getRightBox();

        const auto start = getLocalPoint (&mixerSlot, mixerBox.getBounds().getCentre()).toFloat();
        const auto end = getLocalPoint (&cardSlot, cardBox.getBounds().getCentre()).toFloat();
        const float middle = (start.y + end.y) / 2.0f;

        auto& curve = curves[(size_t) d];
        curve.clear();
        curve.startNewSubPath (start);
        curve.cubicTo ({ start.x, middle }, { end.x, middle }, end);

        const int mixerNames = d % 2 == 0 ? 1 : 2;
        const int cardNames = output % 2 == 0 ? 1 : 2;
        const bool opaque = mixerHover[(size_t) mixer] == 3 || mixerHover[(size_t) mixer] == mixerNames
                         || cardHover[(size_t) card] == 3 || cardHover[(size_t) card] == cardNames;
        curveColours[(size_t) d] = mixerBox.getColour().withAlpha (opaque ? 1.0f : 0.7f);
        built[(size_t) d] = true;
    }

    for (int d = 0; d < numCurves; ++d)
        if (! built[(size_t) d])
            curves[(size_t) d].clear();
}

void AudioRoutingConfigDisplay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (routing != nullptr)
        connections = routing->getRoutingConnections();

    updateConnections();
    repaint();
}

void AudioRoutingConfigDisplay::slotHighlightChanged (StereoSlotComponent& slot, bool leftHighlighted, bool rightHighlighted)
{
    const int state = leftHighlighted && rightHighlighted ? 3 : leftHighlighted ? 1 : rightHighlighted ? 2 : 0;

    for (int k = 0; k < numMixerSlots; ++k)
        if (mixerSlots[(size_t) k].get() == &slot)
        {
            mixerHover.fill (0);
            mixerHover[(size_t) k] = state;
        }

    for (int k = 0; k < numCardSlots; ++k)
        if (cardSlots[(size_t) k].get() == &slot)
        {
            cardHover.fill (0);
            cardHover[(size_t) k] = state;
        }

    updateConnections();
    repaint();
}

void AudioRoutingConfigDisplay::slotExited (StereoSlotComponent&)
{
    mixerHover.fill (0);
    cardHover.fill (0);
    updateConnections();
    repaint();
}

void AudioRoutingConfigDisplay::resized()
{
    const int w = getWidth(), h = getHeight();
    cardBand = { 0, 5, w, bandHeight };
    mixerBand = { 0, h - 67, w, bandHeight };

    const int gb = w / (7 * numCardSlots);
    const int wb = (w - gb * (numCardSlots + 1)) / numCardSlots;
    for (int k = 0; k < numCardSlots; ++k)
        cardSlots[(size_t) k]->setBounds (gb + k * (wb + gb), 17, wb, slotHeight);

    const int ga = w / (7 * numMixerSlots);
    const int wa = (w - ga * (numMixerSlots + 1)) / numMixerSlots;
    for (int k = 0; k < numMixerSlots; ++k)
        mixerSlots[(size_t) k]->setBounds (ga + k * (wa + ga), h - 55, wa, slotHeight);

    cardTitle = { w / 2 - w / 6, 0, w / 3, 10 };
    mixerTitle = { w / 2 - w / 6, h - 10, w / 3, 10 };

    updateConnections();
    repaint();
}

void AudioRoutingConfigDisplay::paintBand (juce::Graphics& g, juce::Rectangle<int> band, juce::Rectangle<int> title,
                                           const juce::String& text, bool titleOnTop)
{
    const auto black = juce::Colours::black;
    g.setGradientFill (juce::ColourGradient (baseColour.overlaidWith (black.withAlpha (0.1f)), band.getTopLeft().toFloat(),
                                             baseColour.overlaidWith (black.withAlpha (0.5f)), band.getBottomRight().toFloat(),
                                             true));

    const int t = frameThickness;
    g.fillRect (band.getX(), band.getY(), t, band.getHeight());
    g.fillRect (band.getRight() - t, band.getY(), t, band.getHeight());

    const int titledY = titleOnTop ? band.getY() : band.getBottom() - t;
    const int wholeY = titleOnTop ? band.getBottom() - t : band.getY();
    g.fillRect (band.getX(), wholeY, band.getWidth(), t);
    g.fillRect (band.getX(), titledY, title.getX() - band.getX(), t);
    g.fillRect (title.getRight(), titledY, band.getRight() - title.getRight(), t);

    g.setFont (juce::Font (10.0f));
    g.drawFittedText (text, title.getX() + 1, titleOnTop ? title.getY() + 2 : title.getY(), title.getWidth() - 2, 10,
                      juce::Justification::centred, 1, 0.7f);
}

void AudioRoutingConfigDisplay::paint (juce::Graphics& g)
{
    paintBand (g, cardBand, cardTitle, TRANS ("SOUNDCARD"), true);
    paintBand (g, mixerBand, mixerTitle, TRANS ("ZINDO MIXER"), false);

    for (int d = 0; d < numCurves; ++d)
    {
        if (curves[(size_t) d].isEmpty())
            continue;

        g.setColour (juce::Colours::black);
        g.strokePath (curves[(size_t) d], juce::PathStrokeType (curveWidth + 1.5f));
        g.setColour (curveColours[(size_t) d]);
        g.strokePath (curves[(size_t) d], juce::PathStrokeType (curveWidth));
    }
}

//==============================================================================
AudioRoutingConfigSelector::AudioRoutingConfigSelector (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    comboBox.addListener (this);
    store.addListener (this);

    for (int mode = 0; mode < outputRoutingPresetCount; ++mode)
        if (isRoutingPresetAvailable (mode))
            comboBox.addItem (TRANS (getRoutingPresetName (mode)), mode + 1);

    const int mode = store.getProperty (Key::routingMode).getInt();
    if (isRoutingPresetAvailable (mode))
        comboBox.setSelectedId (mode + 1, juce::sendNotification);

    addAndMakeVisible (comboBox);
}

AudioRoutingConfigSelector::~AudioRoutingConfigSelector()
{
    store.removeListener (this);
    comboBox.removeListener (this);
}

void AudioRoutingConfigSelector::comboBoxChanged (juce::ComboBox*)
{
    if (const int item = comboBox.getSelectedId(); item > 0)
        store.setProperty (Key::routingMode, settings::PropertyValue (item - 1));
}

void AudioRoutingConfigSelector::settingChanged (settings::SettingsManager*, int key)
{
    if (key != Key::routingMode)
        return;

    const int item = store.getProperty (Key::routingMode).getInt() + 1;
    if (comboBox.getSelectedId() != item)
        comboBox.setSelectedId (item, juce::dontSendNotification);
}

void AudioRoutingConfigSelector::languageChanged (babylon::Localisation*)
{
    for (int mode = 0; mode < outputRoutingPresetCount; ++mode)
        comboBox.changeItemText (mode + 1, TRANS (getDefaultRoutingPresetName (mode)));
}

void AudioRoutingConfigSelector::resized() { comboBox.setBounds (getLocalBounds()); }

//==============================================================================
AudioRoutingComponent::AudioRoutingComponent (juce::AudioDeviceManager& deviceManager, settings::SettingsManager& settingsStore,
                                              SessionRoutingAudioProcessor* routing)
    : devices (deviceManager), store (settingsStore),
      display (settingsStore, routing != nullptr ? routing : getSessionRoutingAudioProcessor()), selector (settingsStore)
{
    devices.addChangeListener (this);
    showDeviceChannels();
    addAndMakeVisible (display);
    addAndMakeVisible (selector);

    label.setFont (juce::Font (14.0f, juce::Font::bold));
    label.attachToComponent (&selector, true);
    store.addListener (this);
    languageChanged (nullptr);
}

AudioRoutingComponent::~AudioRoutingComponent()
{
    store.removeListener (this);
    devices.removeChangeListener (this);
}

void AudioRoutingComponent::showDeviceChannels()
{
    display.setOutputChannels (devices.getCurrentAudioDevice() != nullptr ? devices.getAudioDeviceSetup().outputChannels
                                                                          : juce::BigInteger());
}

void AudioRoutingComponent::languageChanged (babylon::Localisation*)
{
    label.setText (TRANS ("Routing Mode") + TRANS (":"), juce::dontSendNotification);
}

void AudioRoutingComponent::changeListenerCallback (juce::ChangeBroadcaster*) { showDeviceChannels(); }

void AudioRoutingComponent::settingChanged (settings::SettingsManager*, int key)
{
    // A new order with the same channels reopens nothing, so no device message tells of it.
    if (key == Key::outputChannelOrder)
        showDeviceChannels();
}

void AudioRoutingComponent::resized()
{
    selector.setBounds (getWidth() / 2, 2, 140, 20);
    display.setBounds (10, 28, getWidth() - 20, getHeight() - 30);
}

} // namespace velqa
