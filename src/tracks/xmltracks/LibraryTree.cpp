#include "tracks/xmltracks/LibraryTree.h"

#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackColumns.h"

#include "lube/Columns.h"
#include "lube/types/ObjectType.h"

namespace tracks
{

namespace
{
LibraryLoadingWindowBase::WindowRunner& windowRunner()
{
    static LibraryLoadingWindowBase::WindowRunner runner;
    return runner;
}
} // namespace

void fillLibraryColumns (lube::Columns& columns, const std::vector<std::uint64_t>& order)
{
    using TrackPropertyIds::artwork;
    const lube::Value noArtwork (std::in_place_type<lube::ObjectRefType<ArtworkObject>>, core::Ref<ArtworkObject> (new ArtworkObject()));
    for (const auto id : order)
        columns.addColumn (lube::Id (id), id == artwork.getValue() ? noArtwork : getTrackPropertyPrototype (lube::Id (id)));

    if (auto column = columns.getColumn (artwork))
        column->setFlag (true);
}

void LibraryLoadingWindowBase::setWindowRunner (WindowRunner runner) { windowRunner() = std::move (runner); }

void LibraryLoadingWindowBase::runAndWait()
{
    if (windowRunner())
        windowRunner() (*this);
    else if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        run(); // no screen: read here, unseen
    else
        runThread (5);

    // The thread may still be ending after a cancel: wait for it, without a time limit.
    stopThread (-1);
}

juce::String LibraryLoadingWindowBase::shownText (const juce::String& text)
{
    return text.length() > 50 ? text.substring (0, 47) + "..." : text;
}

juce::String LibraryLoadingWindowBase::describeFailure (const juce::String& text, const core::XmlStreamFailure& failure)
{
    auto description = juce::translate (text).replace ("FILE", failure.file);
    if (failure.line > 0)
        description << ": " << juce::translate ("line") << " " << juce::String (failure.line);
    return description + ": " + failure.reason + ".";
}

} // namespace tracks
