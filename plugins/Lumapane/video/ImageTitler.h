#pragma once

#include "TitlerPanel.h"

#include <OgreMaterial.h>
#include <OgreTexture.h>

namespace Ogre
{
class TextureUnitState;
} // namespace Ogre

namespace video
{

/** The picture title over the master output, on the shared "TITLERIMAGE" panel (z-order 10,
    under the text), its size relative to the output and placed by the placement flags. The
    picture file is outside input: a file above 64 MB, or one whose header states a picture
    wider or higher than 8192 pixels (or no readable header), is refused before it is decoded.

    The settings are shared by every image titler and outlive them. Render thread, with the
    overlay system made. Not copyable. */
class ImageTitler
{
public:
    static constexpr std::int64_t maxFileBytes = 64 * 1024 * 1024;
    static constexpr std::int64_t maxPictureSide = 8192;

    struct Settings
    {
        double size = 1.0;
        double transparency = 1.0;
        int placement = placeHorizontalCentre | placeVerticalCentre;
    };

    static Settings& settings();

    ImageTitler();
    ~ImageTitler();

    void setPath (const juce::String& path);
    bool setShown (bool shown);
    bool isShownAndReady() const;
    bool isShown() const noexcept { return shown; }
    bool isReady() const noexcept { return ready; }

    void setSize (double size);
    void setTransparency (double transparency);
    void setPlacement (int placement);
    void setMasterAlpha (double alpha);
    double getMasterAlpha() const noexcept { return masterAlpha; }

    void frameStep (double seconds, int outputWidth, int outputHeight);
    /** Whether anything changed since the last question. */
    bool needsFrame();
    void layout();

    const juce::String& getPath() const noexcept { return path; }
    const juce::String& getTextureName() const noexcept { return textureName; }
    /** The picture's size relative to the output: the longer side is 1. */
    double getImageWidth() const noexcept { return imageWidth; }
    double getImageHeight() const noexcept { return imageHeight; }
    double getPanelWidth() const noexcept { return panelWidth; }
    double getPanelHeight() const noexcept { return panelHeight; }
    juce::Point<double> getPanelPosition() const noexcept { return panelPosition; }

    /** Whether the file may be decoded: at most 64 MB, with a header of a known format stating
        at most 8192 x 8192 pixels. */
    static bool isAcceptablePicture (const juce::File& file);

private:
    bool load();

    TitlerPanel panel;
    Ogre::MaterialPtr material;
    Ogre::TexturePtr texture;
    Ogre::TextureUnitState* textureUnit = nullptr;
    bool shown = false, ready = false;
    juce::String textureName, path;
    double imageWidth = 0, imageHeight = 0;
    double panelWidth = 0, panelHeight = 0;
    juce::Point<double> panelPosition;
    int outputWidth = 100, outputHeight = 100;
    double masterAlpha = 1.0;
    bool changed = false;

    static int instances;

    JUCE_DECLARE_NON_COPYABLE (ImageTitler)
};

} // namespace video
