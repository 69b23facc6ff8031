#include "vmod/ColumnLayouts.h"

#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"
#include "stuff/ColumnsViewSettings.h"
#include "tracks/list/TracksContentEditor.h"

#include <initializer_list>
#include <map>

namespace vmod
{

namespace
{
using Ids = std::initializer_list<const char*>;

struct Width
{
    const char* id;
    int width;
};
using Widths = std::initializer_list<Width>;

const juce::String& labelOf (const juce::String& id)
{
    static const std::map<juce::String, juce::String> labels {
        { "name", "Title" }, { "artist", "Artist" }, { "album", "Album" }, { "genre", "Genre" }, { "year", "Year" },
        { "bpm", "BPM" }, { "key", "Key" }, { "rating", "Rating" }, { "color", "Color" }, { "quality", "Audio Quality" },
        { "comments", "Comments" }, { "analysisStatus", "Analysis Status" }, { "mediaType", "Type" }, { "type", "Type" },
        { "instrument", "Instrument" }, { "label", "Label" }, { "producer", "Producer" }, { "albumArtist", "Album Artist" },
        { "remixedBy", "Remixer" }, { "originalArtist", "Original Artist" }, { "mixName", "Mix Name" },
        { "grouping", "Grouping" }, { "fileName", "Filename" }, { "fullpath", "Location" }, { "player", "Player" },
        { "mixMode", "Mix Mode" }, { "artwork", "Artwork" }, { "trackNo", "Order" }, { "status", "Status" },
        { "counter", "Play Count" }, { "track", "Track Number" }, { "fileType", "File Type" }, { "bitrate", "Bitrate" },
        { "dateCreated", "Creation Date" }, { "dateModified", "Modification Date" }, { "size", "Size" },
        { "sampleRate", "Sample Rate" }, { "duration", "Duration" }, { "disc", "Disc Number" }, { "bitdepth", "Bit Depth" },
        { "dateReleased", "Released" }, { "lastPlayedDate", "Last Play" }, { "gainDb", "Gain" }, { "dateAdded", "Import Date" },
        { "videoResolution", "Video Resolution" }, { "videoCodec", "Video Codec" }, { "aspectRatio", "Aspect Ratio" },
        { "colorBitDepth", "Color Bit Depth" }, { "frameRate", "Frame Rate" }, { "videoBitrate", "Video Bitrate" },
        { "keyer", "Keyer" }, { "videoTrackMeta", "Video Track" }, { "isSample", "Sample" }, { "startTime", "Start Time" },
        { "stopTime", "Stop Time" }, { "playDuration", "Play Duration" }, { "relativeStartTime", "Cue Time" },
        { "recordedSessionPath", "Recorded Session" }, { "padIndex", "Pad Index" }, { "warpMode", "Pitch Mode" },
        { "rollingFrequency", "Rolling Frequency" }, { "playbackMode", "Playback Mode" }
    };
    static const juce::String none;
    const auto it = labels.find (id);
    return it != labels.end() ? it->second : none;
}

juce::String headerTitleOf (const juce::String& id)
{
    static const std::map<juce::String, juce::String> shorter {
        { "trackNo", "#" }, { "status", "" }, { "counter", "Cnt" }, { "track", "Track" }, { "disc", "Disc" },
        { "analysisStatus", "A." }, { "quality", "Q." }, { "startTime", "Start" }, { "stopTime", "Stop" },
        { "relativeStartTime", "Rel. Start" }
    };
    const auto it = shorter.find (id);
    return it != shorter.end() ? it->second : labelOf (id);
}

/** The "Music" list's full column order with the widths of every column; the other profiles
    take their hidden columns from it in this order. */
const std::vector<Width>& musicColumns()
{
    static const std::vector<Width> columns {
        { "artwork", 120 }, { "analysisStatus", 39 }, { "quality", 39 }, { "status", 50 }, { "name", 220 },
        { "artist", 145 }, { "album", 130 }, { "genre", 110 }, { "color", 50 }, { "comments", 90 }, { "year", 50 },
        { "rating", 75 }, { "counter", 50 }, { "bpm", 60 }, { "key", 68 }, { "track", 50 }, { "remixedBy", 90 },
        { "producer", 90 }, { "label", 120 }, { "grouping", 100 }, { "isSample", 80 }, { "fileType", 80 },
        { "bitrate", 80 }, { "fullpath", 160 }, { "dateCreated", 100 }, { "dateModified", 120 }, { "fileName", 190 },
        { "size", 70 }, { "sampleRate", 80 }, { "duration", 80 }, { "albumArtist", 120 }, { "disc", 60 },
        { "mixName", 120 }, { "originalArtist", 120 }, { "bitdepth", 160 }, { "dateReleased", 120 },
        { "lastPlayedDate", 120 }, { "gainDb", 60 }, { "dateAdded", 120 }, { "videoResolution", 120 },
        { "mediaType", 120 }, { "videoCodec", 120 }, { "aspectRatio", 120 }, { "colorBitDepth", 120 },
        { "frameRate", 120 }, { "videoBitrate", 80 }, { "keyer", 80 }, { "videoTrackMeta", 160 }
    };
    return columns;
}

std::unique_ptr<juce::XmlElement> makeView (const char* className)
{
    auto view = std::make_unique<juce::XmlElement> ("ColumnsView");
    view->setAttribute ("class", className);
    return view;
}

juce::String documentOf (const juce::XmlElement& view)
{
    // JUCE's default format: the declaration with version 1.0 and encoding UTF-8 first.
    return view.toString();
}

void addHeaderColumn (juce::XmlElement& view, const juce::String& id, int width, bool visible)
{
    auto* c = view.createNewChildElement ("c");
    c->setAttribute ("id", id);
    c->setAttribute ("label", labelOf (id));
    c->setAttribute ("headerSize", width);
    c->setAttribute ("headerLabel", headerTitleOf (id));
    c->setAttribute ("headerVisible", visible ? "1" : "0");

    if (id == "artwork" || id == "analysisStatus" || id == "quality")
        c->setAttribute ("headerResizable", "0");
    if (id == "artwork")
        c->setAttribute ("headerSortable", "0");
}

/** The visible columns in order, then hidden ones from the pool (the Music order when none is
    given) that are not shown already, until the document has `count` columns. */
juce::String tableHeaderDocument (Widths visible, int count, const std::vector<Width>& pool = musicColumns())
{
    auto view = makeView ("TableHeaderColumn");
    juce::StringArray used;

    for (const auto& column : visible)
    {
        addHeaderColumn (*view, column.id, column.width, true);
        used.add (column.id);
    }

    for (const auto& column : pool)
    {
        if (view->getNumChildElements() >= count)
            break;
        if (! used.contains (column.id))
        {
            addHeaderColumn (*view, column.id, column.width, false);
            used.add (column.id);
        }
    }

    jassert (view->getNumChildElements() == count);
    return documentOf (*view);
}

juce::String spotlightDocument (Ids inactive)
{
    auto view = makeView ("SpotlightColumn");

    const auto add = [&view] (const char* id, bool active) {
        auto* c = view->createNewChildElement ("c");
        c->setAttribute ("id", id);
        c->setAttribute ("label", labelOf (id));
        c->setAttribute ("active", active ? "1" : "0");
    };

    for (const auto* id : { "name", "artist", "album", "genre" })
        add (id, true);
    for (const auto* id : { "year", "bpm" })
        add (id, false);
    for (const auto* id : inactive)
        add (id, false);

    return documentOf (*view);
}

void navigatorTexts (const juce::String& id, juce::String& multiple, juce::String& any)
{
    static const std::map<juce::String, std::pair<const char*, const char*>> texts {
        { "genre", { "Multiple Genres", "Any Genre" } }, { "artist", { "Multiple Artists", "Any Artist" } },
        { "album", { "Multiple Albums", "Any Album" } }, { "year", { "Multiple Years", "Any Year" } },
        { "bpm", { "Multiple BPMs", "Any BPM" } }, { "key", { "Multiple Keys", "Any Key" } },
        { "rating", { "Multiple Ratings", "Any Rating" } }, { "color", { "Multiple Colors", "Any Color" } },
        { "quality", { "Multiple Qualities", "Any Quality" } }, { "comments", { "Multiple Comments", "Any Comment" } },
        { "analysisStatus", { "Multiple Status", "Any Status" } }, { "mediaType", { "Multiple Types", "Any Type" } },
        { "type", { "Multiple Types", "Any Type" } }, { "instrument", { "Multiple Instruments", "Any Instrument" } }
    };
    const auto it = texts.find (id);
    multiple = it != texts.end() ? it->second.first : "";
    any = it != texts.end() ? it->second.second : "";
}

juce::String navigatorDocument (Ids visible, Ids hidden)
{
    auto view = makeView ("NavigatorColumn");

    const auto add = [&view] (const char* id, bool shown) {
        juce::String multiple, any;
        navigatorTexts (id, multiple, any);
        auto* c = view->createNewChildElement ("c");
        c->setAttribute ("id", id);
        c->setAttribute ("label", labelOf (id));
        c->setAttribute ("multipleLabel", multiple);
        c->setAttribute ("allLabel", any);
        c->setAttribute ("visible", shown ? "1" : "0");
    };

    for (const auto* id : visible)
        add (id, true);
    for (const auto* id : hidden)
        add (id, false);

    return documentOf (*view);
}

void addTableHeaderProfiles (stuff::MultipleProfileSettingsProvider& provider)
{
    const std::vector<Width> itunesPool {
        { "album", 130 }, { "genre", 130 }, { "year", 50 }, { "rating", 75 }, { "comments", 90 }, { "counter", 50 },
        { "track", 50 }, { "disc", 60 }, { "albumArtist", 120 }, { "grouping", 100 }, { "producer", 90 },
        { "label", 120 }, { "fileType", 80 }, { "bitrate", 80 }, { "sampleRate", 80 }, { "size", 70 },
        { "fullpath", 160 }, { "dateAdded", 120 }, { "lastPlayedDate", 120 }, { "dateModified", 120 }
    };
    const std::vector<Width> cloudPool { { "album", 130 }, { "year", 50 }, { "rating", 75 }, { "comments", 90 }, { "dateAdded", 120 } };
    const std::vector<Width> samplePool { { "artist", 145 }, { "genre", 110 }, { "comments", 90 }, { "fullpath", 160 } };

    provider.addProfile ("ITunesCollection", tableHeaderDocument ({ { "status", 50 }, { "name", 200 }, { "artist", 145 }, { "album", 130 },
                                                                   { "genre", 130 }, { "rating", 75 }, { "bpm", 60 }, { "duration", 80 } },
                                                                 24, itunesPool));
    provider.addProfile ("ITunesPlaylist", tableHeaderDocument ({ { "trackNo", 50 }, { "status", 50 }, { "name", 190 }, { "artist", 135 },
                                                                 { "album", 120 }, { "genre", 125 }, { "bpm", 60 }, { "duration", 80 },
                                                                 { "rating", 75 } },
                                                               25, itunesPool));
    provider.addProfile ("Files", tableHeaderDocument ({ { "name", 260 }, { "artist", 145 }, { "genre", 90 }, { "bpm", 60 }, { "key", 68 },
                                                        { "duration", 80 }, { "fullpath", 190 } },
                                                      37));
    provider.addProfile ("Cloud", tableHeaderDocument ({ { "artwork", 120 }, { "name", 260 }, { "artist", 145 }, { "genre", 90 }, { "bpm", 60 },
                                                        { "key", 68 }, { "duration", 80 }, { "fullpath", 190 } },
                                                      13, cloudPool));
    provider.addProfile ("Playlist", tableHeaderDocument ({ { "artwork", 120 }, { "trackNo", 50 }, { "analysisStatus", 39 }, { "status", 50 },
                                                           { "name", 180 }, { "artist", 135 }, { "genre", 110 }, { "bpm", 60 },
                                                           { "key", 68 }, { "duration", 80 } },
                                                         48));
    provider.addProfile ("SampleBanks", tableHeaderDocument ({ { "padIndex", 100 }, { "name", 190 }, { "bpm", 60 }, { "key", 68 },
                                                              { "duration", 80 }, { "gainDb", 60 }, { "warpMode", 105 },
                                                              { "rollingFrequency", 130 }, { "playbackMode", 110 } },
                                                            13, samplePool));
    provider.addProfile ("Music", tableHeaderDocument ({ { "artwork", 120 }, { "analysisStatus", 39 }, { "status", 50 }, { "name", 220 },
                                                        { "artist", 145 }, { "genre", 110 }, { "bpm", 60 }, { "key", 68 },
                                                        { "duration", 80 } },
                                                      48));
    provider.addProfile ("AllRecordings", tableHeaderDocument ({ { "recordedSessionPath", 160 }, { "artwork", 120 }, { "analysisStatus", 39 },
                                                                { "status", 50 }, { "name", 220 }, { "artist", 145 }, { "genre", 110 },
                                                                { "bpm", 60 }, { "key", 68 }, { "duration", 80 } },
                                                              49));
    provider.addProfile ("History", tableHeaderDocument ({ { "artwork", 120 }, { "trackNo", 50 }, { "analysisStatus", 39 }, { "status", 50 },
                                                          { "name", 190 }, { "artist", 145 }, { "startTime", 130 }, { "stopTime", 50 },
                                                          { "playDuration", 110 }, { "player", 70 }, { "mixMode", 75 },
                                                          { "relativeStartTime", 75 }, { "lastPlayedDate", 190 } },
                                                        53));
    provider.addProfile ("Prepare", tableHeaderDocument ({ { "artwork", 120 }, { "analysisStatus", 39 }, { "status", 50 }, { "name", 260 },
                                                          { "artist", 145 }, { "genre", 130 }, { "bpm", 60 }, { "key", 68 },
                                                          { "duration", 80 } },
                                                        46));
    provider.addProfile ("Memory", tableHeaderDocument ({ { "analysisStatus", 39 }, { "quality", 39 }, { "status", 50 }, { "name", 190 },
                                                         { "artist", 145 }, { "album", 130 }, { "rating", 75 }, { "counter", 50 },
                                                         { "bpm", 60 }, { "label", 120 }, { "key", 68 }, { "grouping", 100 },
                                                         { "fileType", 80 }, { "bitrate", 80 }, { "fullpath", 160 },
                                                         { "dateCreated", 100 }, { "dateModified", 120 }, { "size", 70 },
                                                         { "sampleRate", 80 }, { "duration", 80 }, { "mixName", 120 },
                                                         { "bitdepth", 160 }, { "lastPlayedDate", 120 }, { "gainDb", 60 } },
                                                       41));
    provider.addProfile ("Autoplay", tableHeaderDocument ({ { "artwork", 120 }, { "trackNo", 50 }, { "analysisStatus", 39 }, { "status", 50 },
                                                           { "name", 190 }, { "artist", 145 }, { "album", 130 }, { "bpm", 60 },
                                                           { "key", 68 }, { "duration", 80 } },
                                                         48));
    provider.addProfile ("Missing", tableHeaderDocument ({ { "status", 50 }, { "name", 190 }, { "artist", 145 }, { "genre", 130 },
                                                          { "bpm", 60 }, { "fullpath", 160 }, { "duration", 80 } },
                                                        46));
}

void addSpotlightProfiles (stuff::MultipleProfileSettingsProvider& provider)
{
    const Ids itunes { "comments", "grouping", "producer", "fullpath" };
    const Ids lists { "key", "albumArtist", "label", "remixedBy", "comments", "originalArtist", "mixName", "grouping", "producer", "fileName", "fullpath" };
    const Ids music { "key", "producer", "albumArtist", "label", "remixedBy", "comments", "originalArtist", "mixName", "grouping", "fileName", "fullpath" };

    provider.addProfile ("ITunesCollection", spotlightDocument (itunes));
    provider.addProfile ("ITunesPlaylist", spotlightDocument (itunes));
    provider.addProfile ("Files", spotlightDocument ({ "albumArtist", "label", "remixedBy", "comments", "originalArtist", "mixName",
                                                       "grouping", "producer", "fileName", "fullpath" }));
    provider.addProfile ("Cloud", spotlightDocument ({ "label" }));
    provider.addProfile ("Playlist", spotlightDocument (lists));
    provider.addProfile ("Music", spotlightDocument (music));
    provider.addProfile ("AllRecordings", spotlightDocument (music));
    provider.addProfile ("History", spotlightDocument ({ "key", "albumArtist", "label", "remixedBy", "comments", "originalArtist", "mixName",
                                                         "player", "mixMode", "grouping", "producer", "fileName", "fullpath" }));
    provider.addProfile ("Prepare", spotlightDocument (lists));
}

void addNavigatorProfiles (stuff::MultipleProfileSettingsProvider& provider)
{
    const Ids shown { "genre", "artist", "album" };
    const Ids itunes { "year", "rating", "bpm", "comments" };
    const Ids music { "year", "rating", "bpm", "key", "color", "quality", "comments", "analysisStatus" };
    const Ids lists { "year", "rating", "bpm", "key", "color", "quality", "comments", "analysisStatus", "mediaType" };

    provider.addProfile ("ITunesCollection", navigatorDocument (shown, itunes));
    provider.addProfile ("ITunesPlaylist", navigatorDocument (shown, itunes));
    provider.addProfile ("Files", navigatorDocument (shown, { "year", "rating", "bpm", "key", "comments", "mediaType" }));
    provider.addProfile ("Cloud", navigatorDocument (shown, { "year", "bpm", "key" }));
    provider.addProfile ("Playlist", navigatorDocument (shown, lists));
    provider.addProfile ("SampleBanks", navigatorDocument ({ "bpm", "type", "instrument" }, { "mediaType" }));
    provider.addProfile ("Music", navigatorDocument (shown, music));
    provider.addProfile ("AllRecordings", navigatorDocument (shown, music));
    provider.addProfile ("History", navigatorDocument (shown, lists));
    provider.addProfile ("Prepare", navigatorDocument (shown, lists));
}

/** "ActiveTool" and "TreeViewSize", plainly declared. */
class PanelSettingsProvider : public settings::SettingsProvider
{
public:
    int getNumProperties() override { return 2; }

    void getPropertyIds (juce::Array<int>& ids) override
    {
        ids.add (activeToolKey);
        ids.add (treeViewSizeKey);
    }

    int getProperty (int key, settings::SettingDescriptor& descriptor) override
    {
        if (key == activeToolKey)
            descriptor.declareSimple ("ActiveTool", settings::PropertyValue (juce::String()));
        else if (key == treeViewSizeKey)
            descriptor.declareSimple ("TreeViewSize", settings::PropertyValue (220));
        else
            return 0;

        return 1;
    }
};
} // namespace

std::vector<stuff::MultipleProfileSettingsProvider*> getViewSettingsProviders()
{
    return { stuff::TableHeaderColumnSettingsProvider::getInstance(),
             stuff::SpotlightColumnSettingsProvider::getInstance(),
             stuff::ColumnNavigationColumnsViewSettingsProvider::getInstance(),
             tracks::TreeViewSettingsProvider::getInstance(),
             tracks::ColumnBrowserSettingsProvider::getInstance(),
             tracks::ColumnBrowserPositionSettingsProvider::getInstance(),
             tracks::AlbumBrowserSettingsProvider::getInstance() };
}

namespace
{
settings::SettingsManager* viewSettingsStore = nullptr;
} // namespace

settings::SettingsManager* getViewSettingsStore() noexcept { return viewSettingsStore; }

void registerDefaultColumnLayouts (settings::SettingsManager& settings)
{
    auto* tableHeader = stuff::TableHeaderColumnSettingsProvider::getInstance();
    auto* spotlight = stuff::SpotlightColumnSettingsProvider::getInstance();
    auto* navigator = stuff::ColumnNavigationColumnsViewSettingsProvider::getInstance();

    // The order fixes the setting ids: the users' stored layouts depend on it.
    if (tableHeader->getNumProperties() == 0)
        addTableHeaderProfiles (*tableHeader);
    settings.registerProvider (*tableHeader);

    if (spotlight->getNumProperties() == 0)
        addSpotlightProfiles (*spotlight);
    settings.registerProvider (*spotlight);

    if (navigator->getNumProperties() == 0)
        addNavigatorProfiles (*navigator);
    settings.registerProvider (*navigator);

    // The four pane providers (tree, column browser and its position, album browser).
    tracks::registerTrackPaneProfiles (settings);

    PanelSettingsProvider panel;
    settings.registerProvider (panel);
    viewSettingsStore = &settings;
}

void unregisterDefaultColumnLayouts (settings::SettingsManager& settings)
{
    if (viewSettingsStore == &settings)
        viewSettingsStore = nullptr;

    PanelSettingsProvider panel;
    settings.unregisterProvider (panel);
    tracks::unregisterTrackPaneProfiles (settings);
    settings.unregisterProvider (*stuff::ColumnNavigationColumnsViewSettingsProvider::getInstance());
    settings.unregisterProvider (*stuff::SpotlightColumnSettingsProvider::getInstance());
    settings.unregisterProvider (*stuff::TableHeaderColumnSettingsProvider::getInstance());
}

} // namespace vmod
