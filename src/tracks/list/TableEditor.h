#pragma once

#include "lube/Table.h"
#include "lube/Value.h"
#include "lube/types/IndexSelection.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "settings/SettingsListener.h"
#include "stuff/TableEditor.h"
#include "tracks/ReferenceKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace settings
{
class SettingsManager;
}

namespace tracks
{

class TableEditor;

/** The artwork of the one selected track, floating beside its artwork cell with a drop
    shadow, inside the artwork column and under the header (smaller where they are smaller, so
    that it lies on no other column's text); clicks pass through it. Anything that moves or changes it hides it, and it comes
    back 450 ms later (the double-click time plus 50 ms), so that quick clicks do not make it
    flicker. It lives as long as its table. Message thread only. */
class ArtworkPreview : public juce::Component,
                       public pipes::PortHolder,
                       public juce::Timer,
                       public juce::FocusChangeListener,
                       public juce::ComponentListener
{
public:
    static constexpr int delay = 450;
    static constexpr int emptySize = 102;

    explicit ArtworkPreview (TableEditor& owner);
    ~ArtworkPreview() override;

    /** Follows the table's selection in node indexes; a change restarts the delay. */
    pipes::Input<lube::IndexSelectionPort> selectionInput;

    /** Hides the preview and shows it again after the delay. */
    void restartDelay();
    /** Places and shows the preview when the artwork column shows and exactly one row is
        selected; hides it otherwise. */
    void update();
    /** How many times the preview was placed or hidden by update (a test's settled state). */
    int getUpdateCount() const noexcept { return updates; }

    juce::String getName() const override { return "ArtworkPreview"; }
    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void globalFocusChanged (juce::Component* focused) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

protected:
    void portsChanged() override;

private:
    TableEditor& table;
    bool hadFocus = false;
    int updates = 0;
    bool droppingBatch = false;
    juce::DropShadower shadower;

    JUCE_DECLARE_NON_COPYABLE (ArtworkPreview)
};

/** The rows table of every list of tracks: the browser's table with rows as high as the
    "Text Height" setting, a repaint when the reference key changes, the artwork preview of the
    selected track, drag pictures of the tracks (artwork, title, album, artist, or the count and
    an artwork mosaic) and a drag description tagged with the track's media type. Message
    thread only. Not copyable. */
class TableEditor : public stuff::TableEditor, public settings::SettingsListener, public ReferenceKeyListener
{
public:
    static constexpr int defaultRowHeight = 19;
    static constexpr juce::uint32 dragPlateColour = 0xff404040;

    /** Listens to the settings manager (when given) and to the reference key. */
    explicit TableEditor (settings::SettingsManager* settingsManager = nullptr);
    ~TableEditor() override;

    ArtworkPreview& getPreview() const noexcept { return *preview; }

    /** The artwork value (property 27) of the row at the view index. */
    lube::Value getArtworkOfRow (int viewRow) const;
    /** Whether the artwork column is among the header's visible columns. */
    bool isArtworkColumnShown() const;

    /** "Text Height" sets the row height (at least 1) and restarts the preview's delay. */
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void referenceKeyChanged (ReferenceKey* reference, const juce::String& key) override;

    void focusGained (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void cellChanged (lube::Table* changed, lube::Index row, lube::Id column) override;
    void tableColumnsResized (juce::TableHeaderComponent* header) override;

    /** The drag picture at (0, 0). */
    juce::ScaledImage createSnapshotOfRows (const juce::SparseSet<int>& rows, int& x, int& y) override;
    /** The picture of the selected rows that a drag shows. */
    juce::Image createDragImage() const;
    /** For one selected row the base description with ";mediaType=" and the track's media
        type, under which the pool then keeps the dragged address; the base description
        otherwise. */
    juce::String getDragDescription() const override;

    /** The artwork mosaic of the selected rows as an image; a null image without artwork. */
    juce::Image getSelectionImage() const;

    /** What the drag picture of one row writes, and in which fonts. */
    struct DragTexts
    {
        juce::String title, album, artist;
        juce::Font titleFont, albumFont, artistFont;
    };
    DragTexts getDragTexts (int viewRow) const;

private:
    void browsableFocusChanged();

    settings::SettingsManager* settings;
    std::unique_ptr<ArtworkPreview> preview;

    JUCE_DECLARE_NON_COPYABLE (TableEditor)
};

/** The artwork standing for several tracks: nothing without pictures; the first picture for
    one to three; a 2 x 2 mosaic of the first four for four to eight; a 3 x 3 mosaic for nine
    (each mosaic 100 x 100). At most nine pictures are collected. Both answer a value of the
    artwork type. */
lube::Value createSelectionArtwork (lube::Table& container, const lube::IndexSelection& rows);
lube::Value createArtworkOfValues (const std::vector<lube::Value>& artworks);

} // namespace tracks
