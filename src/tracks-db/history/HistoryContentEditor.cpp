#include "tracks-db/history/HistoryContentEditor.h"

#include "lube/types/IdSelection.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackListNode.h"

namespace tracks_db
{

//==============================================================================
HistoryRecordHeaderComponent::HistoryRecordHeaderComponent (int slotIndex)
    : slot (slotIndex), browseButton (std::make_unique<juce::DrawableButton> ("browse", juce::DrawableButton::ImageFitted))
{
    browseButton->setTooltip (TRANS ("Browse"));
    addAndMakeVisible (*browseButton);
    setVisible (false);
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

    const int titleWidth = juce::jmax (1, titleFont.getStringWidth (title));
    image = juce::Image (juce::Image::ARGB, titleWidth + 66, preferredHeight, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::darkgrey);
        g.fillRect (4, 5, 50, 50);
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
    g.fillAll (highlighted ? juce::Colour (0xff3a4a5a) : juce::Colour (0xff222222));
    if (image.isValid())
        g.drawImageAt (image, 20, 0);
}

void HistoryRecordHeaderComponent::resized() { browseButton->setBounds (getWidth() - 90, (getHeight() - 28) / 2, 80, 28); }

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

        auto held = header->getTrack();
        auto* owner = held != nullptr ? dynamic_cast<stuff::NodeRows*> (held->getRows()) : nullptr;
        if (owner == nullptr)
            continue;

        lube::IdSelection ids;
        ids.add (held->getId());
        stuff::Uri uri;
        owner->selectIds (uri, ids);
        if (auto resolved = stuff::findRows (uri, true))
        {
            uriPort.setValue (uri);
            rowsPort.setValue (resolved);
            header->setHighlighted (true);
        }
    }
}

} // namespace tracks_db
