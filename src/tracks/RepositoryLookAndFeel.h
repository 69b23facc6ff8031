#pragma once

#include "stuff/RepositoryLookAndFeel.h"
#include "tracks/TrackQualityType.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tracks
{

/** The browser's catalogue plus the collection's colours: the smart-playlist editor's
    (0x208001xx) and the album browser's (0x208002xx), each with its group and name.

    One process-wide instance, created on first use under its own lock and deleted with JUCE's
    DeletedAtShutdown objects. */
class RepositoryLookAndFeelColourCatalog : public stuff::RepositoryLookAndFeelColourCatalog
{
public:
    enum ColourIds
    {
        smartPlaylistBackgroundColourId = 0x20800100,
        smartPlaylistButtonForegroundColourId = 0x20800101,
        smartPlaylistButtonBackgroundColourId = 0x20800102,
        albumBrowserBackgroundColourId = 0x20800200,
        albumBrowserGradientStartColourId = 0x20800201,
        albumBrowserGradientStopColourId = 0x20800202,
        albumBrowserLineColourId = 0x20800203,
        albumBrowserTitleColourId = 0x20800204,
        albumBrowserArtistColourId = 0x20800205
    };

    /** The collection's colour ids in the order they are registered. */
    static const std::vector<int>& getOwnColourIds();

    ~RepositoryLookAndFeelColourCatalog() override;

    static RepositoryLookAndFeelColourCatalog* getInstance();

protected:
    RepositoryLookAndFeelColourCatalog();
};

/** The look of the collection's browser: the repository look extended with the smart-playlist
    editor's and album browser's colours, the drawing of album covers and of the album
    browser's background, and the small buttons of the collection panel and of the smart
    playlist's criteria. The collection modules derive their look and feels from it and answer
    the image hooks (frame, overlay, missing cover, reflection, quality drawables); here each
    answers nothing. Message thread only. */
class RepositoryLookAndFeel : public stuff::RepositoryLookAndFeel, public TrackQualityLookAndFeelMethods
{
public:
    using Catalog = RepositoryLookAndFeelColourCatalog;

    RepositoryLookAndFeel();
    ~RepositoryLookAndFeel() override;

    std::unique_ptr<juce::LookAndFeel> clone() const override;
    juce::LookAndFeelColourCatalog* getColourCatalog() override;

    //==============================================================================
    /** The frame drawn around a cover: on entry area holds the wanted outer size, on return
        the place of the cover inside the frame. A null image (area unchanged) here. */
    virtual juce::Image getAlbumFrameImage (juce::Rectangle<int>& area);
    /** The picture laid over a selected cover; a null image here. */
    virtual juce::Image getAlbumOverlayImage();
    /** The picture drawn for a cover without an image; a null image here. */
    virtual juce::Image getMissingCoverImage (const juce::String& title, const juce::String& artist);
    /** The mirror picture drawn under a cover: the cover upside down, in RGB, under a gradient
        from the album browser's stop colour at half alpha to that colour a quarter down. A null
        cover gives a null image. */
    virtual juce::Image createCoverReflection (const juce::Image& cover);

    /** The cover (inside its frame when there is one) centred horizontally, with its
        reflection 3 pixels under it, the pair centred vertically in the area (at the top when
        the area is lower than the pair); then the overlay when asked for and there is one, at
        full opacity when emphasised, else half. */
    virtual void drawAlbumCover (juce::Graphics& g, juce::Rectangle<int> area, const juce::Image& cover, bool showOverlay,
                                 bool emphasised);
    /** The background colour over everything; unless plain, a 40-pixel band at the bottom
        shaded from the gradient start to the gradient stop colour (reached 20 pixels lower),
        with a line along its top. */
    virtual void drawAlbumBrowserBackground (juce::Graphics& g, int width, int height, bool plain);

    /** One of the seven buttons of the auto-play bar, by name ("Autoplay-Play",
        "Autoplay-Target", "Autoplay-Prev", "Autoplay-Next", "Autoplay-Repeat",
        "Autoplay-Shuffle", "Autoplay-Sync"): createPlainAutoplayButton here. */
    virtual std::unique_ptr<juce::Button> createAutoplayButton (const juce::String& name);
    /** A text button of that name with a short label. */
    static std::unique_ptr<juce::Button> createPlainAutoplayButton (const juce::String& name);
    /** The auto-play bar's background: a plain dark fill. */
    virtual void drawAutoplayBarBackground (juce::Graphics& g, int width, int height);

    /** The background of a recorded file's header in a history session's strip: a plain
        dark fill, lighter while highlighted. */
    virtual void drawHistoryRecordHeaderBackground (juce::Graphics& g, int width, int height, bool highlighted);

    /** The drawable a quality cell draws for the level; none here, so the cells show text. */
    virtual const juce::Drawable* getQualityDrawable (const TrackQuality& quality);
    /** Answers getQualityDrawable. */
    const juce::Drawable* getTrackQualityDrawable (const TrackQuality& quality) override { return getQualityDrawable (quality); }

    virtual std::unique_ptr<juce::Button> createTreeFilterButton();
    virtual std::unique_ptr<juce::Button> createColumnFilterButton();
    virtual std::unique_ptr<juce::Button> createArtworkFilterButton();
    virtual std::unique_ptr<juce::Button> createUploadButton();

    virtual std::unique_ptr<juce::Button> createAddCriterionButton();
    virtual std::unique_ptr<juce::Button> createClearCriteriaButton();
    virtual std::unique_ptr<juce::Button> createValidateButton();
    virtual std::unique_ptr<juce::Button> createRemoveCriterionButton();

    virtual std::unique_ptr<juce::Button> createRefreshButton();

    /** The "RkbExport" image button of the rekordbox export: 113 x 22 pixels when large,
        81 x 16 otherwise. */
    std::unique_ptr<juce::Button> createRkbExportButton (bool large);

    /** The "browse" button, whatever text is asked for. */
    juce::Button* createFilenameComponentBrowseButton (const juce::String& text) override;

private:
    JUCE_DECLARE_NON_COPYABLE (RepositoryLookAndFeel)
};

} // namespace tracks
