#include "tracks/AlbumRow.h"

#include "lube/Columns.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "stuff/RatingType.h"
#include "tracks/TrackPropertyIds.h"

namespace tracks
{

namespace ids = TrackPropertyIds;

AlbumModel::AlbumModel()
    : title (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String()),
      artist (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String()),
      artworkStatus (std::int32_t (0)), rating (std::in_place_type<stuff::RatingType>, 0)
{
}

AlbumModel::~AlbumModel() = default;

//==============================================================================
AlbumRow::AlbumRow (stuff::Rows* owner, const core::Ref<AlbumModel>& albumModel) : stuff::Row (owner), model (albumModel)
{
    jassert (model != nullptr);
    model->row = this;
}

AlbumRow::AlbumRow (lube::Id albumId) : AlbumRow (nullptr, core::Ref<AlbumModel> (new AlbumModel()))
{
    model->id = albumId;
}

AlbumRow::~AlbumRow()
{
    if (model->row == this)
        model->row = nullptr;
}

void AlbumRow::getDisplayText (juce::String& text) const
{
    text = model->title.toString() + " - " + model->artist.toString();
}

bool AlbumRow::isPropertyEditable (lube::Id property) const
{
    return property == ids::rating || property == ids::artwork;
}

const lube::Value& AlbumRow::getValue (lube::Id property) const
{
    if (property == ids::album)
        return model->title;
    if (property == ids::albumArtist)
        return model->artist;
    if (property == ids::rating)
        return model->rating;
    if (property == ids::artworkStatus)
        return model->artworkStatus;
    if (property == ids::artwork)
    {
        if (! artworkGiven)
            artwork = model->getArtwork();
        return artwork;
    }
    return getUndefinedValue();
}

bool AlbumRow::doSetValue (lube::Id property, const lube::Value& value)
{
    auto* albums = dynamic_cast<AlbumRows*> (getRows());

    if (property == ids::rating)
    {
        model->rating = lube::Value (std::in_place_type<stuff::RatingType>, (std::int32_t) value.toDouble());
        if (albums != nullptr)
            albums->saveRating (*this);
        return true;
    }

    if (property == ids::artwork)
    {
        model->setArtwork (value);
        model->artworkStatus = lube::Value (std::int32_t (1));
        artwork = value;
        artworkGiven = true;
        if (albums != nullptr)
            albums->saveArtwork (*this);
        return true;
    }

    return false;
}

void AlbumRow::setArtwork (const lube::Value& newArtwork)
{
    artwork = newArtwork;
    artworkGiven = true;
    notifyValueChanged (ids::artwork, artwork);
}

//==============================================================================
void AlbumRows::getNames (juce::String& plural, juce::String& singular) const
{
    plural = "Albums";
    singular = "Album";
}

void AlbumRows::fillColumns (lube::Columns& columns)
{
    const AlbumModel defaults;
    columns.addColumn (ids::album, defaults.title);
    columns.addColumn (ids::albumArtist, defaults.artist);
    columns.addColumn (ids::rating, defaults.rating);
    columns.addColumn (ids::artwork, lube::Value());
    columns.addColumn (ids::artworkStatus, defaults.artworkStatus);
}

} // namespace tracks
