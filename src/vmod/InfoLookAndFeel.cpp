#include "vmod/InfoLookAndFeel.h"

#include "core/ProcessSingleton.h"

namespace vmod
{

namespace
{
constinit core::ProcessSingleton<InfoLookAndFeelColourCatalog> infoCatalog;

const juce::Colour nearBlack = juce::Colour (0xff000000).brighter (0.05f);
const juce::Colour valueText (0xffb8c0ca);
const juce::Colour lightText (0xffe6e6e6);
const juce::Colour fieldBackground = juce::Colour (0xff151515).darker (0.15f);
const juce::Colour orange (0xffffa500);

struct ColourSetting
{
    int id;
    juce::Colour colour;
};

const ColourSetting infoColours[] {
    { 0x20900100, nearBlack },
    { 0x20900101, nearBlack },
    { 0x20900103, nearBlack },
    { 0x20900102, nearBlack.brighter (0.25f) },
    { 0x20900104, valueText },
    { 0x1000100, juce::Colour (0xff555555) },
    { 0x1000103, lightText },
    { 0x1000102, lightText },
    { 0x1000200, fieldBackground },
    { 0x1000201, valueText },
    { 0x1000202, orange },
    { 0x1000206, orange },
    { 0x1000203, juce::Colour (0xff000000) },
    { 0x1000204, juce::Colour (0xffffffff) },
    { 0x1000205, juce::Colour (0x00000000) },
    { 0x1000207, juce::Colour (0x00000000) },
    { 0x1000281, valueText },
    { 0x20200300, nearBlack },
    { 0x20200306, nearBlack },
    { 0x20200301, lightText },
    { 0x20200307, lightText },
    { 0x20200304, juce::Colour (0xff696969) },
    { 0x20200305, juce::Colour (0xff595969) },
    { 0x1002800, nearBlack },
    { 0x20300702, lightText },
    { 0x20300701, juce::Colour (0xff322b25) },
    { 0x1001200, fieldBackground },
    { 0x1001300, juce::Colour (0xff555555) },
    { 0x1001310, juce::Colour (0xff555555) },
    { 0x1001311, juce::Colour (0xff555555) },
    { 0x1001312, juce::Colour (0xff555555) },
    { 0x1001400, valueText },
    { 0x1001500, fieldBackground },
    { 0x1001600, orange },
    { 0x1001700, juce::Colour (0x00000000) },
};

bool hasFocusWithin (juce::Component& component)
{
    return component.hasKeyboardFocus (true);
}
} // namespace

//==============================================================================
InfoLookAndFeelColourCatalog::InfoLookAndFeelColourCatalog()
{
    registerColour (0x20900100, "InfoSection", "BackgroundGradientStartColour");
    registerColour (0x20900101, "InfoSection", "BackgroundGradientStopColour");
    registerColour (0x20900102, "InfoSection", "LinesGradientStartColour");
    registerColour (0x20900103, "InfoSection", "LinesGradientStopColour");
    registerColour (0x20900104, "InfoSection", "ValueTextColour");
}

InfoLookAndFeelColourCatalog::~InfoLookAndFeelColourCatalog()
{
    infoCatalog.forget (this);
}

InfoLookAndFeelColourCatalog* InfoLookAndFeelColourCatalog::getInstance()
{
    return infoCatalog.get ([] { return new InfoLookAndFeelColourCatalog(); });
}

//==============================================================================
InfoLookAndFeel::InfoLookAndFeel()
{
    for (const auto& setting : infoColours)
        setColour (setting.id, setting.colour);
}

InfoLookAndFeel::~InfoLookAndFeel() = default;

juce::LookAndFeelColourCatalog* InfoLookAndFeel::getColourCatalog()
{
    return InfoLookAndFeelColourCatalog::getInstance();
}

void InfoLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                            bool isMouseOver, bool isButtonDown)
{
    auto colour = backgroundColour;

    if (isButtonDown)
        colour = colour.contrasting (0.2f);
    else if (isMouseOver)
        colour = colour.contrasting (0.1f);

    colour = colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour (colour);
    g.fillRoundedRectangle (bounds, 5.0f);

    if (hasFocusWithin (button))
    {
        g.setColour (orange);
        g.drawRoundedRectangle (bounds.reduced (1.0f), 5.0f, 2.0f);
    }
}

void InfoLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isButtonDown)
{
    const auto colour = button.findColour (isButtonDown ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto fontHeight = juce::roundToInt (g.getCurrentFont().getHeight() * 0.8f);
    const auto corner = juce::jmin (button.getWidth(), button.getHeight()) / 2;
    const auto leftIndent = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));

    g.setFont (juce::Font (14.0f));
    g.drawFittedText (button.getButtonText(), leftIndent, 3, button.getWidth() - leftIndent - rightIndent, button.getHeight() - 6,
                      juce::Justification::centred, 2, 0.7f);
}

} // namespace vmod
