// The tablet server's page reading and answer documents, and the text functions they use.

#include "velqa/krelix/web/VelqaHttpServer.h"

#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace velqa
{
namespace
{
juce::String number (double value)
{
    return juce::String (VelqaHttpServer::formatNumber (value));
}

juce::String columnOfLevel (const VelqaHttpServer::Request& request)
{
    switch (request.level)
    {
        case 1: return request.c1;
        case 2: return request.c2;
        case 3: return request.c3;
        default: return {};
    }
}

constexpr std::int64_t clampTo (std::int64_t value, std::int64_t low, std::int64_t high)
{
    return value < low ? low : value > high ? high : value;
}
} // namespace

//==============================================================================
std::string VelqaHttpServer::formatNumber (double value)
{
    if (! std::isfinite (value))
        return "0";
    char text[64];
    const auto end = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return std::string (text, end.ptr);
}

juce::String VelqaHttpServer::xmlEscape (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("'", "&apos;").replace ("\"", "&quot;");
}

juce::String VelqaHttpServer::xmlUnescape (const juce::String& text)
{
    return text.replace ("&quot;", "\"").replace ("&apos;", "'").replace ("&gt;", ">").replace ("&lt;", "<").replace ("&amp;", "&");
}

std::string VelqaHttpServer::percentDecode (const std::string& text)
{
    const auto digit = [] (char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };

    std::string decoded;
    decoded.reserve (text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            // As a hexadecimal number read from the two characters: a character that is no
            // digit ends it.
            int value = 0;
            for (std::size_t k = i + 1; k <= i + 2; ++k)
            {
                const int d = digit (text[k]);
                if (d < 0)
                    break;
                value = value * 16 + d;
            }
            decoded.push_back (static_cast<char> (value));
            i += 2;
        }
        else
            decoded.push_back (text[i]);
    }
    return decoded;
}

std::string VelqaHttpServer::base64Encode (const void* data, std::size_t size)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* bytes = static_cast<const unsigned char*> (data);
    std::string text;
    text.reserve ((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3)
    {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < size ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < size ? bytes[i + 2] : 0;
        const auto group = (b0 << 16) | (b1 << 8) | b2;
        text.push_back (alphabet[(group >> 18) & 63]);
        text.push_back (alphabet[(group >> 12) & 63]);
        text.push_back (i + 1 < size ? alphabet[(group >> 6) & 63] : '=');
        text.push_back (i + 2 < size ? alphabet[group & 63] : '=');
    }
    return text;
}

//==============================================================================
void VelqaHttpServer::computeWindow()
{
    // Clamped, in 64 bits: a page size of 0 or below would give a negative LIMIT, which SQLite
    // reads as no limit at all (a whole list in one answer).
    const std::int64_t t = std::max (0, total);
    const std::int64_t s = clampTo (request.pageSize, 1, maximumPageSize);
    const std::int64_t o = clampTo (request.offset, 0, t);
    const std::int64_t c = clampTo (request.cellNumber, 0, t);

    const std::int64_t half = (s - 1) / 2;
    std::int64_t start = c / 2 + o - half;
    if (start < 0)
        start = 0;
    else if (start > t - 1)
    {
        start = t - half;
        if (start < 0)
            start = 0;
    }
    const std::int64_t count = start + s > t ? t - start : s;

    windowStart = (int) start;
    windowCount = (int) std::max<std::int64_t> (0, count);
}

juce::MemoryBlock VelqaHttpServer::makeThumbnail (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    juce::Image thumbnail (juce::Image::RGB, thumbnailWidth, thumbnailHeight, true, juce::SoftwareImageType());
    const auto picture = juce::ImageFileFormat::loadFrom (data, size);
    if (picture.isValid())
    {
        juce::Graphics g (thumbnail);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (picture, 0, 0, thumbnailWidth, thumbnailHeight, 0, 0, picture.getWidth(), picture.getHeight());
    }

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (thumbnail, png);
    return png.getMemoryBlock();
}

void VelqaHttpServer::readPage (const juce::String& table)
{
    const juce::ScopedLock guard (requestLock);
    auto* database = getListConnection();

    if (request.offsetType == "playlists")
    {
        playlistNames.clear();
        if (database != nullptr)
            readNames (*database, table);
    }
    else if (request.offsetType == "criterias")
    {
        criteriaValues.clear();
        criteriaRowIds.clear();
        tempoValues.clear();
        if (database != nullptr)
            readCriteria (*database, table);
    }
    else
    {
        computeWindow();
        trackRecords.clear();
        if (database != nullptr)
            readTracks (*database, table);
    }
}

void VelqaHttpServer::readNames (sqlite_wrapper::Database& database, const juce::String& table)
{
    // Marked by row id: a name stored twice is one row each, and "WHERE name=" would compare
    // the way the column's collation does.
    std::vector<juce::int64> rows;
    {
        sqlite_wrapper::Statement select (database, "SELECT id,name,sent,ROWID FROM " + table);
        if (! database.prepare (select))
            return;
        while (select.step() && select.hasRow())
        {
            const auto name = select.readText();
            const int sent = select.readInt();
            const auto rowId = select.readInt64();
            if (sent == 0)
            {
                playlistNames.add (xmlEscape (name));
                rows.push_back (rowId);
            }
        }
    }

    database.exec ("BEGIN;");
    for (const auto row : rows)
    {
        sqlite_wrapper::Statement mark (database, "UPDATE " + table + " SET sent=1 WHERE ROWID=" + juce::String (row));
        if (database.prepare (mark))
            mark.step();
    }
    database.exec ("COMMIT;");
}

void VelqaHttpServer::readCriteria (sqlite_wrapper::Database& database, const juce::String& table)
{
    const auto column = quotedColumn (columnOfLevel (request), false);
    if (request.level < 1 || request.level > 3 || column.isEmpty())
        return;

    juce::String sql = "SELECT id," + column + ",sent,ROWID FROM " + table + " ";
    if (! request.valueListIsTempos)
    {
        computeWindow();
        sql << "LIMIT " << windowCount << " OFFSET " << windowStart;
    }

    std::vector<juce::int64> rows;
    {
        sqlite_wrapper::Statement select (database, sql);
        if (! database.prepare (select))
            return;
        while (select.step() && select.hasRow())
        {
            if (request.valueListIsTempos)
            {
                const double tempo = select.readDouble();
                const int sent = select.readInt();
                const auto rowId = select.readInt64();
                if (sent == 0)
                {
                    tempoValues.push_back (tempo);
                    rows.push_back (rowId);
                }
            }
            else
            {
                const auto value = select.readText();
                const int sent = select.readInt();
                const auto rowId = select.readInt64();
                if (sent == 0)
                {
                    criteriaValues.add (xmlEscape (value));
                    criteriaRowIds.push_back ((int) rowId);
                    rows.push_back (rowId);
                }
            }
        }
    }

    // Tempos too are marked by their rows: a tempo with more than nine significant digits
    // would never match its printed form, and would come again on every page.
    database.exec ("BEGIN;");
    for (const auto row : rows)
    {
        sqlite_wrapper::Statement mark (database, "UPDATE " + table + " SET sent=1 WHERE ROWID=" + juce::String (row));
        if (database.prepare (mark))
            mark.step();
    }
    database.exec ("COMMIT;");
}

void VelqaHttpServer::readTracks (sqlite_wrapper::Database& database, const juce::String& table)
{
    const bool autoList = request.autoList && ! isItunesList();
    const juce::String sql = juce::String ("SELECT id,name,artist,album,genre,fullpath,bpm,duration,artwork,")
                             + (autoList ? "trackNo," : "") + "sent,ROWID FROM " + table + " LIMIT " + juce::String (windowCount)
                             + " OFFSET " + juce::String (windowStart);

    // Marked by row id, not by track id: a playlist may hold one track twice, and marking by
    // id would mark the other row too, which the tablet would then never get.
    std::vector<juce::int64> rows;
    {
        sqlite_wrapper::Statement select (database, sql);
        if (! database.prepare (select))
            return;
        int slot = windowStart;
        while (select.step() && select.hasRow())
        {
            TrackRecord record;
            record.id = select.getInt();
            record.slot = slot++;
            record.name = select.readText();
            record.artist = select.readText();
            record.album = select.readText();
            record.genre = select.readText();
            record.fullpath = select.readText();
            record.bpm = select.readDouble();
            record.duration = select.readDouble();
            int artworkBytes = 0;
            const void* artwork = select.readBlob (artworkBytes);
            if (autoList)
                record.trackNo = select.readInt();
            const int sent = select.readInt();
            const auto rowId = select.readInt64();
            if (sent != 0)
                continue;

            for (auto* text : { &record.name, &record.artist, &record.album, &record.genre, &record.fullpath })
                *text = xmlEscape (*text);
            artworkRecords.push_back ({ record.slot, makeThumbnail (artwork, (std::size_t) std::max (0, artworkBytes)), false });
            trackRecords.push_back (std::move (record));
            rows.push_back (rowId);
        }
    }

    database.exec ("BEGIN;");
    for (const auto row : rows)
    {
        sqlite_wrapper::Statement mark (database, "UPDATE " + table + " SET sent=1 WHERE ROWID=" + juce::String (row));
        if (database.prepare (mark))
            mark.step();
    }
    database.exec ("COMMIT;");
}

//==============================================================================
bool VelqaHttpServer::writeAnswer()
{
    const juce::ScopedLock guard (requestLock);

    if (unknownState > 0)
        unknownState = 0;
    if (request.level != previousLevel || request.reloadCriteriaLevel != request.previousReloadCriteriaLevel)
        unknownState = 0;
    previousLevel = request.level;

    answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

    if (request.kindArtwork)
        writeArtworkAnswer();
    else if (request.kindPage)
    {
        if (request.offsetType == "tracks")
            writeTracksAnswer();
        else if (request.offsetType == "playlists")
            writePlaylistsAnswer();
        else if (request.offsetType == "criterias")
        {
            if (request.valueListIsTempos)
                writeTemposAnswer();
            else
                writeCriteriaAnswer();
        }
    }
    else
        writeTotalAnswer();
    return true;
}

void VelqaHttpServer::writeTotalAnswer()
{
    const char* root = listOfLists ? "playlists" : (request.level >= 1 && request.level <= 3) ? "criterias" : "collection";
    answer << "<" << root << ">\n"
           << "     <total>" << total << "</total>\n"
           << "</" << root << ">";
}

void VelqaHttpServer::writeTracksAnswer()
{
    answer << "<collection>\n"
           << "<request_id>" << request.requestId << "</request_id>\n";
    const bool autoList = request.autoList && ! isItunesList();
    for (std::size_t i = 0; i < trackRecords.size(); ++i)
    {
        const auto& r = trackRecords[i];
        answer << "    <track id='" << (int) (i + 1) << "'>\n"
               << "        <slot>" << r.slot << "</slot>\n"
               << "        <zindo_id>" << r.id << "</zindo_id>\n"
               << "        <name>" << r.name << "</name>\n"
               << "        <artist>" << r.artist << "</artist>\n"
               << "        <album>" << r.album << "</album>\n"
               << "        <genre>" << r.genre << "</genre>\n"
               << "        <fullpath>" << r.fullpath << "</fullpath>\n"
               << "        <bpm>" << number (r.bpm) << "</bpm>\n"
               << "        <duration>" << number (r.duration) << "</duration>\n";
        if (autoList)
            answer << "        <track_no>" << r.trackNo << "</track_no>\n";
        answer << "    </track>\n";
    }
    answer << "</collection>";
}

void VelqaHttpServer::writePlaylistsAnswer()
{
    answer << "<playlists>\n"
           << "<request_id>" << request.requestId << "</request_id>\n";
    for (const auto& name : playlistNames)
        answer << "  <playlist>" << name << "</playlist>\n";
    answer << "</playlists>";
}

void VelqaHttpServer::writeCriteriaAnswer()
{
    answer << "<criterias>\n"
           << "<request_id>" << request.requestId << "</request_id>\n";

    const bool lastPage = (std::int64_t) windowStart + windowCount == total;
    const int level = request.level;
    for (const auto& value : criteriaValues)
    {
        if (value.isEmpty())
        {
            unknownState = lastPage ? 1 : -1;
            if (level >= 1 && level <= 3)
                unknownSeen[level] = true;
        }
        else
            answer << "  <criteria>" << value << "</criteria>\n";
    }

    if (unknownState == 1 || (unknownState == -1 && lastPage))
    {
        if (unknownState == -1)
            unknownState = 0;
        // The column is one of the allowed names; escaped all the same.
        const auto column = columnOfLevel (request);
        answer << "  <criteria>Unknown " << xmlEscape (column.substring (0, 1).toUpperCase() + column.substring (1)) << "</criteria>\n";
    }

    if (criteriaRowIds.empty())
        answer << "  <from>-1</from>\n";
    else
    {
        const bool flagged = level >= 1 && level <= 3 && unknownSeen[level];
        answer << "  <from>" << (criteriaRowIds.front() - (flagged ? 2 : 1)) << "</from>\n";
    }
    answer << "</criterias>";
}

void VelqaHttpServer::writeTemposAnswer()
{
    answer << "<criterias>\n"
           << "<request_id>" << request.requestId << "</request_id>\n";

    if (! tempoValues.empty())
    {
        auto tempos = tempoValues;
        if (tempos.front() == 0)
        {
            tempos.erase (tempos.begin());
            unknownState = 1;
        }

        std::vector<long long> lows;
        for (const auto tempo : tempos)
        {
            if (! std::isfinite (tempo))
                continue;
            const auto low = (long long) std::floor (tempo / 10.0) * 10;
            if (std::find (lows.begin(), lows.end(), low) == lows.end())
                lows.push_back (low);
        }
        std::sort (lows.begin(), lows.end());
        for (const auto low : lows)
            answer << "  <criteria>" << juce::String (low) << " to " << juce::String (low + 10) << "</criteria>\n";

        if (unknownState == 1)
            answer << "  <criteria>Unknown BPM</criteria>\n";
    }
    answer << "</criterias>";
}

int VelqaHttpServer::findArtworkRecord (int slot) const
{
    for (std::size_t i = 0; i < artworkRecords.size(); ++i)
        if (artworkRecords[i].slot == slot)
            return artworkRecords[i].sent ? -1 : (int) i;
    return -1;
}

void VelqaHttpServer::writeArtworkAnswer()
{
    if (artworkRecords.empty())
    {
        request.artworkSlots.clear();
        return;
    }

    answer << "<artworks>\n";
    if (! request.artworkSlots.empty())
    {
        const int first = request.artworkSlots.front();
        const int last = request.artworkSlots.back();

        // The records whose slot lies between the two, never every integer between them (a
        // request may name slots 0 and 2147483647). The first record of a slot stands for it.
        std::map<int, std::size_t> firstOfSlot;
        for (std::size_t i = 0; i < artworkRecords.size(); ++i)
            if (artworkRecords[i].slot >= first && artworkRecords[i].slot <= last)
                firstOfSlot.emplace (artworkRecords[i].slot, i);

        for (const auto& [slot, index] : firstOfSlot)
        {
            auto& record = artworkRecords[index];
            if (record.sent)
                continue;
            answer << "    <artwork id='" << slot << "'>\n";
            const auto bytes = record.png.getSize();
            if (bytes >= 401 && bytes <= 19999)
                answer << "        <data>" << juce::String (base64Encode (record.png.getData(), bytes)) << "</data>\n";
            else
                answer << "        <data></data>\n";
            answer << "    </artwork>\n";
            record.png.reset();
            record.sent = true;
        }
    }
    request.artworkSlots.clear();
    answer << "</artworks>";
}

} // namespace velqa
