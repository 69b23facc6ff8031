#include "tracks/ArtworkObject.h"

#include "core/OutsideImage.h"
#include "lube/Style.h"
#include "tracks/ArtworkValueEditor.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/TagFiles.h"

#include <functional>

namespace tracks
{

ArtworkObject::ArtworkObject (const juce::Image& picture) : lube::ImageObject (picture) {}

ArtworkObject::ArtworkObject (const juce::String& source, const void* data, std::size_t size)
    : lube::ImageObject (TagFiles::decodePicture (data, size), source)
{
}

ArtworkObject::ArtworkObject (const ArtworkObject& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::ImageObject (other), lube::ClonableObject()
{
}

ArtworkObject::~ArtworkObject() = default;

const juce::String& ArtworkObject::getClassName() const
{
    static const juce::String name ("ArtworkObject");
    return name;
}

void ArtworkObject::paintFramed (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area,
                                 juce::Rectangle<int> frameSize, juce::LookAndFeel& lookAndFeel)
{
    auto* repository = dynamic_cast<RepositoryLookAndFeel*> (&lookAndFeel);
    auto inner = frameSize;
    const auto frame = repository != nullptr ? repository->getAlbumFrameImage (inner) : juce::Image();

    const auto centred = [&] (int width, int height)
    {
        return juce::Point<int> (area.getX() + juce::jmax (0, (area.getWidth() - width) / 2),
                                 area.getY() + juce::jmax (0, (area.getHeight() - height) / 2));
    };

    if (! frame.isValid())
    {
        if (picture.isValid())
        {
            const auto at = centred (picture.getWidth(), picture.getHeight());
            g.drawImageAt (picture, at.x, at.y);
        }

        return;
    }

    const auto at = centred (frame.getWidth(), frame.getHeight());
    const auto content = picture.isValid() ? picture : repository->getMissingCoverImage ({}, {});

    if (content.isValid())
        g.drawImageAt (content, at.x + inner.getX() + 1, at.y + inner.getY() + 1);

    g.drawImageAt (frame, at.x, at.y);
}

void ArtworkObject::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const
{
    const auto picture = getImage();
    const auto frameSize = picture.isValid() ? juce::Rectangle<int> (picture.getWidth() + 2, picture.getHeight() + 2)
                                             : juce::Rectangle<int> (102, 102);
    paintFramed (g, picture, area, frameSize, style.getLookAndFeel());
}

lube::ValueEditor* ArtworkObject::createEditor()
{
    return new ArtworkValueEditor();
}

bool ArtworkObject::isEditorFor (lube::ValueEditor* editor) const
{
    return dynamic_cast<ArtworkValueEditor*> (editor) != nullptr;
}

bool ArtworkObject::canCompareWith (const lube::Comparable& other) const
{
    return dynamic_cast<const ArtworkObject*> (&other) != nullptr;
}

int ArtworkObject::compareTo (const lube::Comparable& other) const
{
    const auto* otherArtwork = dynamic_cast<const ArtworkObject*> (&other);

    if (otherArtwork == nullptr)
        return 1;

    const auto* mine = getImage().getPixelData();
    const auto* theirs = otherArtwork->getImage().getPixelData();

    if (mine == theirs)
        return 0;

    return std::less<const void*>() (mine, theirs) ? -1 : 1;
}

} // namespace tracks
