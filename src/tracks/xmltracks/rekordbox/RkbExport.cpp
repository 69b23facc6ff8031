#include "tracks/xmltracks/rekordbox/RkbExport.h"

#include "tracks/xmltracks/rekordbox/RkbFormat.h"

#include "tracks/BeatGridBase.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/CueLoops.h"
#include "tracks/RkbPropertyExporter.h"
#include "tracks/Track.h"
#include "vice/XmlFileOutputStream.h"

#include <fcntl.h>
#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tracks
{

namespace
{
std::mutex& hookLock()
{
    static std::mutex lock;
    return lock;
}

RkbProduct& product()
{
    static RkbProduct value { "Zindo", "", "Brelvox Corporation" };
    return value;
}

RkbGridReader& gridReader()
{
    static RkbGridReader reader;
    return reader;
}

struct Stopped
{
};

class DocumentWriter
{
public:
    DocumentWriter (vice::XmlFileOutputStream& output, const RkbExportProgress& exportProgress)
        : out (output), progress (exportProgress)
    {
        std::lock_guard<std::mutex> lock (hookLock());
        grids = gridReader();
    }

    void checkStop() const
    {
        if (progress.shouldStop != nullptr && progress.shouldStop())
            throw Stopped();
    }

    void status (const juce::String& text) const
    {
        if (progress.setStatus != nullptr)
            progress.setStatus (text);
    }

    void attribute (int id, const juce::String& value) { out.writeAttribute (rkbAttributeName (id), value); }

    void writeTrack (const core::Ref<Track>& track)
    {
        auto& exporter = RkbPropertyExporter::getInstance();
        out.openElement (rkbNodeKindName (rkbTrack), true);

        for (const auto id : exporter.getAttributes())
        {
            const auto text = exporter.exportProperty (id, track);
            if (text.isNotEmpty())
                attribute (id, text);
        }

        out.finishStartTag();
        writeTempos (track);
        writeMarks (track);
        out.closeElement (rkbNodeKindName (rkbTrack), true);
    }

    void writeTempo (const BeatGridBase& grid)
    {
        const auto first = grid.getFirstBeat (0.0);
        out.openElement (rkbNodeKindName (rkbTempo), true);
        attribute (rkbTempoInizio, formatRkbDecimal (first / 1000.0));
        attribute (rkbTempoBpm, formatRkbDecimal (grid.getBpm (first)));
        attribute (rkbTempoBattito, juce::String (rkbBattitoForDownbeat (grid.getMasterDownBeat (first))));
        out.closeElement (rkbNodeKindName (rkbTempo), false);
    }

    void writeTempos (const core::Ref<Track>& track)
    {
        if (grids == nullptr)
            return;

        const auto grid = grids (track);
        if (grid == nullptr || grid->isEmpty())
            return;

        // One TEMPO per section, so that rekordbox and a re-import see the same beats.
        if (const auto* composed = dynamic_cast<const ComposedBeatGrid*> (grid.get()))
        {
            for (int i = 0; i < composed->getNumSubGrids(); ++i)
                if (const auto* section = composed->getSubGrid (i); section != nullptr && ! section->isEmpty())
                    writeTempo (*section);
        }
        else
            writeTempo (*grid);
    }

    void writeMark (const CueLoops::Entry& entry, bool loop, int num)
    {
        out.openElement (rkbNodeKindName (rkbPositionMark), true);
        attribute (rkbMarkType, loop ? "4" : "0");
        attribute (rkbMarkStart, formatRkbDecimal (entry.inMs / 1000.0));
        if (loop)
            attribute (rkbMarkEnd, formatRkbDecimal (entry.outMs / 1000.0));
        if (entry.name.isNotEmpty())
            attribute (rkbMarkName, entry.name);
        attribute (rkbMarkNum, juce::String (num));
        out.closeElement (rkbNodeKindName (rkbPositionMark), false);
    }

    void writeMarks (const core::Ref<Track>& track)
    {
        const auto cues = track->getCueLoops();
        if (cues == nullptr)
            return;

        // Every cue point and loop a library import can bring (indexes 9 to 24), so that a
        // re-import keeps them all.
        for (int index = 9; index <= 24; ++index)
        {
            CueLoops::Entry entry;
            if (! cues->get (index, entry))
                continue;

            const auto loop = entry.outMs != -1.0 && entry.outMs != entry.inMs;
            writeMark (entry, loop, -1);
            if (index <= 11)
                writeMark (entry, loop, index - 9);
        }
    }

    /** The children in the order they are written: folders, then playlists, each by name
        without regard to case. */
    static std::vector<const RkbExportNode*> ordered (const RkbExportNode& folder)
    {
        std::vector<const RkbExportNode*> children;
        for (const auto& child : folder.children)
            children.push_back (&child);

        std::stable_sort (children.begin(), children.end(), [] (const RkbExportNode* a, const RkbExportNode* b)
                          {
                              if (a->folder != b->folder)
                                  return a->folder;
                              return a->name.compareIgnoreCase (b->name) < 0;
                          });
        return children;
    }

    void writeNode (const RkbExportNode& node, int& playlists)
    {
        checkStop();
        out.openElement (rkbNodeKindName (rkbNode), true);

        if (node.folder)
        {
            attribute (rkbNodeType, "0");
            attribute (rkbNodeName, node.name);
            attribute (rkbNodeCount, juce::String ((int) node.children.size()));
            out.finishStartTag();
            for (const auto* child : ordered (node))
                writeNode (*child, playlists);
            out.closeElement (rkbNodeKindName (rkbNode), true);
            return;
        }

        status ("Exporting playlist: " + node.name);
        ++playlists;
        attribute (rkbNodeType, "1");
        attribute (rkbNodeName, node.name);
        attribute (rkbNodeEntries, juce::String ((int) node.keys.size()));
        attribute (rkbNodeKeyType, "0");

        if (node.keys.empty())
        {
            out.closeElement (rkbNodeKindName (rkbNode), false);
            return;
        }

        out.finishStartTag();
        for (const auto key : node.keys)
        {
            out.openElement (rkbNodeKindName (rkbPlaylistEntry), true);
            attribute (rkbEntryKey, juce::String (key));
            out.closeElement (rkbNodeKindName (rkbPlaylistEntry), false);
        }
        out.closeElement (rkbNodeKindName (rkbNode), true);
    }

    void write (const RkbProduct& productToName, const RkbExportSource& source, RkbExportCounts& counts)
    {
        out.writeStartTag (rkbNodeKindName (rkbDjPlaylists), true);
        attribute (rkbDjPlaylistsVersion, rkbFormatVersion());
        out.finishStartTag();

        out.openElement (rkbNodeKindName (rkbProduct), true);
        attribute (rkbProductName, productToName.name);
        attribute (rkbProductVersion, productToName.version);
        attribute (rkbProductCompany, productToName.company);
        out.closeElement (rkbNodeKindName (rkbProduct), false);

        const auto n = juce::jmax (0, source.numTracks);
        out.openElement (rkbNodeKindName (rkbCollection), true);
        attribute (rkbCollectionEntries, juce::String (n));
        out.finishStartTag();
        status ("Exporting collection");

        for (int i = 0; i < n; ++i)
        {
            checkStop();
            if (const auto track = source.getTrack != nullptr ? source.getTrack (i) : core::Ref<Track>())
            {
                writeTrack (track);
                ++counts.tracks;
            }
            if (progress.setProgress != nullptr)
                progress.setProgress (static_cast<double> (i) / n);
        }
        out.closeElement (rkbNodeKindName (rkbCollection), true);

        out.openElement (rkbNodeKindName (rkbPlaylists), false);

        // ROOT: the playlists' own children, then the smart playlists' folder as one more.
        checkStop();
        out.openElement (rkbNodeKindName (rkbNode), true);
        attribute (rkbNodeType, "0");
        attribute (rkbNodeName, "ROOT");
        attribute (rkbNodeCount, juce::String ((int) source.playlists.children.size() + 1));
        out.finishStartTag();
        for (const auto* child : ordered (source.playlists))
            writeNode (*child, counts.playlists);

        auto smart = source.smartPlaylists;
        smart.folder = true;
        for (auto& child : smart.children)
            child.folder = false;
        writeNode (smart, counts.smartPlaylists);
        out.closeElement (rkbNodeKindName (rkbNode), true);

        out.closeElement (rkbNodeKindName (rkbPlaylists), true);
        out.writeEndTag (rkbNodeKindName (rkbDjPlaylists));
    }

private:
    vice::XmlFileOutputStream& out;
    const RkbExportProgress& progress;
    RkbGridReader grids;
};
} // namespace

void setRkbExportProduct (const RkbProduct& newProduct)
{
    std::lock_guard<std::mutex> lock (hookLock());
    product() = newProduct;
}

RkbProduct getRkbExportProduct()
{
    std::lock_guard<std::mutex> lock (hookLock());
    return product();
}

void setRkbGridReader (RkbGridReader reader)
{
    std::lock_guard<std::mutex> lock (hookLock());
    gridReader() = std::move (reader);
}

juce::File rkbExportTargetFor (const juce::File& collectionFile)
{
    return collectionFile.withFileExtension (".xml");
}

bool writeRkbExport (const juce::File& target, const RkbProduct& productToName, const RkbExportSource& source,
                     const RkbExportProgress& progress, RkbExportCounts& counts, juce::String& error)
{
    counts = {};
    error = {};

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
    {
        error = "the folder " + folder.getFullPathName() + " does not exist";
        return false;
    }

    // The document is written to a file without a name in the target's folder (so that the
    // rename stays on one file system and is atomic, and a process killed halfway leaves
    // nothing behind), given a unique name only once it is whole and on the disk, and that name
    // is renamed over the target. Where the file system has no unnamed files, a file made with
    // mkstemp beside the target takes its place.
    const auto folderPath = folder.getFullPathName().toStdString();
    auto descriptor = ::open (folderPath.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    juce::File named;

    if (descriptor < 0)
    {
        auto pattern = (folder.getChildFile ("." + target.getFileName()).getFullPathName() + ".XXXXXX").toStdString();
        descriptor = ::mkstemp (pattern.data());
        if (descriptor < 0)
        {
            error = "no temporary file can be made in " + folder.getFullPathName();
            return false;
        }
        named = juce::File (juce::String (pattern.c_str()));
    }

    const auto streamPath = named != juce::File() ? named : juce::File ("/proc/self/fd/" + juce::String (descriptor));
    bool written = false;
    {
        vice::XmlFileOutputStream out (streamPath);
        if (out.failedToOpen())
            error = "the temporary file in " + folder.getFullPathName() + " cannot be written";
        else
        {
            try
            {
                DocumentWriter (out, progress).write (productToName, source, counts);
                out.flush();
                written = out.getStatus().wasOk();
                if (! written)
                    error = out.getStatus().getErrorMessage();
            }
            catch (const Stopped&)
            {
                error = "stopped";
            }
        }
    }

    if (written && ::fsync (descriptor) != 0)
    {
        written = false;
        error = "the file could not be written to the disk";
    }

    if (written && named == juce::File())
    {
        // A unique name beside the target for the finished file.
        for (int attempt = 0; attempt < 100 && named == juce::File(); ++attempt)
        {
            const auto candidate = folder.getChildFile ("." + target.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
            if (::linkat (AT_FDCWD, streamPath.getFullPathName().toRawUTF8(), AT_FDCWD, candidate.getFullPathName().toRawUTF8(), AT_SYMLINK_FOLLOW) == 0)
                named = candidate;
            else if (errno != EEXIST)
                break;
        }

        if (named == juce::File())
        {
            written = false;
            error = "the file cannot be named in " + folder.getFullPathName();
        }
    }

    ::close (descriptor);

    if (written && std::rename (named.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        written = false;
        error = "the file cannot be renamed to " + target.getFullPathName();
    }

    if (! written && named != juce::File())
        named.deleteFile();

    return written;
}

} // namespace tracks
