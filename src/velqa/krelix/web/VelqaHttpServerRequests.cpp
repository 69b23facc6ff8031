// The tablet server's requests: the GET of a listed file, the parse of a request document, its
// dispatch, and the deck actions it queues.

#include "velqa/krelix/web/VelqaHttpServer.h"

#include "core/OutsideText.h"
#include "core/OutsideXml.h"
#include "itracks/ITunesLibraryReader.h"
#include "lube/types/IdSelection.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "stuff/Query.h"
#include "trace/Traces.h"
#include "tracks-db/RepositorySchemes.h"

#include <climits>

namespace velqa
{
namespace
{
/** Optional blanks, a sign and digits, saturated to the int range; 0 without digits. */
int integerOf (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p++ - '0');
        if (value > (long long) INT_MAX + 1)
            value = (long long) INT_MAX + 1;
    }
    if (negative)
        return (int) -value;
    return value > INT_MAX ? INT_MAX : (int) value;
}

int countElements (const juce::XmlElement& element, int limit)
{
    int count = 1;
    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
        {
            count += countElements (*child, limit - count);
            if (count > limit)
                break;
        }
    return count;
}

/** A document type declaration before the root: the tablet never sends one. */
bool hasDocumentType (const std::string& text)
{
    std::size_t i = 0;
    for (;;)
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        if (text.compare (i, 3, "\xEF\xBB\xBF") == 0)
            i += 3;
        else if (text.compare (i, 2, "<?") == 0)
        {
            const auto end = text.find ("?>", i + 2);
            if (end == std::string::npos)
                return false;
            i = end + 2;
        }
        else if (text.compare (i, 4, "<!--") == 0)
        {
            const auto end = text.find ("-->", i + 4);
            if (end == std::string::npos)
                return false;
            i = end + 3;
        }
        else
            return text.compare (i, 2, "<!") == 0;
    }
}

const char* const collectionTrackLists[] = { "collection", "collection_playlist_tracks", "collection_smartlist_tracks", "prepare" };
} // namespace

//==============================================================================
void VelqaHttpServer::handleRequest (HttpServerRequest& httpRequest)
{
    const juce::ScopedLock guard (requestLock);
    currentRequest = &httpRequest;
    setAnswer ({});

    if (! httpRequest.isPost)
    {
        // The file answer: the path as the matched row stores it, nothing else.
        const auto file = findListedFile (httpRequest.target.toStdString());
        httpRequest.answer = file;
        httpRequest.isFile = file.isNotEmpty();
    }
    else
    {
        const auto text = answerPost (httpRequest.body.toStdString());
        setAnswer (juce::String::fromUTF8 (text.data(), (int) text.size()));
    }
    currentRequest = nullptr;
}

void VelqaHttpServer::setAnswer (const juce::String& text)
{
    const juce::ScopedLock guard (requestLock);
    if (currentRequest == nullptr)
        return;
    currentRequest->answer = text;
    currentRequest->isFile = false;
}

juce::String VelqaHttpServer::findListedFile (const std::string& target)
{
    const juce::ScopedLock guard (requestLock);

    auto path = percentDecode (target);
    if (path.empty())
        return {};
    path.erase (0, 1);

    // Only an absolute path: a relative one (or a Windows path from an imported library) would
    // be opened against the program's working folder.
    if (path.empty() || path[0] != '/' || path.find ('\0') != std::string::npos || ! core::isStrictUtf8 (path.data(), path.size()))
        return {};
    const auto wanted = juce::String::fromUTF8 (path.data(), (int) path.size());

    for (auto* database : { collectionUsable ? collectionDatabase : nullptr, itunesReady ? itunesDatabase.load() : nullptr })
    {
        if (database == nullptr)
            continue;
        sqlite_wrapper::Statement select (*database, "SELECT id,fullpath FROM Music WHERE fullpath=?");
        if (! database->prepare (select))
            continue;
        select.bindText (wanted);
        // The column compares without regard to case: only the very path is served, and the
        // file opened is the one the row holds.
        while (select.step() && select.hasRow())
        {
            const auto stored = select.readText();
            if (stored == wanted)
                return stored;
        }
    }
    return {};
}

std::string VelqaHttpServer::answerPost (const std::string& body)
{
    const juce::ScopedLock guard (requestLock);

    if (! collectionUsable)
        return {};

    // Bytes until here: the body's escapes may make UTF-8 sequences, checked by the parse.
    auto text = percentDecode (body);
    std::string replaced;
    replaced.reserve (text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&')
            replaced += "&amp;";
        else if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '3')
            replaced += "&lt;";
        else
            replaced.push_back (text[i]);
    }

    if (! parseRequest (replaced))
        return "<error>Parsing</error>";

    if (! request.collectionMode && ! itunesReady)
        return "<error>iTunesDB</error>";

    return dispatch().toStdString();
}

//==============================================================================
bool VelqaHttpServer::parseRequest (const std::string& document)
{
    const juce::ScopedLock guard (requestLock);

    if (! core::isStrictUtf8 (document.data(), document.size()) || hasDocumentType (document))
        return false;

    core::XmlLimits limits;
    limits.maximumBytes = (std::size_t) maximumRequestBytes * 4;
    limits.maximumDepth = maximumDocumentDepth;
    const auto reading = core::readXml (document.data(), document.size(), limits);
    if (! reading || ! reading.root->hasTagName ("KRELIX_Collection")
        || countElements (*reading.root, maximumDocumentElements) > maximumDocumentElements)
        return false;

    auto& r = request;
    r.kindPage = r.kindArtwork = r.kindCriteria = r.kindNotification = false;
    r.kindLoadA = r.kindLoadB = r.kindPreview = r.kindOther = false;
    r.searchText.clear();
    r.searchGiven = false;
    r.searchWords.clear();
    r.sortGiven = false;
    r.sortColumn.clear();
    r.ascending = true;
    r.levelGiven = false;
    r.offsetType.clear();
    r.previousReloadCriteriaLevel = r.reloadCriteriaLevel;
    r.reloadCriteriaLevel = 0;
    r.notificationAnswer.clear();
    r.previewAction.clear();
    listOfLists = false;

    bool criteriaRun = false;
    for (auto* element : reading.root->getChildIterator())
    {
        if (element->isTextElement())
            continue;
        const auto& name = element->getTagName();
        const auto text = element->getAllSubText();

        if (name == "Request_ID")
            r.requestId = integerOf (text);
        else if (name == "Query_type")
        {
            if (text == "offset") r.kindPage = true;
            else if (text == "artwork") r.kindArtwork = true;
            else if (text == "full") r.full = true;
            else if (text == "partial") r.full = false;
            else if (text == "criteria") r.kindCriteria = true;
            else if (text == "notification") r.kindNotification = true;
            else if (text == "loadA") r.kindLoadA = true;
            else if (text == "loadB") r.kindLoadB = true;
            else if (text == "preview") r.kindPreview = true;
            else r.kindOther = true;
        }

        if (r.kindPage)
        {
            if (name == "File_Size")
                r.pageSize = integerOf (text);
            else if (name == "Offset")
            {
                r.offset = integerOf (text);
                r.offsetType = element->getStringAttribute ("type");
            }
            else if (name == "Reload_Criteria")
                r.reloadCriteriaLevel = (std::int16_t) juce::jlimit (-32768, 32767, integerOf (text));
        }
        else if (r.kindArtwork)
        {
            if (name == "Artwork_Slot" && (int) r.artworkSlots.size() < maximumArtworkSlots)
                r.artworkSlots.push_back (integerOf (text));
        }
        else if (r.kindCriteria)
        {
            if (name == "Criteria")
            {
                const int which = integerOf (element->getStringAttribute ("name", "0"));
                if (which == 1)
                {
                    r.c1 = text;
                    r.criteriaCount = 0;
                    criteriaRun = true;
                }
                else if (which == 2)
                    r.c2 = text;
                else if (which == 3)
                    r.c3 = text;
                if (which >= 1 && which <= 3 && criteriaRun && text.isNotEmpty())
                    ++r.criteriaCount;
                if (which == 3)
                    criteriaRun = false;
            }
        }
        else if (r.kindOther)
        {
            if (name == "File_Size")
                r.pageSize = integerOf (text);
            else if (name == "Cell_Number")
                r.cellNumber = integerOf (text);
        }
        else if (r.kindNotification)
        {
            if (name == "Notification" && text == "itunes")
                r.notificationAnswer = itunesReady ? "<answer_itunes>YES</answer_itunes>"
                                       : itunesEmpty ? "<answer_itunes>EMPTY</answer_itunes>"
                                                     : "<answer_itunes>NO</answer_itunes>";
        }
        else if (r.kindLoadA || r.kindLoadB)
        {
            if (name == "Track_ID")
                r.trackIdToLoad = integerOf (text);
        }
        else if (r.kindPreview)
        {
            if (name == "Track_ID")
                r.previewTrackId = integerOf (text);
            else if (name == "Action")
                r.previewAction = text;
        }
        else if (name == "Tab")
        {
            r.listType = text.toStdString();
            r.collectionMode = r.listType.empty() || r.listType[0] != 'i';
            r.autoList = ! r.listType.empty() && r.listType[0] == 'a';
        }
        else if (name == "Playlist")
            r.playlistName = text.toStdString();
        else if (name == "Smartlist")
            r.smartlistName = text.toStdString();
        else if (name == "Search")
        {
            r.searchText = text.toStdString();
            r.searchGiven = true;
        }
        else if (name == "Sort")
        {
            r.sortColumn = text.toStdString();
            r.ascending = element->getStringAttribute ("order") == "asc";
            r.sortGiven = true;
        }
        else if (name == "Level")
            readLevelElement (*element);
    }

    // Split at single blanks, empty pieces dropped; a text without a blank is one word.
    if (r.searchText.find (' ') == std::string::npos)
        r.searchWords.push_back (r.searchText);
    else
    {
        std::size_t start = 0;
        for (;;)
        {
            const auto end = r.searchText.find (' ', start);
            const auto word = r.searchText.substr (start, end == std::string::npos ? std::string::npos : end - start);
            if (! word.empty())
                r.searchWords.push_back (word);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return true;
}

void VelqaHttpServer::readLevelElement (const juce::XmlElement& element)
{
    auto& r = request;
    r.level = integerOf (element.getAllSubText());
    auto value = element.getStringAttribute ("value");
    if (value == "Unknown Genre" || value == "Unknown Album" || value == "Unknown Artist" || value == "Unknown BPM")
        value.clear();

    r.valueListIsTempos = (r.level == 1 && r.c1 == "bpm") || (r.level == 2 && r.c2 == "bpm") || (r.level == 3 && r.c3 == "bpm");
    r.valueIsTempoRange = (r.level == 2 && r.c1 == "bpm") || (r.level == 3 && r.c2 == "bpm") || (r.level == 4 && r.c3 == "bpm");
    if (r.valueIsTempoRange)
        parseBpmRange (value);

    if (r.level == 1)
        unknownSeen[1] = false;
    else if (r.level == 2 || r.level == 3)
    {
        (r.level == 2 ? r.valueLevel2 : r.valueLevel3) = value;
        unknownSeen[r.level] = false;
    }
    else if (r.level == 4)
        r.valueLevel4 = value;
    r.levelGiven = true;
}

//==============================================================================
juce::String VelqaHttpServer::dispatch()
{
    auto& r = request;

    if (r.kindNotification)
        return r.notificationAnswer;

    if (r.kindLoadA || r.kindLoadB || r.kindPreview)
    {
        appendAction (r.kindLoadA ? 0 : r.kindLoadB ? 1 : 2, makeLoadUri (r.kindPreview && ! r.kindLoadA && ! r.kindLoadB));
        return {};
    }

    r.level4OnCriterion1 = r.level4OnCriterion2 = false;
    if (r.level == 4 && (r.criteriaCount == 1 || r.criteriaCount == 2))
    {
        const bool first = r.criteriaCount == 1;
        (first ? r.level4OnCriterion1 : r.level4OnCriterion2) = true;
        if ((first ? r.c1 : r.c2) == "bpm")
        {
            r.valueIsTempoRange = true;
            parseBpmRange (r.valueLevel4);
        }
    }

    if (! itunesTablesDropped && itunesReady)
        dropItunesWorkTables();

    if (r.kindOther)
    {
        r.collectionMode = true;
        return {};
    }
    if (r.kindCriteria)
        return {};

    if (r.kindPage)
    {
        if (r.reloadCriteriaLevel != 0)
        {
            r.level = r.reloadCriteriaLevel;
            r.valueListIsTempos = false;
            if (r.reloadCriteriaLevel != r.previousReloadCriteriaLevel)
                buildBackCriteria();
            readPage ("BackCriteria");
        }
        else
            readPage (currentTableName);
    }
    else if (! r.kindArtwork)
    {
        if (! r.levelGiven)
        {
            r.level = 0;
            r.valueListIsTempos = false;
        }
        buildWorkTable();
    }

    writeAnswer();
    return answer;
}

stuff::Uri VelqaHttpServer::makeLoadUri (bool preview)
{
    const auto& r = request;
    if (preview && r.previewAction == "pause")
        return {};

    const int id = preview ? r.previewTrackId : r.trackIdToLoad;

    if (r.collectionMode)
    {
        if (boundCollection == nullptr || std::find (std::begin (collectionTrackLists), std::end (collectionTrackLists), r.listType)
                                              == std::end (collectionTrackLists))
            return {};
        return stuff::Uri (boundCollection->getSchemeKey(), stuff::Path ("/Music"),
                           stuff::IdSelectionQuery (lube::IdSelection { lube::Id ((std::uint64_t) (std::int64_t) id) }));
    }

    std::string persistentId;
    if (auto* database = itunesDatabase.load())
    {
        sqlite_wrapper::Statement select (*database, "SELECT id, persistentID FROM Music WHERE id = ?");
        if (database->prepare (select))
        {
            select.bindInt (id);
            while (select.step() && select.hasRow())
                persistentId = select.readText().toStdString();
        }
    }

    if (r.listType != "itunes" && r.listType != "itunes_playlist_tracks")
        return {};
    return stuff::Uri (tracks_db::makeITunesKey(), stuff::Path ("/Music"),
                       stuff::IdSelectionQuery (lube::IdSelection { lube::Id (itracks::itunes_text::persistentId (persistentId)) }));
}

void VelqaHttpServer::appendAction (int target, const stuff::Uri& uri)
{
    const std::lock_guard<std::mutex> guard (actionLock);
    auto& queue = actionQueues[fillQueue];
    if ((int) queue.size() >= maximumWaitingActions)
    {
        ++droppedActions;
        if (droppedSinceSwap++ == 0)
            trace::trace (trace::here(), "Tablet remote: more than " + juce::String (maximumWaitingActions)
                                             + " deck actions before the next turn; the later ones are dropped");
        return;
    }
    queue.push_back ({ target, uri });
}

std::vector<KrelixLoadAction>& VelqaHttpServer::swapActionQueues()
{
    const std::lock_guard<std::mutex> guard (actionLock);
    const int filled = fillQueue;
    fillQueue = 1 - fillQueue;
    actionQueues[fillQueue].clear();
    droppedSinceSwap = 0;
    return actionQueues[filled];
}

} // namespace velqa
