#include "tracks-db/RekordboxExports.h"

#include "lube/objects/ColourLabelObject.h"
#include "lube/types/ObjectType.h"
#include "tracks/RkbPropertyExporter.h"
#include "tracks/Track.h"
#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "tracks/xmltracks/rekordbox/RkbFormat.h"
#include "tracks/xmltracks/LibraryImport.h"
#include "tracks-db/AnalysisDocument.h"
#include "tracks-db/CollectionTrack.h"
#include "core/OutsideXml.h"
#include "tracks-db/AnalysisResult.h"

#include <cmath>

namespace tracks_db
{

namespace
{

// The collection-only track properties the exports read.
constexpr lube::Id creationDateProperty{21};
constexpr lube::Id lastPlayedProperty{52};
constexpr lube::Id colourProperty{55};
constexpr lube::Id dateAddedProperty{57};

juce::String colourOf (const core::Ref<tracks::Track>& track)
{
    return getColourText (track->getValue (colourProperty));
}

} // namespace

juce::String getColourLabelName (const juce::String& colourText)
{
    const auto* entry = tracks::findRkbColourLabel (colourText);
    return entry != nullptr ? juce::String (entry->name) : juce::String();
}

juce::String getRekordboxColourCode (const juce::String& colourText)
{
    const auto* entry = tracks::findRkbColourLabel (colourText);
    return entry != nullptr ? juce::String (entry->code) : juce::String();
}

juce::String getColourText (const lube::Value& colour)
{
    if (const auto label = colour.getObjectRef<lube::ColourLabelObject>())
        return juce::String::toHexString ((juce::int64)label->getColour().getARGB()).paddedLeft ('0', 8).toLowerCase();

    return colour.toString();
}

juce::Time readDateAndTime (const lube::Value& value)
{
    const auto milliseconds = value.toDouble();
    return juce::Time (std::isfinite (milliseconds) ? static_cast<juce::int64> (milliseconds) : 0);
}

double readSampleRate (const lube::Value& value)
{
    const auto rate = value.toDouble();
    return std::isfinite (rate) ? rate : 0.0;
}

int readBitRate (const lube::Value& value)
{
    const auto rate = value.toDouble();
    return std::isfinite (rate) ? static_cast<int> (juce::jlimit (-2147483648.0, 2147483647.0, rate)) : 0;
}

juce::String formatExportDate (const lube::Value& dateAndTime)
{
    // A date never set (stored as 0) writes no attribute rather than the first day of 1970.
    if (dateAndTime.isUndefined() || readDateAndTime (dateAndTime).toMilliseconds() == 0)
        return {};

    return readDateAndTime (dateAndTime).formatted ("%Y-%m-%d");
}

std::unique_ptr<tracks::BeatGridBase> readExportGrid (const core::Ref<tracks::Track>& track)
{
    std::unique_ptr<tracks::BeatGridBase> grid;
    if (track == nullptr)
        return grid;

    // The grid in memory when its analysis is loaded; else the one in its analysis file, read
    // alone (its peaks are left in the file).
    if (const auto result = track->getAnalysisResult (false); result != nullptr && result->hasBeatGrid())
    {
        result->copyBeatGrid (grid);
        return grid;
    }

    if (! track->hasAnalysis())
        return grid;

    const auto reading = core::readXmlFile (track->getAnalysisFile());
    const auto* beatGrid = reading.root != nullptr && reading.root->hasTagName ("Analysis") ? reading.root->getChildByName ("BeatGrid")
                                                                                              : nullptr;
    if (beatGrid == nullptr)
        return grid;

    juce::String errorText;
    grid = tracks::BeatGridBase::createFromXml (*beatGrid, errorText);
    if (errorText.isNotEmpty())
        grid.reset();
    return grid;
}

void registerRekordboxExports()
{
    tracks::setRkbGridReader (readExportGrid);
    // An imported library's grid goes into the track's analysis, as an edit would put it. A
    // track that had none gets its first through the bulk writer, which waits for the disk once
    // per import rather than once per file.
    auto& importedAnalyses = importedGridFiles();
    tracks::setImportedGridWriter ([&importedAnalyses] (stuff::Row& row, const tracks::BeatGridBase& grid)
                                   {
                                       if (auto* track = dynamic_cast<CollectionTrack*> (&row))
                                           if (! track->writeFirstBeatGrid (importedAnalyses, grid))
                                               track->setBeatGrid (grid, false);
                                   },
                                   [&importedAnalyses] { return importedAnalyses.finish(); });

    using Exporter = tracks::RkbPropertyExporter;
    auto& exporter = Exporter::getInstance();

    exporter.registerProperty (Exporter::grouping,
                               [] (core::Ref<tracks::Track> track) { return getColourLabelName (colourOf (track)); });
    // The track's own date (an imported library's DateAdded, a file's creation) before the day
    // it came into this collection.
    exporter.registerProperty (Exporter::dateAdded, [] (core::Ref<tracks::Track> track)
                               {
                                   const auto& own = track->getValue (creationDateProperty);
                                   const auto ownText = formatExportDate (own);
                                   return ownText.isNotEmpty() ? ownText : formatExportDate (track->getValue (dateAddedProperty));
                               });
    exporter.registerProperty (Exporter::lastPlayed, [] (core::Ref<tracks::Track> track)
                               { return formatExportDate (track->getValue (lastPlayedProperty)); });
    // rekordbox writes its colour codes as "0x" and six hexadecimal digits.
    exporter.registerProperty (Exporter::colour, [] (core::Ref<tracks::Track> track)
                               {
                                   const auto code = getRekordboxColourCode (colourOf (track));
                                   return code.isNotEmpty() ? "0x" + code : code;
                               });
}

} // namespace tracks_db
