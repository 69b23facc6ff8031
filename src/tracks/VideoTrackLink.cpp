#include "tracks/VideoTrackLink.h"

#include "tracks/VideoTrackEditor.h"

#include "core/OutsideXml.h"
#include "lube/LubeLookAndFeel.h"
#include "lube/Style.h"

#include <cstdio>

namespace tracks
{

namespace
{
#include "tracks/VideoTrackIcons.inc"

/** A link is one element: anything larger or deeper is not a link document. */
const core::XmlLimits linkLimits { 256 * 1024, 4 };

std::unique_ptr<juce::XmlElement> readLink (const juce::String& link)
{
    // A bare path never starts with "<"; skipping it spares the parse in every cell paint.
    if (! link.trimStart().startsWithChar ('<'))
        return {};

    return core::readXml (link, linkLimits).root;
}

juce::String numberText (double number)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.9g", number);
    return text;
}

juce::String documentText (const juce::XmlElement& element)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return element.toString (format);
}
} // namespace

juce::String writeVideoTrackMeta (const juce::String& title, const juce::String& artist, const juce::String& path,
                                  int syncMode, double startOffset, double tempoRatio)
{
    juce::XmlElement element ("videoTrack");
    element.setAttribute ("artist", artist);
    element.setAttribute ("title", title);
    element.setAttribute ("path", path);
    element.setAttribute ("syncMode", syncMode);
    element.setAttribute ("beatDiffStartOffset", numberText (startOffset));
    element.setAttribute ("bpmRatio", numberText (tempoRatio));
    return documentText (element);
}

juce::String extractPath (const juce::String& link)
{
    const auto root = readLink (link);
    return root != nullptr && root->hasAttribute ("path") ? root->getStringAttribute ("path") : link;
}

int readVideoTrackMeta (const juce::String& link, double& startOffset, double& tempoRatio)
{
    const auto root = readLink (link);

    if (root == nullptr)
        return -1;

    startOffset = core::doubleAttribute (*root, "beatDiffStartOffset", 0.0);
    tempoRatio = core::doubleAttribute (*root, "bpmRatio", 1.0);
    return core::intAttribute (*root, "syncMode", -1);
}

VideoTrackFields readVideoTrackFields (const juce::String& link)
{
    VideoTrackFields fields;

    if (const auto root = readLink (link))
    {
        fields.title = root->getStringAttribute ("title");
        fields.artist = root->getStringAttribute ("artist");
        fields.path = root->getStringAttribute ("path");
        fields.syncMode = core::intAttribute (*root, "syncMode", -1);
        fields.startOffset = core::doubleAttribute (*root, "beatDiffStartOffset", 0.0);
        fields.tempoRatio = core::doubleAttribute (*root, "bpmRatio", -1.0);
    }

    return fields;
}

juce::String setVideoTrackSyncMode (const juce::String& link, int syncMode)
{
    const auto root = readLink (link);

    if (root == nullptr)
        return link;

    root->setAttribute ("syncMode", syncMode);
    return documentText (*root);
}

juce::String getVideoTrackDisplayText (const juce::String& link)
{
    const auto root = readLink (link);

    if (root == nullptr || ! root->hasAttribute ("title"))
        return link;

    const auto artist = root->getStringAttribute ("artist");
    const auto title = root->getStringAttribute ("title");
    return artist.isNotEmpty() ? artist + " - " + title : title;
}

//==============================================================================
const VideoTrackType& VideoTrackType::getInstance()
{
    static const VideoTrackType instance;
    return instance;
}

juce::Image VideoTrackType::getLinkIcon()
{
    return juce::ImageCache::getFromMemory (linkIconPng, sizeof (linkIconPng));
}

juce::Image VideoTrackType::getHighlightedLinkIcon()
{
    return juce::ImageCache::getFromMemory (linkIconHighlightedPng, sizeof (linkIconHighlightedPng));
}

juce::String VideoTrackType::toString (const lube::ValueData& data) const
{
    return getVideoTrackDisplayText (textOf (data));
}

void VideoTrackType::paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                            const lube::Style& style) const
{
    const auto text = toString (data);

    if (area.getWidth() >= narrowCellWidth)
    {
        lube::LubeLookAndFeel::drawValueTextWith (style.getLookAndFeel(), g, area, text, style);
        return;
    }

    if (text.isEmpty())
        return;

    const auto square = juce::Rectangle<int> (area.getX() + (29 - area.getHeight()) / 2, area.getY(), area.getHeight(),
                                               area.getHeight());
    g.drawImageWithin (getLinkIcon(), square.getX(), square.getY(), square.getWidth(), square.getHeight(),
                       juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}

lube::ValueEditor* VideoTrackType::createEditor (const lube::ValueData&) const
{
    return new VideoTrackEditor();
}

bool VideoTrackType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return dynamic_cast<VideoTrackEditor*> (editor) != nullptr;
}

} // namespace tracks
