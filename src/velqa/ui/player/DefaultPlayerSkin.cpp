#include "velqa/ui/player/DefaultPlayerSkin.h"

#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/InfoDisplay.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/TempoEditor.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include <functional>
#include <map>

namespace velqa
{

namespace
{
using Family = DefaultPlayerSkin::Family;
using Look = DefaultPlayerSkin::Look;
using Role = VelqaButton::Role;

/** The program looks' accent colour. */
constexpr int accentColourId = 0x1001c00;

const juce::Colour keyColour (0xff2a2a2a);
const juce::Colour pressedKeyColour (0xff1a1a1a);
const juce::Colour glyphLight (0xffdcdcdc);
// Dark enough to read 4.5 : 1 on the red deck's lit key as well as on the yellow one.
const juce::Colour glyphDark (0xff0e0e0e);
const juce::Colour paletteGrey (204, 204, 204);
const juce::Colour seekCaptionColour (0xffa8acb4);

bool isYellow (std::uint8_t code) noexcept
{
    return code == 1 || code == 4;
}

/** The image drawn once under the key and kept in the image cache after. */
juce::Image cached (const juce::String& key, int width, int height, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw)
{
    const auto hash = key.hashCode64();
    auto image = juce::ImageCache::getFromHashCode (hash);

    if (image.isValid())
        return image;

    image = juce::Image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        draw (g, image.getBounds().toFloat());
    }
    juce::ImageCache::addImageToCache (image, hash);
    return image;
}

juce::Point<int> familySize (Family family) noexcept
{
    switch (family)
    {
        case Family::large: return { 19, 31 };
        case Family::small: return { 20, 18 };
        case Family::narrow: return { 22, 18 };
    }

    return { 19, 31 };
}

const char* familyName (Family family) noexcept
{
    return family == Family::large ? "large" : family == Family::small ? "small" : "narrow";
}

/** The glyph drawn in an icon: a few are shapes, the rest text. */
void drawGlyph (juce::Graphics& g, const juce::String& glyph, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    const auto centre = area.getCentre();
    const float s = std::min (area.getWidth(), area.getHeight()) * 0.3f;

    const auto triangle = [&g] (juce::Point<float> c, float size, bool right)
    {
        juce::Path p;
        const float d = right ? 1.0f : -1.0f;
        p.addTriangle (c.x - d * size, c.y - size, c.x - d * size, c.y + size, c.x + d * size, c.y);
        g.fillPath (p);
    };

    if (glyph == "play")
        triangle (centre, s, true);
    else if (glyph.startsWithChar ('^'))
    {
        // A caption over a value the control draws itself below it.
        g.setFont (DefaultPlayerSkin::glyphFont (0.0f));
        g.drawText (glyph.substring (1), area.withHeight (13.0f), juce::Justification::centred, false);
    }
    else if (glyph == "<<" || glyph == ">>")
    {
        triangle ({ centre.x - s * 0.55f, centre.y }, s * 0.6f, glyph == ">>");
        triangle ({ centre.x + s * 0.55f, centre.y }, s * 0.6f, glyph == ">>");
    }
    else
    {
        // Never below 11 px, never squeezed: the layout gives every key room for its word.
        g.setFont (DefaultPlayerSkin::glyphFont (area.getHeight()));
        g.drawText (glyph, area, juce::Justification::centred, false);
    }
}

/** Tells the layout dump which word a key shows and in which colours (light when unlit, dark
    when lit): the word is part of the key's picture, so nothing else can say it. */
void markText (juce::Component& b, const juce::String& glyph, int width, int height, bool litIsDark = true)
{
    if (glyph.isEmpty() || glyph == "play" || glyph == "<<" || glyph == ">>")
        return;

    const bool caption = glyph.startsWithChar ('^');
    auto& p = b.getProperties();
    p.set ("skinText", caption ? glyph.substring (1) : glyph);
    p.set ("skinTextHeight", (double) DefaultPlayerSkin::glyphFont (caption ? 0.0f : (float) height).getHeight());
    p.set ("skinTextColour0", glyphLight.toString());
    p.set ("skinTextColour1", (litIsDark ? glyphDark : glyphLight).toString());
    // The picture is fitted into the key: the word grows or shrinks with it.
    p.set ("skinTextPicture", juce::String (width) + " " + juce::String (height));
}

enum class Pattern
{
    lit,       // states 0 and 1, each with its icon; state 1 is the lit key
    momentary, // state 0, a pressed icon for the pressed look
    unlit      // both states on the unlit key, each with its icon and pressed icon
};

void setIcons (VelqaButton& b, int state, const juce::Image& normal, const juce::Image& pressed)
{
    b.setImage (Role::secondSetOffset + Role::normalRole + state, normal);
    b.setImage (Role::secondSetOffset + Role::overRole + state, normal);
    b.setImage (Role::secondSetOffset + Role::overPressedRole + state, pressed);
}

/** The backgrounds and icons of a button by its pattern; glyphs per state, icons of that size. */
void dress (VelqaButton& b, Pattern pattern, Family family, std::uint8_t code, const juce::StringArray& glyphs, int iconWidth, int iconHeight)
{
    const auto bg = [&] (Look look) { return DefaultPlayerSkin::background (family, look, code); };
    const auto glyph = [&] (int state) { return glyphs[juce::jmin (state, glyphs.size() - 1)]; };
    markText (b, glyphs[0], iconWidth, iconHeight, pattern == Pattern::lit);

    switch (pattern)
    {
        case Pattern::lit:
            for (int k = 0; k < 2; ++k)
            {
                b.setImage (Role::normalRole + k, bg (k == 0 ? Look::neutral : Look::lit));
                b.setImage (Role::overRole + k, bg (k == 0 ? Look::over : Look::litOver));
                b.setImage (Role::overPressedRole + k, bg (k == 0 ? Look::pressed : Look::litPressed));
                const auto image = DefaultPlayerSkin::icon (glyph (k), iconWidth, iconHeight, k == 1);
                setIcons (b, k, image, image);
            }
            break;

        case Pattern::momentary:
            b.setImage (Role::normalRole, bg (Look::neutral));
            b.setImage (Role::overRole, bg (Look::over));
            b.setImage (Role::overPressedRole, bg (Look::litPressed));
            setIcons (b, 0, DefaultPlayerSkin::icon (glyph (0), iconWidth, iconHeight, false),
                      DefaultPlayerSkin::icon (glyph (0), iconWidth, iconHeight, true));
            break;

        case Pattern::unlit:
            for (int k = 0; k < 2; ++k)
            {
                b.setImage (Role::normalRole + k, bg (Look::neutral));
                b.setImage (Role::overRole + k, bg (Look::over));
                b.setImage (Role::overPressedRole + k, bg (Look::litPressed));
                setIcons (b, k, DefaultPlayerSkin::icon (glyph (k), iconWidth, iconHeight, false),
                          DefaultPlayerSkin::icon (glyph (k), iconWidth, iconHeight, true));
            }
            break;
    }
}

std::unique_ptr<VelqaButton> button (const juce::String& name, int states, const juce::String& tooltip, const juce::String& text = {})
{
    auto b = std::make_unique<VelqaButton> (name, states);
    b->setTooltip (tooltip);

    if (text.isNotEmpty())
        b->setText (text, -1);

    return b;
}

/** A look of the program's that the framework deletes at shutdown, with the deck's accent: one
    per kind and colour, shared by every deck panel that asks for it (made again after a
    shutdown deleted it). */
template <class Look = VelqaLookAndFeelDeletedAtShutdown>
VelqaLookAndFeel* sharedLook (const juce::String& key, juce::Colour accent, const std::function<void (VelqaLookAndFeel&)>& setUp = {})
{
    static std::map<juce::String, juce::WeakReference<juce::LookAndFeel>> looks;
    auto& held = looks[key + "/" + accent.toString()];

    if (auto* existing = dynamic_cast<VelqaLookAndFeel*> (held.get()))
        return existing;

    auto* look = new Look();
    look->setColour (accentColourId, accent);

    if (setUp)
        setUp (*look);

    held = look;
    return look;
}
} // namespace

//==============================================================================
juce::Colour DefaultPlayerSkin::deckColour (std::uint8_t code)
{
    return isYellow (code) ? juce::Colour (240, 200, 48) : juce::Colour (240, 70, 48);
}

juce::Image DefaultPlayerSkin::background (Family family, Look look, std::uint8_t code)
{
    const auto size = familySize (family);
    const auto colour = deckColour (code);
    const bool coloured = look != Look::neutral;
    const auto key = juce::String ("deckSkin/bg/") + familyName (family) + "/" + juce::String ((int) look) + "/"
                     + (coloured ? (isYellow (code) ? "yellow" : "red") : "neutral");

    return cached (key, size.x, size.y,
                   [look, colour] (juce::Graphics& g, juce::Rectangle<float> r)
                   {
                       const auto key = r.reduced (0.5f);
                       const bool lit = look == Look::lit || look == Look::litOver || look == Look::litPressed;
                       g.setColour (lit ? (look == Look::litPressed ? colour.darker (0.3f) : colour)
                                        : (look == Look::pressed ? pressedKeyColour : keyColour));
                       g.fillRoundedRectangle (key, 2.0f);

                       if (look == Look::over || look == Look::pressed)
                       {
                           g.setColour (colour);
                           g.drawRoundedRectangle (key, 2.0f, 1.0f);
                       }
                       else if (look == Look::litOver)
                       {
                           g.setColour (juce::Colours::white.withAlpha (0.8f));
                           g.drawRoundedRectangle (key, 2.0f, 1.0f);
                       }
                       else if (look == Look::litPressed)
                       {
                           g.setColour (colour.darker (0.7f));
                           g.drawRoundedRectangle (key, 2.0f, 1.0f);
                       }
                   });
}

juce::Font DefaultPlayerSkin::glyphFont (float keyHeight)
{
    return juce::Font ("Arial", juce::jlimit (11.0f, 13.0f, keyHeight * 0.6f), juce::Font::bold);
}

juce::Image DefaultPlayerSkin::icon (const juce::String& glyph, int width, int height, bool dark)
{
    const auto key = "deckSkin/icon/" + glyph + "/" + juce::String (width) + "x" + juce::String (height) + (dark ? "/dark" : "/light");
    return cached (key, width, height, [glyph, dark] (juce::Graphics& g, juce::Rectangle<float> r) { drawGlyph (g, glyph, r, dark ? glyphDark : glyphLight); });
}

//==============================================================================
std::unique_ptr<VelqaButton> DefaultPlayerSkin::createPlayPauseButton (std::uint8_t code)
{
    auto b = button ("PlayPause", 2, "Play/Pause (Return plays the current deck)", "PLAY");
    dress (*b, Pattern::lit, Family::large, code, { "play" }, 54, 31);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createCueButton (std::uint8_t code)
{
    auto b = button ("Cue\nStop", 2, "Cue/Stop (C on the current deck)");
    dress (*b, Pattern::lit, Family::large, code, { "CUE" }, 54, 31);
    b->setImage (Role::pressedRole, background (Family::large, Look::lit, code));
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createCuePlayButton()
{
    return button ("Cue\nPlay", 2, "Cue/Play");
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createFlexibleModeButton (std::uint8_t code)
{
    auto b = button ("Flexible", 2, "Flexible Mode (F3)");
    dress (*b, Pattern::lit, Family::large, code, { "FLX" }, 54, 31);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createRelativeModeButton (std::uint8_t code)
{
    std::unique_ptr<VelqaButton> b = std::make_unique<ButtonWithWarningState> ("Relative");
    b->setTooltip ("Relative Mode (F2)");
    dress (*b, Pattern::lit, Family::large, code, { "REL" }, 54, 31);
    // The warning state looks lit, its icon marked.
    b->setImage (Role::normalRole + 2, background (Family::large, Look::lit, code));
    b->setImage (Role::overRole + 2, background (Family::large, Look::litOver, code));
    b->setImage (Role::overPressedRole + 2, background (Family::large, Look::litPressed, code));
    const auto warning = icon ("REL!", 54, 31, true);
    setIcons (*b, 2, warning, warning);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createAbsoluteModeButton (std::uint8_t code)
{
    auto b = button ("Absolute", 2, "Absolute Mode (F1)");
    dress (*b, Pattern::lit, Family::large, code, { "ABS" }, 54, 31);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createVinylModeButton (std::uint8_t code)
{
    auto b = button ("Vinyl Mode", 2, "CD / Vinyl Mode (V)");
    dress (*b, Pattern::unlit, Family::small, code, { "CD", "V" }, 20, 18);

    for (int k = 0; k < 2; ++k)
        b->setImage (Role::secondSetOffset + Role::pressedRole + k, icon (k == 0 ? "CD" : "V", 20, 18, true));

    return b;
}

namespace
{
std::unique_ptr<VelqaButton> zoomButton (const juce::String& name, const juce::String& tooltip, const juce::String& glyph, std::uint8_t code)
{
    auto b = button (name, 2, tooltip);
    dress (*b, Pattern::momentary, Family::small, code, { glyph }, 20, 18);
    b->setImage (Role::pressedRole, DefaultPlayerSkin::background (Family::small, Look::litPressed, code));
    b->setImage (Role::secondSetOffset + Role::pressedRole, DefaultPlayerSkin::icon (glyph, 20, 18, true));
    return b;
}
} // namespace

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createZoomInButton (std::uint8_t code) { return zoomButton ("Zoom In", "Zoom In", "+", code); }
std::unique_ptr<VelqaButton> DefaultPlayerSkin::createZoomOutButton (std::uint8_t code) { return zoomButton ("Zoom Out", "Zoom Out", "-", code); }
std::unique_ptr<VelqaButton> DefaultPlayerSkin::createZoomResetButton (std::uint8_t code) { return zoomButton ("Zoom Reset", "Reset Zoom", "o", code); }

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createScrollModeButton (std::uint8_t code)
{
    auto b = button ("scrollMode", 2, "Change Scroll Mode");
    b->setClickingTogglesState (true);
    dress (*b, Pattern::lit, Family::small, code, { "<>", "><" }, 20, 18);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createPitchModeButton (std::uint8_t code)
{
    auto b = button ("PitchMode", 3, "Select Pitch Mode (P)");
    b->setWheelSteps (true);
    b->setClickingTogglesState (true);
    const char* glyphs[] = { "SPEED", "MT", "HYBRID" };

    for (int k = 0; k < 3; ++k)
    {
        b->setImage (Role::normalRole + k, background (Family::narrow, Look::neutral, code));
        b->setImage (Role::overRole + k, background (Family::narrow, Look::over, code));
        b->setImage (Role::pressedRole + k, background (Family::narrow, Look::pressed, code));
        const auto normal = icon (glyphs[k], 56, 18, false);
        b->setImage (Role::secondSetOffset + Role::normalRole + k, normal);
        b->setImage (Role::secondSetOffset + Role::overRole + k, normal);
        b->setImage (Role::secondSetOffset + Role::pressedRole + k, icon (glyphs[k], 56, 18, true));
    }

    markText (*b, "HYBRID", 56, 18, false);

    return b;
}

namespace
{
std::unique_ptr<VelqaButton> bendButton (const juce::String& name, const juce::String& tooltip, const juce::String& text, std::uint8_t code)
{
    auto b = button (name, 2, tooltip, text);
    b->setImage (Role::normalRole, DefaultPlayerSkin::background (Family::narrow, Look::neutral, code));
    b->setImage (Role::overRole, DefaultPlayerSkin::background (Family::narrow, Look::over, code));
    b->setImage (Role::overPressedRole, DefaultPlayerSkin::background (Family::narrow, Look::litPressed, code));
    b->setImage (Role::normalRole + 1, DefaultPlayerSkin::background (Family::narrow, Look::litPressed, code));
    const auto normal = DefaultPlayerSkin::icon (text, 22, 18, false), pressed = DefaultPlayerSkin::icon (text, 22, 18, true);
    markText (*b, text, 22, 18, false);
    b->setImage (Role::secondSetOffset + Role::normalRole, normal);
    b->setImage (Role::secondSetOffset + Role::overRole, normal);
    b->setImage (Role::secondSetOffset + Role::overPressedRole, pressed);
    b->setImage (Role::secondSetOffset + Role::normalRole + 1, pressed);
    b->setToggleState (false, juce::dontSendNotification);
    return b;
}
} // namespace

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createPitchBendUpButton (std::uint8_t code) { return bendButton ("Pitch Bend Up", "Pitch Bend Up (D)", "+", code); }
std::unique_ptr<VelqaButton> DefaultPlayerSkin::createPitchBendDownButton (std::uint8_t code) { return bendButton ("Pitch Bend Down", "Pitch Bend Down (E)", "-", code); }

std::unique_ptr<PitchSlider> DefaultPlayerSkin::createPitchSlider (std::uint8_t code)
{
    auto slider = std::make_unique<PitchSlider>();
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setInsets (0, 4, -10, -10);
    slider->setTooltip ("Pitch");

    const auto colour = deckColour (code);
    auto* look = sharedLook ("pitchSlider", colour, [code, colour] (VelqaLookAndFeel& l)
    {
        auto* const look = &l;
        look->setImage (VelqaLookAndFeel::verticalTrackRole, cached ("deckSkin/pitch/track", 31, 88, [] (juce::Graphics& g, juce::Rectangle<float> r)
        {
            g.setColour (juce::Colour (0xff111111));
            g.fillRoundedRectangle (r.withSizeKeepingCentre (5.0f, r.getHeight() - 4.0f), 2.0f);
            g.setColour (juce::Colour (0xff555555));
            for (int i = 0; i <= 8; ++i)
            {
                const float y = 4.0f + (r.getHeight() - 8.0f) * (float) i / 8.0f;
                const float w = i == 4 ? 10.0f : 6.0f;
                g.drawHorizontalLine ((int) y, 2.0f, 2.0f + w);
                g.drawHorizontalLine ((int) y, r.getWidth() - 2.0f - w, r.getWidth() - 2.0f);
            }
        }));

        const auto thumb = [] (const juce::String& key, juce::Colour outline, float alpha)
        {
            return cached (key, 43, 26, [outline, alpha] (juce::Graphics& g, juce::Rectangle<float> r)
            {
                const auto body = r.reduced (1.5f);
                g.setColour (juce::Colour (0xff303030).withMultipliedAlpha (alpha));
                g.fillRoundedRectangle (body, 3.0f);
                g.setColour (juce::Colour (0xffd0d0d0).withMultipliedAlpha (alpha));
                g.fillRect (body.withSizeKeepingCentre (body.getWidth() - 6.0f, 2.0f));

                if (! outline.isTransparent())
                {
                    g.setColour (outline);
                    g.drawRoundedRectangle (body, 3.0f, 1.5f);
                }
            });
        };

        look->setImage (VelqaLookAndFeel::verticalThumbOverRole, thumb (isYellow (code) ? "deckSkin/pitch/thumbYellow" : "deckSkin/pitch/thumbRed", colour, 1.0f));
        look->setImage (VelqaLookAndFeel::verticalThumbRole, thumb ("deckSkin/pitch/thumb", juce::Colours::transparentBlack, 1.0f));
        look->setImage (VelqaLookAndFeel::verticalThumbDisabledRole, thumb ("deckSkin/pitch/thumbDimmed", juce::Colours::transparentBlack, 0.4f));
    });
    slider->setLookAndFeel (look);
    return slider;
}

std::unique_ptr<InfoDisplay> DefaultPlayerSkin::createInfoDisplay (std::uint8_t code)
{
    return std::make_unique<InfoDisplay> (paletteGrey, isYellow (code));
}

std::unique_ptr<TempoEditor> DefaultPlayerSkin::createTempoEditor (std::uint8_t code)
{
    auto editor = std::make_unique<TempoEditor> (isYellow (code));
    // The red deck's own colour reads only 4.4 : 1 on the deck's background: its text is a lighter red.
    editor->setColourAndFont (juce::Font ("Arial", 20.0f, juce::Font::plain), isYellow (code) ? deckColour (code) : juce::Colour (240, 96, 76));
    return editor;
}

std::unique_ptr<TimeDisplay> DefaultPlayerSkin::createTimeDisplay (std::uint8_t code, settings::SettingsManager* store)
{
    return std::make_unique<TimeDisplay> (isYellow (code), store);
}

std::unique_ptr<PitchDisplay> DefaultPlayerSkin::createPitchDisplay()
{
    return std::make_unique<PitchDisplay>();
}

std::unique_ptr<FocusComponent> DefaultPlayerSkin::createFocusComponent (std::uint8_t code)
{
    juce::String letter = code == 1 ? "A" : code == 2 ? "B" : code == 4 ? "C" : code == 8 ? "D" : "";
    auto focus = std::make_unique<FocusComponent>();

    for (int state = 0; state < 3; ++state)
    {
        const auto colour = state == 0 ? juce::Colour (0xff6a6a6a) : deckColour (code);
        focus->setImage (state, cached ("deckSkin/focus/" + letter + juce::String (state == 0 ? 0 : 1), 36, 36,
                                        [letter, colour] (juce::Graphics& g, juce::Rectangle<float> r)
                                        {
                                            g.setColour (colour);
                                            g.setFont (juce::Font ("Arial", 30.0f, juce::Font::bold));
                                            g.drawText (letter, r, juce::Justification::centred);
                                        }));
    }

    return focus;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createBeatGridButton (int command, std::uint8_t code)
{
    struct Row
    {
        const char* name;
        int states;
        const char* tooltip;
        const char* glyph;
    };

    static const Row rows[] = { { "DefineDownBeat", 2, "Define Downbeat", "|" },       { "ShrinkBeatIntervals", 1, "Shrink Beat Intervals", "><" },
                                { "ExpandBeatIntervals", 1, "Expand Beat Intervals", "<>" }, { "CreateGrid", 1, "Add Beatgrid", "+" },
                                { "RemoveGrid", 1, "Remove Beatgrid", "-" },          { "MoveGridLeft", 1, "Move Beatgrid Left", "<" },
                                { "MoveGridRight", 1, "Move Beatgrid Right", ">" },   { "DoubleBpm", 1, "Double BPM", "x2" },
                                { "HalveBpm", 1, "Halve BPM", "/2" },                 { "ClearAnalyzeBeatGrid", 2, "Clear Beatgrid", "X" },
                                { "HideShowGridEdit", 2, "Show Beatgrid Editor", "E" } };

    if (command < 0 || command > 10)
        return nullptr;

    const auto& row = rows[command];
    auto b = button (row.name, row.states, row.tooltip);

    if (command == 9)
        dress (*b, Pattern::unlit, Family::small, code, { "X", "A" }, 20, 18);
    else if (command == 10)
    {
        dress (*b, Pattern::lit, Family::small, code, { row.glyph }, 20, 18);
        b->setImage (Role::overPressedRole, background (Family::small, Look::litPressed, code));
        b->setImage (Role::pressedRole, background (Family::small, Look::litPressed, code));
    }
    else
        dress (*b, Pattern::momentary, Family::small, code, { row.glyph }, 20, 18);

    return b;
}

std::unique_ptr<LocatorButton> DefaultPlayerSkin::createLocatorButton (int index, std::uint8_t code)
{
    auto b = std::make_unique<LocatorButton> (index, code);

    if (index >= 0 && index <= 7)
        b->setTooltip ("Set/Play Locator " + juce::String (index + 1) + " (" + juce::String (index + 1) + ")");

    for (int k = 0; k < 2; ++k)
    {
        b->setImage (Role::normalRole + k, background (Family::narrow, Look::neutral, code));
        b->setImage (Role::overRole + k, background (Family::narrow, Look::over, code));
        b->setImage (Role::highlightedRole + k, background (Family::narrow, Look::over, code));
    }

    b->setImage (Role::pressedRole, background (Family::narrow, Look::over, code));
    b->setImage (Role::pressedRole + 1, background (Family::narrow, Look::litPressed, code));
    b->setLookAndFeel (sharedLook ("locator", deckColour (code), [] (VelqaLookAndFeel& look) { look.setColour (7, paletteGrey); }));
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createDelocatorButton (int index, std::uint8_t code)
{
    auto b = button ("Delocator " + juce::String (index), 2, index >= 0 && index <= 7 ? "Reset Locator " + juce::String (index + 1) + " (shift + " + juce::String (index + 1) + ")" : juce::String());
    b->getProperties().set ("id", index);

    for (int k = 0; k < 2; ++k)
    {
        b->setImage (Role::normalRole + k, background (Family::narrow, Look::neutral, code));
        b->setImage (Role::overRole + k, background (Family::narrow, Look::over, code));
    }

    b->setImage (Role::pressedRole, background (Family::narrow, Look::pressed, code));
    const auto a = icon ("x", 18, 18, false), bIcon = icon ("x", 18, 18, true);
    markText (*b, "x", 18, 18, false);
    b->setImage (Role::secondSetOffset + Role::normalRole, a);
    b->setImage (Role::secondSetOffset + Role::overRole, a);
    b->setImage (Role::secondSetOffset + Role::normalRole + 1, bIcon);
    b->setImage (Role::secondSetOffset + Role::overRole + 1, bIcon);
    b->setImage (Role::secondSetOffset + Role::pressedRole, bIcon);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createLoopButton (std::uint8_t code)
{
    auto b = button ("loopButton", 2, "Loop ON/OFF (L)", "LOOP");
    b->setClickingTogglesState (true);
    dress (*b, Pattern::lit, Family::narrow, code, { "LOOP" }, 52, 18);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createLoopInButton (std::uint8_t code)
{
    auto b = button ("loopInButton", 2, "Loop In (I)", "IN");
    dress (*b, Pattern::lit, Family::narrow, code, { "IN" }, 32, 18);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createLoopOutButton (std::uint8_t code)
{
    auto b = button ("loopOutButton", 2, "Loop Out (O)", "OUT");
    dress (*b, Pattern::lit, Family::narrow, code, { "OUT" }, 32, 18);
    return b;
}

namespace
{
/** Paints the seek-length selector from its three images: the background, lit under the mouse,
    stretched to the selector, and the picture with its word on top. */
struct SeekSliderLookAndFeel : VelqaLookAndFeelDeletedAtShutdown
{
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position, float minimum, float maximum,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override
    {
        auto* seek = dynamic_cast<SeekLengthSlider*> (&slider);

        if (style != juce::Slider::LinearBar || seek == nullptr)
        {
            VelqaLookAndFeel::drawLinearSlider (g, x, y, width, height, position, minimum, maximum, style, slider);
            return;
        }

        const auto background = seek->getImage (slider.isMouseOverOrDragging() ? 1 : 0);

        if (background.isValid())
            g.drawImage (background, slider.getLocalBounds().toFloat());

        const auto picture = seek->getImage (2);

        if (picture.isValid())
            g.drawImageAt (picture, 0, 0);
    }
};
} // namespace

std::unique_ptr<SeekLengthSlider> DefaultPlayerSkin::createSeekLengthSlider (std::uint8_t code)
{
    auto slider = std::make_unique<SeekLengthSlider> ("seekLengthSlider");
    slider->setImage (0, background (Family::large, Look::neutral, code));
    slider->setImage (1, background (Family::large, Look::over, code));
    slider->setImage (2, cached ("deckSkin/seekLength", 54, 36, [] (juce::Graphics& g, juce::Rectangle<float> r)
    {
        g.setColour (seekCaptionColour);
        g.setFont (glyphFont (0.0f));
        g.drawText ("SEEK", r.withHeight (13.0f), juce::Justification::centred);
    }));
    slider->getProperties().set ("skinText", "SEEK");
    slider->getProperties().set ("skinTextHeight", (double) glyphFont (0.0f).getHeight());
    slider->getProperties().set ("skinTextColour0", seekCaptionColour.toString());
    slider->getProperties().set ("skinTextColour1", seekCaptionColour.toString());
    slider->getProperties().set ("skinTextPicture", "54 36");
    slider->setLookAndFeel (sharedLook<SeekSliderLookAndFeel> ("seekLength", deckColour (code)));
    slider->setColour (juce::Slider::textBoxTextColourId, paletteGrey);
    return slider;
}

namespace
{
std::unique_ptr<VelqaButton> seekButton (const juce::String& name, const juce::String& tooltip, const juce::String& text,
                                         const juce::String& glyph, std::uint8_t code)
{
    auto b = button (name, 2, tooltip, text);
    b->setImage (Role::normalRole, DefaultPlayerSkin::background (Family::large, Look::neutral, code));
    b->setImage (Role::normalRole + 1, DefaultPlayerSkin::background (Family::large, Look::lit, code));
    b->setImage (Role::overRole, DefaultPlayerSkin::background (Family::large, Look::over, code));
    b->setImage (Role::overRole + 1, DefaultPlayerSkin::background (Family::large, Look::litOver, code));
    b->setImage (Role::pressedRole, DefaultPlayerSkin::background (Family::large, Look::lit, code));
    b->setImage (Role::pressedRole + 1, DefaultPlayerSkin::background (Family::large, Look::lit, code));
    const auto normal = DefaultPlayerSkin::icon (glyph, 19, 31, false), pressed = DefaultPlayerSkin::icon (glyph, 19, 31, true);
    b->setImage (Role::secondSetOffset + Role::normalRole, normal);
    b->setImage (Role::secondSetOffset + Role::overRole, normal);
    b->setImage (Role::secondSetOffset + Role::overPressedRole, pressed);

    for (int role : { (int) Role::normalRole, (int) Role::overRole, (int) Role::pressedRole, (int) Role::overPressedRole })
        b->setImage (Role::secondSetOffset + role + 1, pressed);

    return b;
}
} // namespace

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createSmartSeekBackButton (std::uint8_t code)
{
    return seekButton ("smartSeekBack", "Smart Seek Backward", "DEC", "<<", code);
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createSmartSeekForwardButton (std::uint8_t code)
{
    return seekButton ("smartSeekFor", "Smart Seek Forward", "INC", ">>", code);
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createAutoLoopShrinkButton (std::uint8_t code)
{
    auto b = button ("AutoLoopDecrement", 2, "Shrink Auto-Loop (J)");
    dress (*b, Pattern::momentary, Family::large, code, { "-" }, 19, 31);
    return b;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createAutoLoopExtendButton (std::uint8_t code)
{
    auto b = button ("AutoLoopIncrement", 2, "Extend Auto-Loop (K)", "+");
    dress (*b, Pattern::momentary, Family::large, code, { "+" }, 19, 31);
    b->setToggleState (false, juce::dontSendNotification);
    return b;
}

std::unique_ptr<AutoLoopDisplay> DefaultPlayerSkin::createAutoLoopToggle (std::uint8_t code)
{
    auto display = std::make_unique<AutoLoopDisplay>();
    display->setTooltip ("Toggle Auto-Loop");
    display->setClickingTogglesState (true);
    dress (*display, Pattern::lit, Family::large, code, { "^AUTO" }, 54, 36);
    display->setLookAndFeel (sharedLook ("autoLoop", deckColour (code), [] (VelqaLookAndFeel& look)
    {
        look.setColour (2, juce::Colour (68, 68, 68));
        look.setColour (7, juce::Colour (21, 21, 21));
    }));
    return display;
}

//==============================================================================
void DefaultPlayerSkin::fillFxItems (juce::ComboBox& box, const std::vector<Entry>& entries, const std::vector<int>* ids)
{
    const int count = static_cast<int> (entries.size());
    int next = 1;

    for (int i = 0; i < count; ++i)
    {
        const auto& [name, available] = entries[(size_t) i];

        if (available)
        {
            box.addItem (name, ids != nullptr && i < (int) ids->size() ? (*ids)[(size_t) i] : next++);
        }
        else
        {
            box.addItem (name, count + i);
            box.setItemEnabled (count + i, false);
        }
    }
}

std::unique_ptr<juce::ComboBox> DefaultPlayerSkin::createFxInputSelector (const std::vector<Entry>& entries, const std::vector<int>& ids)
{
    auto box = std::make_unique<juce::ComboBox> ("MiniFxInputButton");
    box->setTooltip ("Input FX");
    box->setEditableText (false);
    box->setWantsKeyboardFocus (false);
    fillFxItems (*box, entries, &ids);
    return box;
}

std::unique_ptr<VelqaSlider> DefaultPlayerSkin::createFxKnob()
{
    auto knob = std::make_unique<VelqaSlider> ("MiniFxAmountKnob", 0, 0, 0, 0);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Dragged as the mixer's knobs are, the whole range over the same distance: a velocity-based
    // drag hardly moves under a steady hand.
    knob->setVelocityBasedMode (false);
    knob->setValue (0.0, juce::dontSendNotification);
    return knob;
}

std::unique_ptr<VelqaButton> DefaultPlayerSkin::createFxButton (bool firstPanel)
{
    auto b = button ("MiniFxButton", 2, "FX ON/OFF", "FX");
    const auto glyph = firstPanel ? juce::String ("FX1") : juce::String ("FX2");

    for (int k = 0; k < 2; ++k)
    {
        const auto bg = [k] (Look look) { return background (Family::narrow, k == 0 ? look : Look::lit, 1); };
        b->setImage (Role::normalRole + k, bg (Look::neutral));
        b->setImage (Role::overRole + k, bg (Look::over));
        b->setImage (Role::overPressedRole + k, bg (Look::pressed));
        b->setImage (Role::secondSetOffset + Role::normalRole + k, icon (glyph, 60, 16, k == 1));
        b->setImage (Role::secondSetOffset + Role::overPressedRole + k, icon (glyph, 60, 16, true));
    }

    markText (*b, glyph, 60, 16);

    return b;
}

namespace
{
/** An effect selector whose tooltip, while the chosen effect's name is wider than the box shows
    (the box then shortens it with an ellipsis), tells the whole name above its own tooltip. The
    tooltip is set on the box and its text, which takes the pointer. */
class FxSelectorBox : public juce::ComboBox
{
public:
    explicit FxSelectorBox (const juce::String& name) : juce::ComboBox (name) { getSelectedIdAsValue().addListener (&follower); }
    ~FxSelectorBox() override { getSelectedIdAsValue().removeListener (&follower); }

    void setTooltip (const juce::String& newTooltip) override
    {
        own = newTooltip;
        updateTooltip();
    }

    void resized() override
    {
        juce::ComboBox::resized();
        updateTooltip();
    }

private:
    /** Told of every change of the chosen entry. */
    struct Follower : juce::Value::Listener
    {
        explicit Follower (FxSelectorBox& b) : box (b) {}
        void valueChanged (juce::Value&) override { box.updateTooltip(); }
        FxSelectorBox& box;
    };

    void updateTooltip()
    {
        const auto text = getText();
        bool shortened = false;

        for (auto* child : getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                shortened = text.isNotEmpty() && label->getFont().getStringWidthFloat (text) > (float) label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth();

        juce::ComboBox::setTooltip (! shortened ? own : own.isEmpty() ? text : text + "\n" + own);
    }

    juce::String own;
    Follower follower { *this };
};
} // namespace

std::unique_ptr<juce::ComboBox> DefaultPlayerSkin::createFxSelector (const std::vector<Entry>& entries)
{
    auto box = std::make_unique<FxSelectorBox> ("MiniFxSelector");
    box->setTooltip ("Select FX");
    box->setEditableText (false);
    box->setWantsKeyboardFocus (false);
    fillFxItems (*box, entries, nullptr);
    return box;
}

void DefaultPlayerSkin::getDefaultSize (int& width, int& height)
{
    width = defaultWidth;
    height = defaultHeight;
}

} // namespace velqa
