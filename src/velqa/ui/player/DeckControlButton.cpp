#include "velqa/ui/player/DeckControlButton.h"

#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"

namespace velqa
{

namespace
{
const juce::Colour deckAColour (240, 200, 48);
const juce::Colour deckBColour (240, 70, 48);
constexpr int pictureWidth = 40, pictureHeight = 24;

bool readBool (const settings::PropertyValue& value)
{
    if (value.isBool())
        return value.getBool();

    return value.isInt() && (value.getInt() & 0xff) != 0;
}

juce::Image makeBackground (juce::Colour fill, juce::Colour outline)
{
    juce::Image image (juce::Image::ARGB, pictureWidth, pictureHeight, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (1.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    return image;
}

juce::Image makeIcon (int controlDeckNumber, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, pictureWidth, pictureHeight, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawText (juce::String (controlDeckNumber), image.getBounds(), juce::Justification::centred, false);
    return image;
}
} // namespace

int DeckControlButton::getSettingKey (std::uint8_t deck, bool controlsA) noexcept
{
    if (deck == 0)
        return controlsA ? leftDeckControlsAKey : leftDeckControlsBKey;

    return controlsA ? rightDeckControlsAKey : rightDeckControlsBKey;
}

int DeckControlButton::getNeededInputs (int inputRouting, std::uint8_t deck) noexcept
{
    const bool left = deck == 0;

    switch (inputRouting)
    {
        case 1:  return left ? 4 : 2;
        case 2:  return left ? 2 : 6;
        case 3:  return left ? 6 : 2;
        case 4:  return left ? 4 : 6;
        case 5:  return left ? 6 : 4;
        default: return left ? 2 : 4;
    }
}

DeckControlButton::DeckControlButton (std::uint8_t deck, bool controlsA, settings::SettingsManager& settingsStore,
                                      AudioIO& audioIO)
    : VelqaButton ("DeckControlButton", 2),
      settings::PropertyComponent (settingsStore.getProperty (getSettingKey (deck, controlsA))),
      store (settingsStore),
      audio (audioIO),
      controlDeck (deck),
      deckA (controlsA)
{
    setImages();
    setTooltip (deck == 0 ? "Use Control Deck 1" : "Use Control Deck 2");
    setColour (deckColourId, controlsA ? deckAColour : deckBColour);
    setClickingTogglesState (true);
    update (true);
    audio.getChangeBroadcaster().addChangeListener (this);
}

DeckControlButton::~DeckControlButton()
{
    audio.getChangeBroadcaster().removeChangeListener (this);
}

void DeckControlButton::setImages()
{
    const auto colour = deckA ? deckAColour : deckBColour;
    const auto dark = juce::Colour (0xff202020);

    // The deck's five: off, on, off under the pointer, on under the pointer, pressed.
    const juce::Image deckSet[] = { makeBackground (dark, colour.darker (0.6f)), makeBackground (colour, colour.brighter (0.3f)),
                                    makeBackground (dark.brighter (0.3f), colour), makeBackground (colour.brighter (0.3f), colour.brighter (0.6f)),
                                    makeBackground (colour.darker (0.4f), colour) };
    const auto disabled = makeBackground (juce::Colour (0xff303030), juce::Colour (0xff404040));
    const int number = controlDeck + 1;
    const juce::Image icons[] = { makeIcon (number, colour), makeIcon (number, dark) };

    const std::pair<int, const juce::Image*> roles[] = {
        { 0, &deckSet[0] },  { 1, &deckSet[1] },  { 5, &deckSet[4] },  { 6, &deckSet[4] },  { 10, &deckSet[2] },
        { 11, &deckSet[3] }, { 15, &deckSet[4] }, { 16, &deckSet[4] }, { 20, &disabled },   { 21, &icons[0] },
        { 22, &icons[1] },   { 26, &icons[0] },   { 27, &icons[1] },   { 31, &icons[0] },   { 32, &icons[1] },
        { 36, &icons[0] },   { 37, &icons[1] },   { 51, &icons[0] },
    };

    for (const auto& [role, image] : roles)
        setImage (role, *image);
}

void DeckControlButton::update (bool enable)
{
    setState (readBool (getValue()) ? 1 : 0, false);

    auto* device = audio.getCurrentDevice();

    if (device == nullptr)
    {
        setEnabled (false);
        return;
    }

    const int inputs = device->getActiveInputChannels().countNumberOfSetBits();
    const auto& routing = store.getProperty (inputRoutingKey);
    const int mode = routing.isInt() ? routing.getInt() : 0;

    setEnabled (enable && inputs >= getNeededInputs (mode, controlDeck));
}

void DeckControlButton::clicked (const juce::ModifierKeys& modifiers)
{
    VelqaButton::clicked (modifiers);
    getValue().setBool (getToggleState());
}

control::ControlValue DeckControlButton::getControlValue() const
{
    return control::ControlValue::makeLogic (getToggleState());
}

} // namespace velqa
