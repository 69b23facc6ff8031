#include "tracks-db/AnalysisDocument.h"

#include "core/OutsideXml.h"
#include "tracks/VirtualTrack.h"

#include <string>
#include <string_view>

namespace tracks_db
{

namespace
{

/** FNV-1a over the location's UTF-8 bytes: the same name on every run and machine. */
juce::String locationHash (const juce::String& location)
{
    std::uint32_t hash = 2166136261u;

    for (auto p = location.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= (std::uint8_t) *p;
        hash *= 16777619u;
    }

    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 8);
}

} // namespace

core::XmlLimits analysisFileLimits()
{
    core::XmlLimits limits;
    // Five bytes per 5 ms grain in base 64: a track of about 24 hours.
    limits.maximumBytes = 128 * 1024 * 1024;
    return limits;
}

juce::String readAnalysisSource (const juce::File& file)
{
    // Names are chosen for every track whose status is refreshed, so only the head of the file
    // is read: the root's start tag, which the writer puts first and ends at its first '>'
    // (the writer escapes that character inside attribute values).
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, 64 * 1024);
    const std::string_view text (static_cast<const char*> (head.getData()), head.getSize());
    const auto start = text.find ("<Analysis");
    const auto end = start == std::string_view::npos ? start : text.find ('>', start);

    if (end == std::string_view::npos)
        return {};

    std::string document (text.substr (0, end + 1));

    if (document[end - 1] != '/')
        document += "</Analysis>";

    const auto reading = core::readXml (document.data(), document.size(), analysisFileLimits());

    if (! reading || reading.root->getTagName() != "Analysis")
        return {};

    return reading.root->getStringAttribute ("Source");
}

juce::File analysisFileFor (const juce::File& directory, const juce::String& location)
{
    if (! directory.isDirectory())
        directory.createDirectory();

    juce::String name;

    if (juce::File::isAbsolutePath (location))
        name = juce::File (location).getFileName();

    if (name.isEmpty())
    {
        auto flat = location;

        for (const auto c : { '@', ':', '\\', '/' })
            flat = flat.replaceCharacter ((juce::juce_wchar) c, '-');

        name = juce::File::createLegalFileName (flat);
    }

    if (name.endsWith (tracks::VirtualTrack::fileExtension))
    {
        tracks::VirtualTrack virtualTrack;
        virtualTrack.read (juce::File (location));

        if (virtualTrack.isValid() && virtualTrack.getAudioPath().isNotEmpty())
            name = juce::File::createLegalFileName (
                juce::File::isAbsolutePath (virtualTrack.getAudioPath()) ? juce::File (virtualTrack.getAudioPath()).getFileName()
                                                                         : virtualTrack.getAudioPath().fromLastOccurrenceOf ("/", false, false));
    }

    // Two different tracks whose files share a name must not read and overwrite each other's
    // peaks and grid: the first keeps the plain name, the others get their location's hash.
    const auto plain = directory.getChildFile (name + AnalysisDocument::fileExtension);

    if (plain.existsAsFile())
    {
        const auto owner = readAnalysisSource (plain);

        if (owner.isNotEmpty() && owner != location)
            return directory.getChildFile (name + "." + locationHash (location) + AnalysisDocument::fileExtension);
    }

    return plain;
}

//==============================================================================
AnalysisDocument::AnalysisDocument (const juce::File& file, const juce::String& sourceLocation)
    : juce::FileBasedDocument (fileExtension, "*.analysis", {}, {}),
      result (new AnalysisResult()),
      source (sourceLocation)
{
    // Read directly rather than through loadFrom, which would show a wait cursor.
    loadDocument (file);
    setFile (file);
    setChangedFlag (false);
}

AnalysisDocument::~AnalysisDocument()
{
    save();
}

bool AnalysisDocument::setResult (const AnalysisResult& other, bool merge)
{
    if (&other != result.get())
    {
        if (merge)
            result->mergeFrom (other);
        else
            result->copyFrom (other);
    }

    return save();
}

bool AnalysisDocument::save()
{
    if (getFile() == juce::File())
        return false;

    return saveDocument (getFile()).wasOk();
}

juce::Result AnalysisDocument::loadDocument (const juce::File& file)
{
    const auto reading = core::readXmlFile (file, analysisFileLimits());

    if (! reading || ! result->loadFromXml (*reading.root))
        return juce::Result::fail ("Error");

    return juce::Result::ok();
}

juce::Result AnalysisDocument::saveDocument (const juce::File& file)
{
    if (! result->isModified())
        return juce::Result::ok();

    auto xml = result->createXml();

    if (source.isNotEmpty())
        xml->setAttribute ("Source", source);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    // writeTo goes through a temporary file beside the target and a rename.
    if (! xml->writeTo (file, format))
    {
        // The result stays marked, so the next save tries again.
        result->markModified();
        return juce::Result::fail ("Error");
    }

    return juce::Result::ok();
}

} // namespace tracks_db
