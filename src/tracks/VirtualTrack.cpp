#include "tracks/VirtualTrack.h"

#include "core/OutsideText.h"
#include "core/OutsideXml.h"

#include <cmath>

namespace tracks
{

namespace
{
bool namesExistingFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

// A damaged or hostile file may hold "nan", "-1" or "1e999": a length, ratio or start that is
// not a positive finite number would reach the deck's position arithmetic, so it reads as unset.
double positiveOr (const juce::XmlElement& element, const char* attribute, double fallback)
{
    const auto value = core::doubleAttribute (element, attribute, fallback);
    return std::isfinite (value) && value > 0.0 ? value : fallback;
}

constexpr std::size_t maximumFileBytes = 1 << 20;
} // namespace

VirtualTrack::VirtualTrack (const juce::String& path, double start, double mediaLength)
    : audioPath (path), videoPath (path), audioStart (start), videoStart (start), length (mediaLength), valid (true)
{
}

void VirtualTrack::setVideo (const juce::String& path, double start, double ratio)
{
    videoPath = path;
    videoStart = start;
    tempoRatio = ratio;
}

bool VirtualTrack::isAudioMissing() const
{
    return ! namesExistingFile (audioPath);
}

bool VirtualTrack::isVideoMissing() const
{
    return ! namesExistingFile (videoPath);
}

void VirtualTrack::read (const juce::File& file)
{
    const auto bytes = core::readFileBytes (file, maximumFileBytes);

    if (! bytes.has_value())
    {
        read (nullptr, 0, file.getFileNameWithoutExtension());
        return;
    }

    read (bytes->getData(), bytes->getSize(), file.getFileNameWithoutExtension());
}

void VirtualTrack::read (const void* data, std::size_t size, const juce::String& fallbackName)
{
    name.clear();
    audioPath.clear();
    videoPath.clear();

    core::XmlLimits limits;
    limits.maximumBytes = maximumFileBytes;
    limits.maximumDepth = 16;
    const auto root = core::readXml (data, size, limits).root;

    if (root == nullptr)
    {
        valid = false;
        return;
    }

    length = positiveOr (*root, "Length", 0.0);
    tempoRatio = positiveOr (*root, "BpmRatio", 1.0);
    name = root->hasAttribute ("Name") ? root->getStringAttribute ("Name") : fallbackName;

    for (auto* child : root->getChildIterator())
    {
        if (child->hasTagName ("AudioTrack"))
        {
            audioPath = child->getStringAttribute ("File");
            audioStart = positiveOr (*child, "Start", 0.0);
        }
        else if (child->hasTagName ("VideoTrack"))
        {
            videoPath = child->getStringAttribute ("File");
            videoStart = positiveOr (*child, "Start", 0.0);
        }
        else
        {
            juce::Logger::outputDebugString ("Unknown tag found: " + child->getTagName());
        }
    }

    valid = true;
}

bool VirtualTrack::write (const juce::File& file) const
{
    juce::XmlElement root ("VirtualTrack");
    root.setAttribute ("Length", length);
    root.setAttribute ("BpmRatio", tempoRatio);

    auto* audio = root.createNewChildElement ("AudioTrack");
    audio->setAttribute ("File", audioPath);
    audio->setAttribute ("Start", audioStart);

    auto* video = root.createNewChildElement ("VideoTrack");
    video->setAttribute ("File", videoPath);
    video->setAttribute ("Start", videoStart);

    root.setAttribute ("Name", file.getFileNameWithoutExtension());

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    // Written to a temporary file that replaces the target, so a failed write leaves the old
    // file whole.
    return root.writeTo (file, format);
}

void VirtualTrack::relocate (const std::map<juce::String, juce::String>& newPaths)
{
    if (const auto it = newPaths.find (audioPath); it != newPaths.end())
        audioPath = it->second;

    if (const auto it = newPaths.find (videoPath); it != newPaths.end())
        videoPath = it->second;
}

bool isVirtualTrackFile (const juce::String& path)
{
    return path.endsWithIgnoreCase (VirtualTrack::fileExtension);
}

bool VirtualTrack::isPlayablePath (const juce::String& path)
{
    if (! namesExistingFile (path))
        return false;

    if (! isVirtualTrackFile (path))
        return true;

    VirtualTrack track;
    track.read (juce::File (path));

    if (! track.isVideoPathEmpty() && track.isVideoMissing())
        return false;

    return track.isAudioPathEmpty() || ! track.isAudioMissing();
}

} // namespace tracks
