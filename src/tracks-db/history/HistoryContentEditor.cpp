#include "tracks-db/history/HistoryContentEditor.h"

#include "lube/types/IdSelection.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "lube/types/ObjectType.h"
#include "remote_media/ServiceManager.h"
#include "stuff/DragAndDropDataPool.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "tracks/ArtworkObject.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackListNode.h"

namespace tracks_db
{

//==============================================================================
namespace
{
// The browse button's picture: an 80 x 28 outlined plate with an arrow leaving a tray (the
// share sign), grey, and white while hovered or pressed.
std::unique_ptr<juce::Drawable> browsePicture (juce::Colour colour)
{
    auto group = std::make_unique<juce::DrawableComposite>();
    auto plate = std::make_unique<juce::DrawablePath>();
    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, 79.0f, 27.0f, 5.0f);
    plate->setPath (outline);
    plate->setFill (juce::Colours::transparentBlack);
    plate->setStrokeFill (colour);
    plate->setStrokeType (juce::PathStrokeType (1.0f));

    auto sign = std::make_unique<juce::DrawablePath>();
    juce::Path arrow;
    arrow.addLineSegment ({ 40.0f, 19.0f, 40.0f, 7.0f }, 1.6f);
    arrow.addLineSegment ({ 40.0f, 6.5f, 35.5f, 11.0f }, 1.6f);
    arrow.addLineSegment ({ 40.0f, 6.5f, 44.5f, 11.0f }, 1.6f);
    arrow.addLineSegment ({ 33.0f, 15.0f, 33.0f, 21.5f }, 1.6f);
    arrow.addLineSegment ({ 33.0f, 21.5f, 47.0f, 21.5f }, 1.6f);
    arrow.addLineSegment ({ 47.0f, 21.5f, 47.0f, 15.0f }, 1.6f);
    sign->setPath (arrow);
    sign->setFill (colour);

    group->addAndMakeVisible (plate.release());
    group->addAndMakeVisible (sign.release());
    group->setBoundingBox (juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 28.0f));
    return group;
}
} // namespace

HistoryRecordHeaderComponent::HistoryRecordHeaderComponent (int slotIndex)
    : slot (slotIndex), browseButton (std::make_unique<juce::DrawableButton> ("browse", juce::DrawableButton::ImageFitted))
{
    const auto normal = browsePicture (juce::Colour (0xffa0a0a0));
    const auto lit = browsePicture (juce::Colours::white);
    browseButton->setImages (normal.get(), lit.get(), lit.get());
    browseButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    browseButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    browseButton->setTooltip (TRANS ("Browse"));
    browseButton->addListener (this);
    addAndMakeVisible (*browseButton);
    setVisible (false);
}

HistoryRecordHeaderComponent::~HistoryRecordHeaderComponent() { browseButton->removeListener (this); }

namespace
{
tracks::RepositoryLookAndFeel* repositoryLookAndFeel (juce::Component* component)
{
    auto& lookAndFeel = component != nullptr ? component->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    return dynamic_cast<tracks::RepositoryLookAndFeel*> (&lookAndFeel);
}

// The recorded track's artwork from the collection's cache, retrieved now when the cache has
// none; a null picture when there is still none.
juce::Image artworkOf (stuff::Row& row)
{
    auto* track = dynamic_cast<tracks::Track*> (&row);
    auto* source = track != nullptr ? dynamic_cast<CollectionTrack*> (track->getSourceTrack()) : nullptr;
    const auto value = source != nullptr ? source->getArtworkNow() : row.getValue (tracks::TrackPropertyIds::artwork);
    const auto artwork = value.getObjectRef<tracks::ArtworkObject>();
    return artwork != nullptr ? artwork->getImage() : juce::Image();
}
} // namespace

juce::Image HistoryRecordHeaderComponent::composeArtwork (const juce::Image& artwork)
{
    constexpr int square = 102, shown = 50;
    auto* lookAndFeel = repositoryLookAndFeel (nullptr);

    auto picture = artwork;
    if (! picture.isValid() && lookAndFeel != nullptr)
        picture = lookAndFeel->getMissingCoverImage ({}, {});

    juce::Rectangle<int> cover (0, 0, square, square);
    const auto frame = lookAndFeel != nullptr ? lookAndFeel->getAlbumFrameImage (cover) : juce::Image();

    juce::Image canvas (juce::Image::ARGB, square, square, true);
    {
        juce::Graphics g (canvas);
        if (picture.isValid())
            g.drawImage (picture, cover.toFloat(), juce::RectanglePlacement::centred);
        if (frame.isValid())
            g.drawImageAt (frame, (square - frame.getWidth()) / 2, (square - frame.getHeight()) / 2);
    }

    auto scaled = canvas.rescaled (shown, shown, juce::Graphics::highResamplingQuality);
    if (! picture.isValid() || picture.getWidth() == picture.getHeight())
        return scaled;

    // Cropped to the artwork's own shape, centred.
    const double aspect = (double) picture.getWidth() / picture.getHeight();
    const int width = aspect > 1.0 ? shown : juce::jmax (1, juce::roundToInt (shown * aspect));
    const int height = aspect > 1.0 ? juce::jmax (1, juce::roundToInt (shown / aspect)) : shown;
    return scaled.getClippedImage ({ (shown - width) / 2, (shown - height) / 2, width, height }).createCopy();
}

void HistoryRecordHeaderComponent::setTrack (stuff::Row* row)
{
    track = row;
    if (row == nullptr)
    {
        image = {};
        title.clear();
        setVisible (false);
        return;
    }

    title = row->getValue (tracks::TrackPropertyIds::name).toString();
    titleFont = juce::Font (19.0f, juce::Font::bold);
    if (title.isEmpty())
    {
        title = TRANS ("Unkonwn title");
        titleFont = juce::Font (19.0f, juce::Font::italic);
    }

    const auto artwork = composeArtwork (artworkOf (*row));
    const int titleWidth = juce::jmax (1, titleFont.getStringWidth (title));
    image = juce::Image (juce::Image::ARGB, titleWidth + 66, preferredHeight, true);
    {
        juce::Graphics g (image);
        g.drawImageAt (artwork, 4, std::abs (preferredHeight - artwork.getHeight()) / 2);
        g.setColour (juce::Colours::white);
        g.setFont (titleFont);
        g.drawText (title, 58, 0, titleWidth, preferredHeight, juce::Justification::centred, true);
    }
    setVisible (true);
    repaint();
}

void HistoryRecordHeaderComponent::setHighlighted (bool shouldBeHighlighted)
{
    highlighted = shouldBeHighlighted;
    repaint();
}

void HistoryRecordHeaderComponent::paint (juce::Graphics& g)
{
    if (auto* lookAndFeel = repositoryLookAndFeel (this))
        lookAndFeel->drawHistoryRecordHeaderBackground (g, getWidth(), getHeight(), highlighted);
    else
        g.fillAll (highlighted ? juce::Colour (0xff3a4a5a) : juce::Colour (0xff222222));
    if (image.isValid())
        g.drawImageAt (image, 20, 0);
}

void HistoryRecordHeaderComponent::resized() { browseButton->setBounds (getWidth() - 90, (getHeight() - 28) / 2, 80, 28); }

stuff::Uri HistoryRecordHeaderComponent::getTrackUri() const
{
    auto* owner = track != nullptr ? dynamic_cast<stuff::NodeRows*> (track->getRows()) : nullptr;
    if (owner == nullptr)
        return {};

    lube::IdSelection ids;
    ids.add (track->getId());
    stuff::Uri uri;
    owner->selectIds (uri, ids);
    return uri;
}

juce::String HistoryRecordHeaderComponent::makeDragDescription() const
{
    return makeDragDescription (stuff::DragAndDropDataPool::getInstance());
}

juce::String HistoryRecordHeaderComponent::makeDragDescription (stuff::DragAndDropDataPool* pool) const
{
    const auto uri = getTrackUri();
    if (pool == nullptr || uri.isEmpty())
        return {};

    const auto key = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, uri));
    if (key.isEmpty())
        return key;

    const auto suffix = ";mediaType=" + track->getValue (tracks::TrackPropertyIds::mediaType).toString();
    pool->appendToKey (key, suffix);
    return key + suffix;
}

void HistoryRecordHeaderComponent::mouseDown (const juce::MouseEvent&) { dragging = false; }
void HistoryRecordHeaderComponent::mouseUp (const juce::MouseEvent&) { dragging = false; }

void HistoryRecordHeaderComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging || track == nullptr)
        return;

    dragging = true;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    const auto description = makeDragDescription();
    if (container == nullptr || description.isEmpty())
        return;

    auto picture = image.createCopy();
    picture.multiplyAllAlphas (0.8f);
    const juce::Point<int> offset (-event.x, -event.y);
    container->startDragging (description, this, juce::ScaledImage (picture), true, &offset, &event.source);
}

bool HistoryRecordHeaderComponent::fillShareMenu (lube::CommandPopupMenu& menu) const
{
    auto* services = remote_media::ServiceManager::getInstance();
    const auto uri = getTrackUri();
    if (services == nullptr || uri.isEmpty())
        return false;

    const auto path = track->getValue (tracks::TrackPropertyIds::fullpath).toString();
    const auto targets = services->getShareTargets (path, shareKinds);
    for (const auto& target : targets)
        menu.addCommand (target.name, std::make_unique<SharOnCommand> (uri, historyNode, target.name), true, target.icon);
    return ! targets.empty();
}

void HistoryRecordHeaderComponent::buttonClicked (juce::Button* button)
{
    if (button != browseButton.get())
        return;

    lube::CommandPopupMenu menu;
    if (fillShareMenu (menu))
        menu.showAt (browseButton.get());
}

//==============================================================================
HistoryContentEditor::HistoryContentEditor (tracks::TracksContentEditor& shared) : inner (&shared)
{
    rowsPort.connectTo (inner->rowsPort, true);
    uriPort.connectTo (inner->uriPort, true);
    addPort (rowsPort);

    viewport.setScrollBarsShown (false, true);
    viewport.setViewedComponent (&strip, false);
    addAndMakeVisible (viewport);

    for (int i = 0; i < HistoryModel::recInputCount; ++i)
    {
        headers[(size_t) i] = std::make_unique<HistoryRecordHeaderComponent> (i);
        strip.addChildComponent (*headers[(size_t) i]);
        headers[(size_t) i]->addMouseListener (this, true);
    }
}

HistoryContentEditor::~HistoryContentEditor()
{
    removePort (rowsPort);
    setModel (nullptr);
    for (auto& header : headers)
        header->removeMouseListener (this);
    viewport.setViewedComponent (nullptr, false);
    rowsPort.disconnect();
    uriPort.disconnect();

    if (inner->getParentComponent() == this)
        removeChildComponent (inner);
}

void HistoryContentEditor::setModel (HistoryModel* newModel)
{
    if (model != nullptr)
        model->removeListener (this);
    model = newModel;
    if (model != nullptr)
        model->addListener (this);
}

bool HistoryContentEditor::canEdit (stuff::Node* node)
{
    auto* listNode = dynamic_cast<tracks::TrackListNode*> (node);
    auto* historyModel = listNode != nullptr ? dynamic_cast<HistoryModel*> (listNode->getModel().get()) : nullptr;
    if (historyModel == nullptr)
        return false;

    setModel (historyModel);
    if (dynamic_cast<tracks::TrackListFolderNode*> (node) != nullptr)
        return false;

    shownNode = node;
    addAndMakeVisible (inner);
    inner->toFront (false);
    inner->canEdit (node);

    recordingSession = model->isRecording();
    for (int i = 0; i < HistoryModel::recInputCount; ++i)
    {
        headers[(size_t) i]->setHistoryNode (node);
        if (recordingSession)
            updateHeader (i);
        else
            headers[(size_t) i]->setTrack (nullptr);
    }

    resized();
    return true;
}

void HistoryContentEditor::detach()
{
    inner->detach();
    setModel (nullptr);
    shownNode = nullptr;
    if (inner->getParentComponent() == this)
        removeChildComponent (inner);
}

void HistoryContentEditor::updateHeader (int slot)
{
    auto& header = *headers[(size_t) slot];
    const auto id = model != nullptr ? model->getRecInputTrack (slot) : lube::Id();
    auto* repository = shownNode != nullptr ? dynamic_cast<CollectionRepository*> (shownNode->getRepository()) : nullptr;
    auto music = repository != nullptr ? repository->getMusicRows() : nullptr;
    header.setTrack (id.isValid() && music != nullptr ? music->findRow (id) : nullptr);
}

void HistoryContentEditor::recInputTrackChanged (HistoryModel* changed, int input)
{
    if (changed != model.get())
        return;

    recordingSession = model->isRecording();
    if (recordingSession && input >= 0 && input < HistoryModel::recInputCount)
        updateHeader (input);
    resized();
}

void HistoryContentEditor::resized()
{
    int n = 0;
    for (auto& header : headers)
        n += header->getTrack() != nullptr ? 1 : 0;

    const bool innerHere = inner->getParentComponent() == this;
    if (! recordingSession || n == 0)
    {
        viewport.setBounds (0, 0, getWidth(), 0);
        if (innerHere)
            inner->setBounds (getLocalBounds());
        return;
    }

    const int h = HistoryRecordHeaderComponent::preferredHeight;
    const int w = juce::jmax (500, juce::roundToInt ((double) getWidth() / n));
    const int viewportHeight = getWidth() < n * w ? h + viewport.getScrollBarThickness() : h;

    viewport.setBounds (0, 0, getWidth(), viewportHeight);
    strip.setBounds (0, 0, n * w, h);
    int x = 0;
    for (auto& header : headers)
        if (header->getTrack() != nullptr)
        {
            header->setBounds (x, 0, w, h);
            x += w;
        }

    if (innerHere)
        inner->setBounds (0, viewportHeight, getWidth(), getHeight() - viewportHeight);
}

void HistoryContentEditor::portsChanged()
{
    // The table's rows are the session's entries: each stands for a collection track.
    const auto rows = rowsPort.getValue();
    const auto* only = rows != nullptr && rows->getSize() == 1 ? dynamic_cast<tracks::Track*> (rows->getRow (0)) : nullptr;
    const auto* selected = only != nullptr ? only->getSourceTrack() : nullptr;
    for (auto& header : headers)
    {
        auto held = header->getTrack();
        const auto* track = dynamic_cast<const tracks::Track*> (held.get());
        header->setHighlighted (selected != nullptr && track != nullptr && track->getSourceTrack() == selected);
    }
}

void HistoryContentEditor::mouseDown (const juce::MouseEvent& event)
{
    for (auto& header : headers)
    {
        if (event.eventComponent != header.get() && ! header->isParentOf (event.eventComponent))
        {
            header->setHighlighted (false);
            continue;
        }

        const auto uri = header->getTrackUri();
        if (uri.isEmpty())
            continue;

        if (auto resolved = stuff::findRows (uri, true))
        {
            // Brought up to date first, so that the inner editor's older value, still to be
            // copied, does not replace the header's track when the port is next read.
            uriPort.update();
            uriPort.setValue (uri);
            rowsPort.update();
            rowsPort.setValue (resolved);
            header->setHighlighted (true);
        }
    }
}

} // namespace tracks_db
