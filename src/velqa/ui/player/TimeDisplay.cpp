#include "velqa/ui/player/TimeDisplay.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include <cmath>

namespace velqa
{

TimeDisplay::TimeDisplay (bool left, settings::SettingsManager* settingsStore) : leftSide (left), store (settingsStore)
{
    if (store != nullptr && store->hasProperty (settingKey()))
        remainingMode = store->getProperty (settingKey()).getBool();

    label.setColour (juce::Label::textColourId, getPaletteColour2());
    label.setJustificationType (leftSide ? juce::Justification::centredLeft : juce::Justification::centredRight);
    addAndMakeVisible (label);
    // Clicks on the text reach the display.
    label.addMouseListener (this, true);
    updateText();
}

TimeDisplay::~TimeDisplay()
{
    label.removeMouseListener (this);
}

void TimeDisplay::setTime (double positionMs)
{
    const double seconds = (remainingMode ? positionMs - trackLengthMs : positionMs) / 1000.0;

    if (seconds == shownSeconds)
        return;

    // The text shows tenths of a second: a deck playing moves its time on every frame, its
    // text ten times a second.
    const bool textChanges = shownTenths (seconds) != shownTenths (shownSeconds);
    shownSeconds = seconds;

    if (textChanges)
        updateText();
}

std::int64_t TimeDisplay::shownTenths (double seconds)
{
    // As timeText reads the time; the sign apart, so that -0.05 s and 0.05 s differ.
    const auto tenths = static_cast<std::int64_t> (std::abs (seconds) * 1000.0 + 1e-6) / 100;
    return seconds < 0.0 ? -tenths - 1 : tenths;
}

void TimeDisplay::setRemainingMode (bool on)
{
    if (on == remainingMode)
        return;

    remainingMode = on;
    const double converted = shownSeconds + (on ? -trackLengthMs : trackLengthMs) / 1000.0;

    if (converted != shownSeconds)
    {
        shownSeconds = converted;
        updateText();
    }

    if (store != nullptr)
        store->setProperty (settingKey(), settings::PropertyValue (on));

    repaint();
    sendChangeMessage();
}

juce::String TimeDisplay::timeText (double seconds)
{
    // A millionth of a millisecond keeps 2.3 s (2299.9999... ms in binary) at 2.3.
    const auto totalMs = static_cast<std::int64_t> (std::abs (seconds) * 1000.0 + 1e-6);
    const int milliseconds = static_cast<int> (totalMs % 1000);
    const int wholeSeconds = static_cast<int> ((totalMs / 1000) % 60);
    const int minutes = static_cast<int> (totalMs / 60000);

    return juce::String (seconds < 0.0 ? "-" : " ") + zeroPaddedNumber (minutes, 2) + ":" + zeroPaddedNumber (wholeSeconds, 2)
           + ":" + zeroPaddedNumber (milliseconds, 3).substring (0, 1);
}

void TimeDisplay::updateText()
{
    label.setText (timeText (shownSeconds), juce::sendNotification);
}

void TimeDisplay::mouseDown (const juce::MouseEvent&)
{
    setRemainingMode (! remainingMode);
}

void TimeDisplay::resized()
{
    label.setFont (juce::Font ("Arial", static_cast<float> (getHeight() - 1), juce::Font::plain));
    label.setBounds (getLocalBounds());
}

juce::String deckLetterFromMask (juce::String& text, std::uint8_t mask)
{
    switch (mask)
    {
        case 1: text = "A"; break;
        case 2: text = "B"; break;
        case 4: text = "C"; break;
        case 8: text = "D"; break;
        default: text = {}; break;
    }

    return text;
}

} // namespace velqa
