#include "tracks/list/TableEditor.h"

#include "lube/CellPosition.h"
#include "lube/Style.h"
#include "lube/types/ObjectType.h"
#include "settings/SettingsManager.h"
#include "stuff/DragAndDropDataPool.h"
#include "tracks/ArtworkObject.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TracksSettingsProvider.h"

#include <cmath>

namespace tracks
{

namespace
{
using ArtworkType = lube::ObjectRefType<ArtworkObject>;
namespace ids = TrackPropertyIds;

constexpr int artworkColumn = (int) 27;

lube::Value artworkValue (const core::Ref<ArtworkObject>& artwork)
{
    return lube::Value (std::in_place_type<ArtworkType>, artwork);
}

juce::Image pictureOf (const lube::Value& value)
{
    if (auto artwork = value.getObjectRef<ArtworkObject>())
        if (artwork->getImage().isValid())
            return artwork->getImage();

    return {};
}

void paintArtwork (const lube::Value& value, juce::Graphics& g, juce::Rectangle<int> area, juce::LookAndFeel& look)
{
    lube::Style style;
    style.setLookAndFeel (&look);
    value.getType().paint (value.getData(), g, area, style);
}

/** Up to nine pictures into one artwork value. */
lube::Value composeMosaic (const std::vector<juce::Image>& pictures)
{
    if (pictures.empty())
        return artworkValue (core::Ref<ArtworkObject> (new ArtworkObject()));

    if (pictures.size() < 4)
        return artworkValue (core::Ref<ArtworkObject> (new ArtworkObject (pictures.front())));

    const bool grid3 = pictures.size() >= 9;
    const int side = grid3 ? 306 : 202, step = grid3 ? 103 : 102, perRow = grid3 ? 3 : 2;
    juce::Image mosaic (juce::Image::ARGB, side, side, true);

    {
        juce::Graphics g (mosaic);
        g.fillAll (juce::Colours::black);

        for (int i = 0; i < perRow * perRow; ++i)
            g.drawImage (pictures[(std::size_t) i], (i % perRow) * step, (i / perRow) * step, 100, 100, 0, 0,
                         pictures[(std::size_t) i].getWidth(), pictures[(std::size_t) i].getHeight());
    }

    return artworkValue (core::Ref<ArtworkObject> (new ArtworkObject (mosaic.rescaled (100, 100))));
}

constexpr std::size_t mosaicMaximum = 9;
} // namespace

lube::Value createSelectionArtwork (lube::Table& container, const lube::IndexSelection& rows)
{
    std::vector<juce::Image> pictures;

    for (std::int64_t k = 0; k < rows.getCount() && pictures.size() < mosaicMaximum; ++k)
    {
        const auto picture = pictureOf (container.getCellValue (lube::CellPosition (rows.getSelected (lube::Index (k)), ids::artwork)));

        if (picture.isValid())
            pictures.push_back (picture);
    }

    return composeMosaic (pictures);
}

lube::Value createArtworkOfValues (const std::vector<lube::Value>& artworks)
{
    std::vector<juce::Image> pictures;

    for (const auto& value : artworks)
    {
        if (pictures.size() >= mosaicMaximum)
            break;

        const auto picture = pictureOf (value);

        if (picture.isValid())
            pictures.push_back (picture);
    }

    return composeMosaic (pictures);
}

//==============================================================================
ArtworkPreview::ArtworkPreview (TableEditor& owner)
    : table (owner), shadower (juce::DropShadow (juce::Colours::black.withAlpha (0.9f), 8, { 8, 8 }))
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    selectionInput.connectTo (owner.selectedRowsPort, true);
    addPort (selectionInput);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    table.addComponentListener (this);
    shadower.setOwner (this);
}

ArtworkPreview::~ArtworkPreview()
{
    table.removeComponentListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removePort (selectionInput);
}

void ArtworkPreview::restartDelay()
{
    setVisible (false);
    startTimer (delay);
}

void ArtworkPreview::portsChanged()
{
    if (! droppingBatch)
        restartDelay();
}

void ArtworkPreview::update()
{
    // A selection change still waiting is overtaken by this update: its batch is taken now,
    // without the restart it would bring, so that the holder hears the next change.
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        const juce::ScopedValueSetter<bool> dropping (droppingBatch, true);
        processChangedPorts (false);
    }

    stopTimer();
    ++updates;

    const auto selection = table.getSelection();

    if (! table.isArtworkColumnShown() || selection.getCount() != 1)
    {
        setVisible (false);
        return;
    }

    auto* parent = static_cast<juce::Component*> (&table);

    if (getParentComponent() != parent)
        parent->addChildComponent (this);

    const auto row = (int) selection.getSelected (lube::Index (0)).getValue();
    // The cell in the table's own coordinates (under its header).
    const auto cell = table.getCellPosition (artworkColumn, row, true);

    int width = emptySize, height = emptySize;
    const auto picture = pictureOf (table.getArtworkOfRow (row));

    if (picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0)
    {
        width = picture.getWidth() + 2;
        height = picture.getHeight() + 2;
    }

    // The preview floats over the artwork column alone, under the header: a picture wider than
    // the column, or higher than the rows' area, is shown smaller rather than over the other
    // columns' texts or the column titles.
    const int top = table.getHeaderHeight();
    const double scale = juce::jmin (1.0, (double) cell.getWidth() / width, (double) juce::jmax (0, parent->getHeight() - top) / height);

    if (scale < 1.0)
    {
        width = (int) std::floor (width * scale);
        height = (int) std::floor (height * scale);
    }

    const int x = juce::jlimit (cell.getX(), cell.getRight() - width, cell.getX() + (cell.getWidth() - width) / 2 + 6);
    const int y = juce::jmax (top, juce::jmin (cell.getY() + 8, parent->getHeight() - height));
    setBounds (x, y, width, height);
    setVisible (true);
    toFront (false);
    repaint();
}

void ArtworkPreview::paint (juce::Graphics& g)
{
    const auto selection = table.getSelection();

    if (selection.getCount() != 1)
        return;

    const auto value = table.getArtworkOfRow ((int) selection.getSelected (lube::Index (0)).getValue());

    if (pictureOf (value).isValid())
    {
        paintArtwork (value, g, getLocalBounds(), getLookAndFeel());
        return;
    }

    // A track without a picture shows the look's missing cover: the preview's drop shadow is
    // drawn around the box whatever it holds, and around an empty box it reads as a black
    // smear over the artwork column.
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
    {
        const auto cover = look->getMissingCoverImage ({}, {});

        if (cover.isValid())
            g.drawImageWithin (cover, 0, 0, getWidth(), getHeight(),
                               juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
}

void ArtworkPreview::timerCallback()
{
    update();
    stopTimer();
}

void ArtworkPreview::globalFocusChanged (juce::Component* focused)
{
    const bool focus = focused == &table || table.hasKeyboardFocus (true);

    if (focus != hadFocus)
    {
        hadFocus = focus;
        restartDelay();
    }
}

void ArtworkPreview::componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized)
{
    if (wasMoved || wasResized)
        update();
}

//==============================================================================
TableEditor::TableEditor (settings::SettingsManager* settingsManager) : settings (settingsManager)
{
    preview = std::make_unique<ArtworkPreview> (*this);
    preview->setInterceptsMouseClicks (false, false);
    setBrowseColumn (ids::name);
    setRowHeight (defaultRowHeight);
    // Made on first use and gone for good after the shutdown that deletes it.
    if (auto* reference = ReferenceKey::getInstance())
        reference->addListener (this);

    if (settings != nullptr)
    {
        settings->addListener (this);
        const auto height = settings->getProperty (TracksSettingsProvider::textHeight);

        if (height.isInt())
            setRowHeight (juce::jmax (1, height.getInt()));
    }
}

TableEditor::~TableEditor()
{
    if (settings != nullptr)
        settings->removeListener (this);

    if (auto* reference = ReferenceKey::getInstanceWithoutCreating())
        reference->removeListener (this);

    if (auto* parent = preview->getParentComponent())
        parent->removeChildComponent (preview.get());

    preview.reset();
}

lube::Value TableEditor::getArtworkOfRow (int viewRow) const
{
    auto* shown = getTable();

    if (shown == nullptr || viewRow < 0 || viewRow >= (int) shown->getRowCount().getValue())
        return {};

    return shown->getCellValue (lube::CellPosition (lube::Index (viewRow), ids::artwork));
}

bool TableEditor::isArtworkColumnShown() const
{
    return getHeader().getIndexOfColumnId (artworkColumn, true) >= 0;
}

void TableEditor::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != TracksSettingsProvider::textHeight || manager == nullptr)
        return;

    const auto height = manager->getProperty (key);
    setRowHeight (juce::jmax (1, height.isInt() ? height.getInt() : defaultRowHeight));
    preview->restartDelay();
}

void TableEditor::referenceKeyChanged (ReferenceKey*, const juce::String&)
{
    repaint();
}

void TableEditor::browsableFocusChanged()
{
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (auto* container = dynamic_cast<vice::BrowsableContainer*> (parent))
        {
            container->selectPage (this, false);
            return;
        }
    }
}

void TableEditor::focusGained (FocusChangeType cause)
{
    stuff::TableEditor::focusGained (cause);
    browsableFocusChanged();
}

void TableEditor::focusOfChildComponentChanged (FocusChangeType cause)
{
    stuff::TableEditor::focusOfChildComponentChanged (cause);

    if (hasKeyboardFocus (true))
        browsableFocusChanged();
}

void TableEditor::cellChanged (lube::Table* changed, lube::Index row, lube::Id column)
{
    const auto selection = getSelection();

    if (column == ids::artwork && selection.getCount() == 1 && selection.getSelected (lube::Index (0)) == row)
        preview->restartDelay();

    stuff::TableEditor::cellChanged (changed, row, column);
}

void TableEditor::tableColumnsResized (juce::TableHeaderComponent* header)
{
    stuff::TableEditor::tableColumnsResized (header);
    preview->restartDelay();
}

//==============================================================================
TableEditor::DragTexts TableEditor::getDragTexts (int viewRow) const
{
    const auto h = (float) getRowHeight();
    DragTexts texts;
    auto* shown = getTable();

    const auto read = [&] (lube::Id property)
    {
        return shown != nullptr ? shown->getCellValue (lube::CellPosition (lube::Index (viewRow), property)).toString()
                                : juce::String();
    };

    texts.title = read (ids::name);
    texts.album = read (ids::album);
    texts.artist = read (ids::artist);
    texts.titleFont = juce::Font (h, juce::Font::bold);
    texts.albumFont = juce::Font (h - 1.0f, juce::Font::plain);
    texts.artistFont = texts.albumFont;

    if (texts.title.isEmpty())
    {
        texts.title = juce::translate ("Unkonwn title");
        texts.titleFont = juce::Font (h, juce::Font::italic);
    }

    if (texts.album.isEmpty())
    {
        texts.album = juce::translate ("Unknown album");
        texts.albumFont = texts.albumFont.italicised();
    }

    if (texts.artist.isEmpty())
    {
        texts.artist = juce::translate ("Unknown artist");
        texts.artistFont = texts.artistFont.italicised();
    }

    return texts;
}

juce::Image TableEditor::createDragImage() const
{
    const auto selection = getSelection();
    const int h = getRowHeight();
    const auto hf = (float) h;

    if (selection.getCount() == 1)
    {
        const auto row = (int) selection.getSelected (lube::Index (0)).getValue();
        const auto texts = getDragTexts (row);
        const int widest = juce::jmax (texts.titleFont.getStringWidth (texts.title), texts.albumFont.getStringWidth (texts.album),
                                       texts.artistFont.getStringWidth (texts.artist));
        const int w = juce::jlimit (8 * h, 15 * h, widest);

        juce::Image image (juce::Image::ARGB, w + 118, juce::jmax (102, 4 * h + 26), true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (dragPlateColour));
            g.fillRoundedRectangle (0.0f, 8.0f, (float) (w + 118), 4.0f * hf, 5.0f);

            const auto artwork = getArtworkOfRow (row);

            if (artwork.getObjectRef<ArtworkObject>() != nullptr)
                paintArtwork (artwork, g, { 4, 0, 102, 102 }, const_cast<TableEditor*> (this)->getLookAndFeel());

            g.setColour (juce::Colours::white);
            g.setFont (texts.titleFont);
            g.drawText (texts.title, 110, (int) (0.4f * hf + 8.0f), w, h, juce::Justification::centredLeft, true);
            g.setFont (texts.albumFont);
            g.drawText (texts.album, 110, (int) (1.5f * hf + 8.0f), w, h, juce::Justification::centredLeft, true);
            g.setFont (texts.artistFont);
            g.drawText (texts.artist, 110, (int) (2.6f * hf + 8.0f), w, h, juce::Justification::centredLeft, true);
        }
        image.multiplyAllAlphas (0.7f);
        return image;
    }

    const auto text = juce::String (selection.getCount()) + " " + juce::translate ("tracks");
    const juce::Font font (hf, juce::Font::bold);
    const int w = font.getStringWidth (text);

    juce::Image image (juce::Image::ARGB, w + 118, 102, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (dragPlateColour));
        g.fillRoundedRectangle (0.0f, 8.0f, (float) (w + 118), 4.0f * hf, 5.0f);

        if (auto* shown = getTable())
        {
            const auto mosaic = createSelectionArtwork (*shown, selection);
            paintArtwork (mosaic, g, { 4, 0, 102, 102 }, const_cast<TableEditor*> (this)->getLookAndFeel());
        }

        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, 110, h + 4, w, h, juce::Justification::centredLeft, true);
    }
    image.multiplyAllAlphas (0.7f);
    return image;
}

juce::ScaledImage TableEditor::createSnapshotOfRows (const juce::SparseSet<int>&, int& x, int& y)
{
    x = 0;
    y = 0;
    return juce::ScaledImage (createDragImage());
}

juce::String TableEditor::getDragDescription() const
{
    const auto description = stuff::TableEditor::getDragDescription();
    const auto selection = getSelection();

    if (description.isEmpty() || selection.getCount() != 1 || getTable() == nullptr)
        return description;

    const auto row = selection.getSelected (lube::Index (0));
    const auto suffix = ";mediaType=" + getTable()->getCellValue (lube::CellPosition (row, ids::mediaType)).toString();

    if (auto* pool = stuff::DragAndDropDataPool::getInstance())
        pool->appendToKey (description, suffix);

    return description + suffix;
}

juce::Image TableEditor::getSelectionImage() const
{
    auto* shown = getTable();

    if (shown == nullptr)
        return {};

    return pictureOf (createSelectionArtwork (*shown, getSelection()));
}

} // namespace tracks
