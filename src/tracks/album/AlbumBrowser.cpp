#include "tracks/album/AlbumBrowser.h"

#include "lube/types/ObjectType.h"
#include "stuff/ColumnNavigation.h"
#include "tracks/ArtworkObject.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/album/AlbumObject.h"
#include "tracks/list/TracksFilterPipeline.h"
#include "vice/ViceBaseLookAndFeel.h"

namespace tracks
{

//==============================================================================
AlbumBrowserHeaderComponent::AlbumBrowserHeaderComponent (AlbumBrowser& owner) : browser (owner) {}

void AlbumBrowserHeaderComponent::setText (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        repaint();
    }
}

void AlbumBrowserHeaderComponent::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<vice::ViceBaseLookAndFeel*> (&getLookAndFeel()))
    {
        look->drawHeaderBackground (g, getWidth(), getHeight(), isMouseOver (true));
        look->drawHeaderText (g, getWidth(), getHeight(), text);
        return;
    }

    g.setColour (findColour (juce::Label::textColourId));
    g.drawText (text, getLocalBounds().reduced (4, 0), juce::Justification::centredLeft, true);
}

void AlbumBrowserHeaderComponent::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && ! e.mouseWasDraggedSinceMouseDown())
        browser.clearSelection();
}

//==============================================================================
void AlbumBrowserListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getValues().size())
        return;

    const auto album = albumOf (getValues().get (row));

    if (album == nullptr)
        return;

    const auto artwork = album->getArtwork().getObjectRef<ArtworkObject>();

    if (artwork == nullptr)
        return;

    auto* look = dynamic_cast<RepositoryLookAndFeel*> (&browser.getLookAndFeel());

    if (look == nullptr)
        return;

    auto cover = artwork->getImage();

    if (! cover.isValid())
        cover = look->getMissingCoverImage (album->getTitle().toString(), album->getArtist().toString());

    const bool focused = browser.getSelector() != nullptr && browser.getSelector()->hasKeyboardFocus (true);
    look->drawAlbumCover (g, { 0, 0, width, height }, cover, selected, focused);
}

//==============================================================================
AlbumBrowser::AlbumBrowser() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
{
    addAndMakeVisible (header);
    selection.setValue ({});
    addPort (selection);
    updateHeaderText();
}

AlbumBrowser::~AlbumBrowser()
{
    detach();
    removePort (selection);
}

void AlbumBrowser::detach()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
    rows = nullptr;

    if (pipeline != nullptr && pipeline->selectionFilter != nullptr)
    {
        pipeline->selectionFilter->selectionInput.disconnect();
        pipeline->selectionFilter->clickedRowInput.disconnect();
        pipeline->selectionFilter->selectionInput.setValue ({});
    }

    selection.disconnect();
    selection.setValue ({});

    if (selector != nullptr)
        removeChildComponent (selector.get());

    selector.reset();
    model.reset();
    pipeline = nullptr;
    updateHeaderText();
}

void AlbumBrowser::setPipeline (AlbumFilterPipeline* newPipeline)
{
    detach();

    if (newPipeline == nullptr)
    {
        repaint();
        return;
    }

    pipeline = newPipeline;
    model = std::make_unique<AlbumBrowserListBoxModel> (*this);
    selector = std::make_unique<stuff::HorizontalValueSelector> (*model);
    selector->selectedItemsPort.setValue ({});
    selector->itemSizePort.setValue (114);
    selector->spacingPort.setValue ({ 4, 4 });
    addAndMakeVisible (*selector);

    selector->valuesPort.connectTo (pipeline->getOfferedAlbumsPort(), true);
    auto& filter = *pipeline->selectionFilter;
    filter.selectionInput.connectTo (selector->selectedItemsPort, true);
    filter.clickedRowInput.connectTo (selector->lastSelectedItemPort, true);
    selector->selectionPort.connectTo (filter.selectionOutput, true);
    selection.connectTo (selector->selectedItemsPort, true);

    rows = pipeline->rowsOutput.getValue();
    listenedTo = rows != nullptr ? rows->getRootRows() : nullptr;

    if (listenedTo != nullptr)
        listenedTo->addListener (this);

    updateHeaderText();
    resized();
    repaint();
}

void AlbumBrowser::clearSelection()
{
    if (selector != nullptr)
    {
        selector->selectedItemsPort.setValue ({});
        selector->selectionPort.setValue ({});
    }

    selection.setValue ({});
    updateHeaderText();
    repaint();
}

bool AlbumBrowser::isMarkShown() const
{
    return ! selection.getValue().isEmpty();
}

bool AlbumBrowser::isBackgroundPlain() const
{
    return selector == nullptr || selector->valuesPort.getValue().size() == 0;
}

void AlbumBrowser::updateHeaderText()
{
    const auto chosen = selection.getValue();
    const int offered = selector != nullptr ? selector->valuesPort.getValue().size() : 0;

    if (chosen.isEmpty())
    {
        header.setText (juce::translate ("All Albums") + " (" + juce::String (offered) + ")");
        return;
    }

    if (chosen.size() == 1)
    {
        const int index = chosen[0];

        if (selector != nullptr && index >= 0 && index < offered)
            if (const auto album = albumOf (selector->valuesPort.getValue().get (index)))
                // The title is the user's own text: shown as it is stored, never translated.
                header.setText (juce::translate ("Album") + juce::translate (":") + " " + album->getTitle().toString());

        return;
    }

    header.setText (juce::translate ("Multiple Albums") + " (" + juce::String (chosen.size()) + ")");
}

void AlbumBrowser::portsChanged()
{
    if (hasChanged (&selection))
    {
        updateHeaderText();
        repaint();
    }
}

void AlbumBrowser::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawAlbumBrowserBackground (g, getWidth(), getHeight(), isBackgroundPlain());
}

void AlbumBrowser::paintOverChildren (juce::Graphics& g)
{
    if (! isMarkShown())
        return;

    const float side = 12.0f;
    const float x = (float) getWidth() - 17.0f - side, y = ((float) headerHeight - side) / 2.0f;
    juce::Path mark;
    mark.addLineSegment ({ x + 0.3f * side, y + 0.3f * side, x + 0.7f * side, y + 0.7f * side }, 0.1f * side);
    mark.addLineSegment ({ x + 0.3f * side, y + 0.7f * side, x + 0.7f * side, y + 0.3f * side }, 0.1f * side);
    g.setColour (header.isMouseOver (true) ? juce::Colours::black : juce::Colour (0xffd3d3d3));
    g.fillPath (mark);
}

void AlbumBrowser::resized()
{
    header.setBounds (0, 0, getWidth(), headerHeight);

    if (selector != nullptr)
        selector->setBounds (0, headerHeight, getWidth(), juce::jmax (0, getHeight() - headerHeight));
}

void AlbumBrowser::rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property)
{
    if (property == TrackPropertyIds::artwork && selector != nullptr)
        selector->repaint();
}

} // namespace tracks
