#pragma once

#include "core/Ref.h"
#include "lube/Interfaces.h"
#include "lube/Value.h"
#include "tracks/AlbumRow.h"

#include <juce_graphics/juce_graphics.h>

namespace tracks
{

/** An album as a value: it travels through the album filters, lists and selections, and
    draws itself as its cover. It keeps its model alive. Compared by title with other album
    objects only. Message thread only. */
class AlbumObject : public lube::Presentable, public lube::Comparable
{
public:
    explicit AlbumObject (const core::Ref<AlbumModel>& albumModel);
    ~AlbumObject() override;

    /** "AlbumObject". */
    const juce::String& getClassName() const override;

    lube::Id getId() const noexcept { return model->id; }
    const lube::Value& getTitle() const noexcept { return model->title; }
    const lube::Value& getArtist() const noexcept { return model->artist; }
    lube::Value getArtwork() const { return model->getArtwork(); }
    const core::Ref<AlbumModel>& getModel() const noexcept { return model; }

    /** The artwork centred in the area; an album without a picture first gets one made of an
        orange-to-black band with its title and artist, kept by the model. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;

    bool canCompareWith (const lube::Comparable& other) const override;
    /** The titles' value comparison. */
    int compareTo (const lube::Comparable& other) const override;

    /** The picture standing for an album without artwork: 100 x 100, the band at the top with
        the title over it and the artist at y 60, in white. */
    static juce::Image makePlaceholder (const juce::String& title, const juce::String& artist);

private:
    core::Ref<AlbumModel> model;
};

/** A value holding the album object. */
lube::Value makeAlbumValue (const core::Ref<AlbumModel>& model);
/** The album object a value holds, or null. */
core::Ref<AlbumObject> albumOf (const lube::Value& value);

} // namespace tracks
