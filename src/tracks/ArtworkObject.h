#pragma once

#include "lube/objects/ImageObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace tracks
{

/** The artwork of a track or an album: a picture, or none. Values share it through
    lube::ObjectRefType; there is no setter: a new picture is a new object. Two artwork objects
    are equal exactly when they hold the same picture data (or both none). Message thread, or
    one thread at a time. */
class ArtworkObject : public lube::ImageObject, public lube::ClonableObject
{
public:
    /** The empty artwork. */
    ArtworkObject() = default;

    explicit ArtworkObject (const juce::Image& picture);

    /** Encoded picture bytes (as the collection keeps them), decoded through the program's
        checked image decoder; a null picture when they do not decode. */
    ArtworkObject (const juce::String& source, const void* data, std::size_t size);

    /** Shares the other's picture data. */
    ArtworkObject (const ArtworkObject& other);

    ~ArtworkObject() override;

    bool isEmpty() const noexcept { return getWidth() == 0; }

    /** "ArtworkObject". */
    const juce::String& getClassName() const override;

    ArtworkObject* clone() const override { return new ArtworkObject (*this); }

    /** Unscaled and centred in the area, inside the look-and-feel's frame when it has one
        (tracks::RepositoryLookAndFeel); without a picture the placeholder, or nothing. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;

    /** An ArtworkValueEditor. */
    lube::ValueEditor* createEditor() override;
    bool isEditorFor (lube::ValueEditor* editor) const override;

    /** Only other artwork objects. */
    bool canCompareWith (const lube::Comparable& other) const override;
    /** 0 for the same picture data (or both none); otherwise an order fixed while both live. */
    int compareTo (const lube::Comparable& other) const override;

    /** Draws the picture, or the placeholder, into the frame at the centre of the area; the
        frame asked for is frameSize (empty for the look-and-feel's default). */
    static void paintFramed (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area,
                             juce::Rectangle<int> frameSize, juce::LookAndFeel& lookAndFeel);
};

} // namespace tracks
