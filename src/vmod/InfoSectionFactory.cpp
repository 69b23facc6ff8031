#include "vmod/InfoSectionFactory.h"

#include "core/ProcessSingleton.h"
#include "stuff/Rows.h"
#include "vmod/BatchInfoSections.h"
#include "vmod/TrackInfoSections.h"

namespace vmod
{

namespace
{
constinit core::ProcessSingleton<InfoSectionFactory> factory;

// The collection's own track sources, and those from outside it.
const char* const collectionSchemes[] { "database-tracks:///", "history-tracks:///", "prepare-tracks:///", "auto-tracks:///" };
const char* const outsideSchemes[] { "itunes-tracks:///", "file-tracks:///", "remote-tracks:///" };

std::unique_ptr<InfoSectionFactory::UriTable> tableOf (int collectionSection, int outsideSection = -1)
{
    auto table = std::make_unique<InfoSectionFactory::UriTable>();

    for (const auto* prefix : collectionSchemes)
        table->add (prefix, collectionSection);

    if (outsideSection >= 0)
        for (const auto* prefix : outsideSchemes)
            table->add (prefix, outsideSection);

    return table;
}
} // namespace

//==============================================================================
void InfoSectionFactory::UriTable::add (const juce::String& prefix, int section)
{
    entries.emplace_back (stuff::Uri (prefix), section);
}

int InfoSectionFactory::UriTable::lookUp (const stuff::Uri& uri) const
{
    for (const auto& entry : entries)
        if (uri.isWithin (entry.first, false))
            return entry.second;

    return -1;
}

//==============================================================================
InfoSectionFactory::InfoSectionFactory()
{
    addSection (summary, new SummaryInfoSection());
    addSection (extSummary, new ExtSummaryInfoSection());
    addSection (batchSummary, new BatchSummaryInfoSection());
    addSection (batchExtSummary, new BatchExtSummaryInfoSection());
    singleTables.push_back (tableOf (summary, extSummary));
    severalTables.push_back (tableOf (batchSummary, batchExtSummary));

    addSection (details, new DetailsInfoSection());
    addSection (batchDetails, new BatchDetailsInfoSection());
    singleTables.push_back (tableOf (details));
    severalTables.push_back (tableOf (batchDetails));

    auto* albumSection = new AlbumInfoSection();
    albumSection->albumsInput.connectTo (albumRows, true);
    addSection (album, albumSection);
    singleTables.push_back (tableOf (album));
    auto* batchAlbumSection = new BatchAlbumInfoSection();
    batchAlbumSection->albumsInput.connectTo (albumRows, true);
    addSection (batchAlbum, batchAlbumSection);
    severalTables.push_back (tableOf (batchAlbum));

    addSection (stats, new StatsInfoSection());
    addSection (batchStats, new BatchStatsInfoSection());
    singleTables.push_back (tableOf (stats));
    severalTables.push_back (tableOf (batchStats));

    addSection (audio, new AudioInfoSection());
    singleTables.push_back (tableOf (audio));
    addSection (video, new VideoInfoSection());
    singleTables.push_back (tableOf (video));
    addSection (file, new FileInfoSection());
    singleTables.push_back (tableOf (file));
    addSection (relatedVideo, new RelatedVideoInfoSection());
    singleTables.push_back (tableOf (relatedVideo));

    sectionIds = { "summary", "details", "album", "stats", "audio", "video", "file", "relatedVideo" };
}

InfoSectionFactory::~InfoSectionFactory()
{
    sections.clear();
    singleTables.clear();
    severalTables.clear();
}

InfoSectionFactory* InfoSectionFactory::getInstance()
{
    return factory.get();
}

void InfoSectionFactory::deleteInstance()
{
    factory.destroy();
}

void InfoSectionFactory::resetInstanceForTesting()
{
    factory.resetForTesting();
}

void InfoSectionFactory::addSection (int number, InfoSection* section)
{
    sections[number].reset (section);
}

InfoSection* InfoSectionFactory::getSection (int number) const
{
    const auto found = sections.find (number);
    return found != sections.end() ? found->second.get() : nullptr;
}

std::vector<int> InfoSectionFactory::findSectionNumbers (const stuff::Uri& uri, const core::Ref<stuff::Rows>& rows) const
{
    std::vector<int> numbers;

    if (uri.getScheme().isEmpty() || rows == nullptr || rows->getSize() == 0)
        return numbers;

    for (const auto& table : rows->getSize() == 1 ? singleTables : severalTables)
        if (const auto number = table->lookUp (uri); number >= 0)
            numbers.push_back (number);

    return numbers;
}

std::vector<InfoSection*> InfoSectionFactory::createSections (const stuff::Uri& uri, const core::Ref<stuff::Rows>& rows) const
{
    std::vector<InfoSection*> list;

    for (const auto number : findSectionNumbers (uri, rows))
        if (auto* section = getSection (number))
            list.push_back (section);

    return list;
}

void InfoSectionFactory::detachSections()
{
    for (auto& entry : sections)
        entry.second->setRows (nullptr);
}

} // namespace vmod
