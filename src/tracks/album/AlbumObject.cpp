#include "tracks/album/AlbumObject.h"

#include "lube/Style.h"
#include "lube/types/ObjectType.h"
#include "tracks/ArtworkObject.h"

namespace tracks
{

namespace
{
using AlbumType = lube::ObjectRefType<AlbumObject>;
using ArtworkType = lube::ObjectRefType<ArtworkObject>;
} // namespace

AlbumObject::AlbumObject (const core::Ref<AlbumModel>& albumModel) : model (albumModel)
{
    jassert (model != nullptr);
}

AlbumObject::~AlbumObject() = default;

const juce::String& AlbumObject::getClassName() const
{
    static const juce::String name ("AlbumObject");
    return name;
}

juce::Image AlbumObject::makePlaceholder (const juce::String& title, const juce::String& artist)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffa500), 0.0f, 0.0f, juce::Colours::black, 0.0f, 40.0f, false));
    g.fillRect (0, 0, 100, 40);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawFittedText (title, 2, 0, 96, 40, juce::Justification::centred, 2, 0.7f);
    g.drawFittedText (artist, 2, 60, 96, 40, juce::Justification::centred, 2, 0.7f);
    return image;
}

void AlbumObject::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const
{
    auto centred = style;
    centred.setJustification (juce::Justification::centred);

    auto artwork = model->getArtwork();
    const auto object = artwork.getObjectRef<ArtworkObject>();

    if (object == nullptr || ! object->getImage().isValid())
    {
        const auto picture = makePlaceholder (model->title.toString(), model->artist.toString());
        artwork = lube::Value (std::in_place_type<ArtworkType>, core::Ref<ArtworkObject> (new ArtworkObject (picture)));
        model->setArtwork (artwork);
    }

    artwork.getType().paint (artwork.getData(), g, area, centred);
}

bool AlbumObject::canCompareWith (const lube::Comparable& other) const
{
    return dynamic_cast<const AlbumObject*> (&other) != nullptr;
}

int AlbumObject::compareTo (const lube::Comparable& other) const
{
    const auto* album = dynamic_cast<const AlbumObject*> (&other);
    return album != nullptr ? model->title.compare (album->model->title) : 1;
}

lube::Value makeAlbumValue (const core::Ref<AlbumModel>& model)
{
    return lube::Value (std::in_place_type<AlbumType>, core::Ref<AlbumObject> (new AlbumObject (model)));
}

core::Ref<AlbumObject> albumOf (const lube::Value& value)
{
    return value.getObjectRef<AlbumObject>();
}

} // namespace tracks
