#pragma once

#include "TitlerPanel.h"

#include <OgreMaterial.h>
#include <OgreTexture.h>

#include <juce_graphics/juce_graphics.h>

namespace Ogre
{
class TextureUnitState;
} // namespace Ogre

namespace video
{

/** The text title over the master output: the text drawn with JUCE into a texture of its own,
    shown on the shared "TITLERTEXT" panel (z-order 11), placed by the placement flags and
    scrolled by the two speeds (0.5 is still; 0 and 1 are a full screen unit a second either
    way). The text is drawn again only when it, a text setting, the master alpha or the output
    size changes, never per frame.

    The settings are shared by every text titler and outlive them. Everything on the render
    thread, with the overlay system made. Not copyable. */
class TextTitler
{
public:
    /** Longer texts are cut before they are laid out. */
    static constexpr int maxTextLength = 1024;

    struct Settings
    {
        double size = 1.0;
        double outlineSize = 0.0;
        double transparency = 1.0;
        double xSpeed = 0.5;
        double ySpeed = 0.5;
        int placement = placeHorizontalCentre | placeVerticalCentre;
        juce::String fontFamily { "Arial" };
        int fontStyle = juce::Font::plain;
        juce::Colour colour { 0xffffffff };
        juce::Colour outlineColour { 0xff000000 };
    };

    static Settings& settings();

    TextTitler();
    ~TextTitler();

    void setText (const juce::String& text);
    /** Shows the panel when shown and ready; answers whether it now shows. */
    bool setShown (bool shown);
    bool isShownAndReady() const;
    bool isShown() const noexcept { return shown; }
    bool isReady() const noexcept { return ready; }

    void setSize (double size);
    void setOutlineSize (double size);
    void setTransparency (double transparency);
    void setPlacement (int placement);
    void setColour (juce::Colour colour);
    void setOutlineColour (juce::Colour colour);
    void setFontFamily (const juce::String& family);
    void setFontStyle (int style);
    static void setXSpeed (double speed) { settings().xSpeed = speed; }
    static void setYSpeed (double speed) { settings().ySpeed = speed; }
    void setMasterAlpha (double alpha);
    double getMasterAlpha() const noexcept { return masterAlpha; }

    /** Once per frame with the seconds since the last one and the master output's size. */
    void frameStep (double seconds, int outputWidth, int outputHeight);
    /** True when something changed since the last question, or while the title scrolls. */
    bool needsFrame();
    void layout();

    const juce::String& getText() const noexcept { return text; }
    const juce::String& getTextureName() const noexcept { return textureName; }
    double getBoxWidth() const noexcept { return boxWidth; }
    double getBoxHeight() const noexcept { return boxHeight; }
    double getPanelWidth() const noexcept { return panelWidth; }
    double getPanelHeight() const noexcept { return panelHeight; }
    /** The overlay's scroll offsets. */
    double getScrollX() const;
    double getScrollY() const;
    /** The height the text is drawn from: the output's up to 500 pixels, half of it above. */
    int getBaseHeight() const noexcept { return outputHeight < 501 ? outputHeight : outputHeight / 2; }
    /** How often any text titler drew its text into a texture (for the benchmarks). */
    static int getDrawCount();

    /** AARRGGBB. */
    static juce::String colourText (juce::Colour colour);

private:
    bool draw();
    void scroll (double seconds);
    void redraw() { setText (text); }

    TitlerPanel panel;
    Ogre::MaterialPtr material;
    Ogre::TexturePtr texture;
    Ogre::TextureUnitState* textureUnit = nullptr;
    bool shown = false, ready = false;
    juce::String textureName, text;
    double boxWidth = 0, boxHeight = 0;
    double panelWidth = 0, panelHeight = 0;
    int outputWidth = 100, outputHeight = 100;
    double masterAlpha = 1.0;
    bool changed = false;

    static int instances;
    static bool wasScrolling;

    JUCE_DECLARE_NON_COPYABLE (TextTitler)
};

} // namespace video
