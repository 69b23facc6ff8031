#include "tracks-db/TypedTracksContentEditor.h"

#include "lube/types/BoolTypes.h"
#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/ColumnNavigation.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "vice/TextFormatting.h"

namespace tracks_db
{

namespace
{
lube::Value flag (bool value) { return lube::Value (std::in_place_type<lube::PrettyBoolSelectorType>, value); }
lube::Value media (std::int32_t kind) { return lube::Value (std::in_place_type<tracks::MediaTypeType>, kind); }
constexpr std::int32_t musicMedia = 0, videoMedia = 1;
} // namespace

bool getKindValues (const stuff::Node* node, lube::Values& isSample, lube::Values& mediaType, lube::Values& isRecording)
{
    isSample.clear();
    mediaType.clear();
    isRecording.clear();

    if (dynamic_cast<const AllTracksNode*> (node) != nullptr)
    {
        isSample.add (flag (false));
        mediaType.add (media (musicMedia));
        isRecording.add (flag (false));
    }
    else if (dynamic_cast<const AllSamplesNode*> (node) != nullptr)
    {
        isSample.add (flag (true));
        mediaType.add (media (videoMedia));
        mediaType.add (media (musicMedia));
        isRecording.add (flag (false));
    }
    else if (dynamic_cast<const AllVideosNode*> (node) != nullptr)
    {
        isSample.add (flag (false));
        mediaType.add (media (videoMedia));
        isRecording.add (flag (false));
    }
    else if (dynamic_cast<const AllRecordingsNode*> (node) != nullptr)
    {
        isSample.add (flag (false));
        mediaType.add (media (videoMedia));
        mediaType.add (media (musicMedia));
        isRecording.add (flag (true));
    }
    else
    {
        return false;
    }

    return true;
}

//==============================================================================
TypedTracksContentEditor::TypedTracksContentEditor (tracks::TracksContentEditor& shared) : inner (&shared)
{
    rowsPort.connectTo (inner->rowsPort, true);
    uriPort.connectTo (inner->uriPort, true);
}

TypedTracksContentEditor::~TypedTracksContentEditor()
{
    rowsPort.disconnect();
    uriPort.disconnect();

    if (inner->getParentComponent() == this)
        removeChildComponent (inner);
}

bool TypedTracksContentEditor::canEdit (stuff::Node* node)
{
    if (node == nullptr)
        return false;

    lube::Values isSample, mediaType, isRecording;

    if (! getKindValues (node, isSample, mediaType, isRecording))
        return false;

    addAndMakeVisible (inner);
    inner->setBounds (getLocalBounds());
    // Taking the rows turns the pipeline's type filtering off: the kind comes after.
    inner->canEdit (node);

    auto& pipeline = inner->getFilterPipeline();
    pipeline.typedListInput.setValue (true);
    pipeline.typeFilterInput.setValue (true);

    const lube::Values* kinds[] = { &isRecording, &mediaType, &isSample };
    const char* names[] = { "isRecording", "mediaType", "isSample" };

    for (int i = 0; i < 3; ++i)
    {
        auto& filter = pipeline.getPropertyFilter (i);
        filter.valuesInput.setValue (*kinds[i]);
        filter.columnInput.setValue (names[i]);
    }

    return true;
}

void TypedTracksContentEditor::detach()
{
    inner->detach();

    if (inner->getParentComponent() == this)
        removeChildComponent (inner);
}

void TypedTracksContentEditor::resized()
{
    if (inner->getParentComponent() == this)
        inner->setBounds (0, 0, getWidth(), getHeight());
}

//==============================================================================
bool SpecificTracksHeaderComponent::canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node)
{
    lube::Values a, b, c;

    if (! getKindValues (node, a, b, c))
        return false;

    return tracks::TracksHeaderComponent::canEdit (editor, node);
}

juce::String SpecificTracksHeaderComponent::makeText (const juce::String& displayName, Kind kind, int total, int displayed,
                                                      std::optional<double> duration)
{
    if (total == 0)
        return displayName;

    const auto t = [] (const char* text) { return juce::translate (text); };
    juce::String totalText, displayedText;

    switch (kind)
    {
        case Kind::samples:
            totalText = total == 1 ? t ("one sample") : t ("%q samples").replace ("%q", juce::String (total));
            break;
        case Kind::recordings:
            totalText = total == 1 ? t ("one recording") : juce::String (total) + " " + t ("recordings");
            break;
        case Kind::tracks:
            totalText = total == 1 ? t ("one track") : juce::String (total) + " " + t ("tracks");
            break;
    }

    if (displayed != total)
    {
        const char* none[] = { "no displayed tracks", "no displayed samples", "no displayed recordings" };
        const char* one[] = { "one displayed track", "one displayed sample", "one displayed recording" };
        const char* many[] = { "displayed tracks", "displayed samples", "displayed recordings" };
        const auto k = (std::size_t) kind;

        if (displayed == 0)
            displayedText = t (none[k]);
        else if (displayed == 1)
            displayedText = t (one[k]);
        else
            displayedText = juce::String (displayed) + " " + t (many[k]);
    }

    return displayName + " (" + totalText + (displayedText.isEmpty() ? juce::String() : ", " + displayedText) + ")"
           + (duration.has_value() ? " : " + vice::getDurationText (juce::RelativeTime (*duration)) : juce::String());
}

void SpecificTracksHeaderComponent::updateText()
{
    auto* node = getNode();

    if (node == nullptr)
    {
        setText ({});
        return;
    }

    auto* pipeline = getFilterPipelineFollowed();
    const auto kindRows = pipeline != nullptr ? pipeline->getPropertyFilter (2).rowsOutput.getValue() : core::Ref<stuff::Rows>();

    if (kindRows == nullptr || kindRows->getSize() == 0)
    {
        setText (node->getDisplayName());
        return;
    }

    const auto shown = pipeline->outputRowsPort.getValue();
    const auto kind = dynamic_cast<AllSamplesNode*> (node) != nullptr      ? Kind::samples
                      : dynamic_cast<AllRecordingsNode*> (node) != nullptr ? Kind::recordings
                                                                            : Kind::tracks;
    setText (makeText (node->getDisplayName(), kind, kindRows->getSize(), shown != nullptr ? shown->getSize() : 0,
                       findDuration (kindRows)));
}

} // namespace tracks_db
