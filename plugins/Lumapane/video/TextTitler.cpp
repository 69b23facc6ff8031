#include "TextTitler.h"

#include "TitlerFonts.h"
#include "VideoTextureManager.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>

#include <atomic>
#include <cmath>

namespace video
{

int TextTitler::instances = 0;
bool TextTitler::wasScrolling = false;

namespace
{
std::atomic<int> drawCount { 0 };

/** Moves the offset by the velocity over the seconds; leaving the range at one end re-enters
    it at the other. */
double scrolled (double offset, double velocity, double seconds, double low, double high)
{
    if (velocity == 0.0)
        return 0.0;

    const double moved = offset + velocity * seconds;

    if (moved < low)
        return high;

    if (moved > high)
        return low;

    return moved;
}
} // namespace

TextTitler::Settings& TextTitler::settings()
{
    static Settings shared;
    return shared;
}

TextTitler::TextTitler() : panel ("TITLERTEXT", "TITLERTEXT_OVERLAY", 11, instances)
{
}

TextTitler::~TextTitler()
{
    if (texture)
    {
        texture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
    }

    if (material)
    {
        material.reset();
        Ogre::MaterialManager::getSingleton().remove (textureName.toStdString(), "General");
    }

    panel.releasePanel();
}

int TextTitler::getDrawCount()
{
    return drawCount;
}

juce::String TextTitler::colourText (juce::Colour colour)
{
    return juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8);
}

void TextTitler::setText (const juce::String& newText)
{
    panel.releasePanel();
    panel.acquire();
    panel.showWhile (shown && ready);
    changed = true;

    if (texture)
    {
        texture.reset();
        VideoTextureManager::getInstance().releaseTexture (textureName.toStdString());
    }

    if (material)
    {
        material.reset();
        textureUnit = nullptr;
        Ogre::MaterialManager::getSingleton().remove (textureName.toStdString(), "General");
    }

    // Titles come from settings and presets: drawn as they are, and never longer than this.
    text = newText.substring (0, maxTextLength);
    textureName = VideoTextureManager::getInstance().uniqueTextureName ("titlerText_" + text.substring (0, 128));
    material = Ogre::MaterialManager::getSingleton().create (textureName.toStdString(), "General");
    ready = draw();

    if (ready)
    {
        auto* pass = material->getTechnique (0)->getPass (0);
        textureUnit = pass->createTextureUnitState (textureName.toStdString());
        pass->setDepthCheckEnabled (false);
        pass->setDepthWriteEnabled (false);
        pass->setLightingEnabled (false);
        pass->setSceneBlending (Ogre::SBT_TRANSPARENT_ALPHA);
        layout();
    }
    else if (auto* overlay = panel.getOverlay())
    {
        overlay->hide();
    }

    if (auto* element = panel.getPanel())
        element->setMaterialName (textureName.toStdString());

    layout();
}

bool TextTitler::draw()
{
    // x86-64 computes in SSE at full precision already: nothing to switch for the drawing.
    const auto& shared = settings();
    const double fontHeight = getBaseHeight() * shared.size;
    const juce::Font font (installedFamilyFor (shared.fontFamily), (float) fontHeight, shared.fontStyle);
    // Characters the family lacks are drawn in fontconfig's choice for each of them.
    const auto runs = fallbackRuns (shared.fontFamily, text);
    const auto layOut = [&] (juce::GlyphArrangement& glyphs, float left, float lineWidth, juce::Justification justified)
    {
        if (runs.empty())
        {
            glyphs.addJustifiedText (font, text, left, font.getAscent(), lineWidth, justified);
            return;
        }

        float baseline = font.getAscent();

        for (const auto& line : runs)
        {
            float width = 0;

            for (const auto& run : line)
                width += run.font ((float) fontHeight, shared.fontStyle).getStringWidthFloat (run.text);

            float x = left;

            if (justified.testFlags (juce::Justification::horizontallyCentred))
                x = left + (lineWidth - width) / 2;
            else if (justified.testFlags (juce::Justification::right))
                x = left + lineWidth - width;

            for (const auto& run : line)
            {
                const auto runFont = run.font ((float) fontHeight, shared.fontStyle);
                glyphs.addLineOfText (runFont, run.text, x, baseline);
                x += runFont.getStringWidthFloat (run.text);
            }

            baseline += font.getHeight();
        }
    };
    const double outline = shared.outlineSize / 10.0 * fontHeight;

    auto justification = juce::Justification::left;
    double x = 0;

    if ((shared.placement & placeLeft) != 0)
        x = outline / 2;
    else if ((shared.placement & placeHorizontalCentre) != 0)
        justification = juce::Justification::horizontallyCentred;
    else if ((shared.placement & placeRight) != 0)
    {
        justification = juce::Justification::right;
        x = -outline / 2;
    }

    juce::GlyphArrangement measure;
    layOut (measure, 0, 10000.0f, juce::Justification::left);
    const auto bounds = measure.getBoundingBox (0, -1, true);
    double width = outline / 10 + outline + bounds.getWidth();
    double height = bounds.getHeight() + outline + outline / 10;

    juce::GlyphArrangement glyphs;
    layOut (glyphs, (float) x, (float) width, justification);
    juce::Path path;
    glyphs.createPath (path);
    const double lines = fontHeight > 0 ? std::round (bounds.getHeight() / fontHeight) : 0.0;
    const int pixelWidth = juce::roundToInt (width);
    const int pixelHeight = juce::roundToInt (height);

    if (pixelWidth <= 0 || pixelHeight <= 0 || ! std::isfinite (width) || ! std::isfinite (height))
        return false;

    juce::Image picture (juce::Image::ARGB, pixelWidth, pixelHeight, true);
    {
        juce::Graphics g (picture);

        if (outline > 0)
        {
            g.setColour (shared.outlineColour);
            g.strokePath (path, juce::PathStrokeType ((float) outline));
        }

        g.setColour (shared.colour.withAlpha ((float) masterAlpha));
        g.fillPath (path);
    }

    try
    {
        texture = VideoTextureManager::getInstance().createManualTexture (textureName.toStdString(), "General",
                                                                           Ogre::TEX_TYPE_2D, (unsigned int) pixelWidth,
                                                                           (unsigned int) pixelHeight, 0, Ogre::PF_A8R8G8B8,
                                                                           Ogre::TU_DEFAULT);
    }
    catch (const Ogre::Exception&)
    {
        texture.reset();
        return false;
    }

    // JUCE keeps premultiplied pixels; the panel blends straight alpha.
    std::vector<std::uint32_t> pixels ((size_t) pixelWidth * (size_t) pixelHeight);
    {
        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < pixelHeight; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));

            for (int px = 0; px < pixelWidth; ++px)
            {
                auto pixel = row[px];
                pixel.unpremultiply();
                pixels[(size_t) (y * pixelWidth + px)] = pixel.getNativeARGB();
            }
        }
    }

    texture->getBuffer()->blitFromMemory (Ogre::PixelBox ((Ogre::uint32) pixelWidth, (Ogre::uint32) pixelHeight, 1,
                                                          Ogre::PF_A8R8G8B8, pixels.data()));
    ++drawCount;

    boxWidth = width / height * lines;
    boxHeight = lines;
    return true;
}

bool TextTitler::setShown (bool show)
{
    shown = show;
    changed = true;
    panel.showWhile (shown && ready);
    return panel.showsWith (ready);
}

bool TextTitler::isShownAndReady() const
{
    return panel.showsWith (ready);
}

void TextTitler::setSize (double size)
{
    settings().size = size;
    redraw();
    layout();
}

void TextTitler::setOutlineSize (double size)
{
    settings().outlineSize = size;
    redraw();
    layout();
}

void TextTitler::setTransparency (double transparency)
{
    settings().transparency = transparency;
    layout();
}

void TextTitler::setPlacement (int placement)
{
    settings().placement = placement;
    redraw();
    layout();
}

void TextTitler::setColour (juce::Colour colour)
{
    settings().colour = colour;
    redraw();
}

void TextTitler::setOutlineColour (juce::Colour colour)
{
    settings().outlineColour = colour;
    redraw();
}

void TextTitler::setFontFamily (const juce::String& family)
{
    settings().fontFamily = family;
    redraw();
}

void TextTitler::setFontStyle (int style)
{
    settings().fontStyle = style;
    redraw();
}

void TextTitler::setMasterAlpha (double alpha)
{
    masterAlpha = alpha;
    redraw();
}

void TextTitler::layout()
{
    auto& overlays = Ogre::OverlayManager::getSingleton();
    const int viewportWidth = overlays.getViewportWidth();
    const int viewportHeight = overlays.getViewportHeight();

    if (viewportWidth == 0 || viewportHeight == 0)
        return;

    const auto& shared = settings();

    if (textureUnit != nullptr)
        textureUnit->setAlphaOperation (Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE,
                                        (Ogre::Real) shared.transparency);

    panelWidth = boxWidth * shared.size / 2;
    panelHeight = boxHeight * shared.size / 2 * ((double) viewportWidth / viewportHeight);
    const auto position = titlerPosition (shared.placement, panelWidth, panelHeight);

    if (auto* element = panel.getPanel())
    {
        element->setDimensions ((Ogre::Real) panelWidth, (Ogre::Real) panelHeight);
        element->setPosition ((Ogre::Real) position.x, (Ogre::Real) position.y);
    }

    changed = true;
}

void TextTitler::frameStep (double seconds, int width, int height)
{
    if (width != outputWidth || height != outputHeight)
    {
        outputWidth = width;
        outputHeight = height;
        redraw();
    }

    const auto& shared = settings();
    const bool moving = shared.xSpeed != 0.5 || shared.ySpeed != 0.5;

    if (! moving && ! wasScrolling)
        return;

    scroll (seconds);
    wasScrolling = moving;
}

void TextTitler::scroll (double seconds)
{
    auto* overlay = panel.getOverlay();

    if (overlay == nullptr)
        return;

    const auto& shared = settings();
    double lowX = 0, highX = 0, lowY = 0, highY = 0;

    if ((shared.placement & placeLeft) != 0)
        lowX = -2 * panelWidth, highX = 2;
    else if ((shared.placement & placeHorizontalCentre) != 0)
        lowX = -(panelWidth + 1), highX = panelWidth + 1;
    else if ((shared.placement & placeRight) != 0)
        lowX = -2, highX = 2 * panelWidth;

    if ((shared.placement & placeTop) != 0)
        lowY = -2, highY = 2 * panelHeight;
    else if ((shared.placement & placeVerticalCentre) != 0)
        lowY = -(panelHeight + 1), highY = panelHeight + 1;
    else if ((shared.placement & placeBottom) != 0)
        lowY = -2 * panelHeight, highY = 2;

    const double x = scrolled (overlay->getScrollX(), 2 * shared.xSpeed - 1, seconds, lowX, highX);
    const double y = scrolled (overlay->getScrollY(), 2 * shared.ySpeed - 1, seconds, lowY, highY);
    overlay->setScroll ((Ogre::Real) x, (Ogre::Real) y);
}

bool TextTitler::needsFrame()
{
    const auto& shared = settings();
    // A title that scrolled until now still takes a frame to come back to rest.
    const bool wanted = changed || (shown && (shared.xSpeed != 0.5 || shared.ySpeed != 0.5 || wasScrolling));
    changed = false;
    return wanted;
}

double TextTitler::getScrollX() const
{
    const auto* overlay = panel.getOverlay();
    return overlay != nullptr ? overlay->getScrollX() : 0.0;
}

double TextTitler::getScrollY() const
{
    const auto* overlay = panel.getOverlay();
    return overlay != nullptr ? overlay->getScrollY() : 0.0;
}

} // namespace video
