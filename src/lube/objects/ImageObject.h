#pragma once

#include "core/Ref.h"
#include "lube/Interfaces.h"

#include <juce_graphics/juce_graphics.h>

namespace lube
{

/** A picture as a value of the object model: drawn into a square, written as the quoted path
    of its file (and read back from it), compared by that source text.

    source is the text the object was made from: a file's full path or a given name; empty when
    made from an image or by default. Objects made from images or bytes do not come back from
    their text form with their picture. Message thread only, or one thread at a time. */
class ImageObject : public Presentable,
                    public Serializable,
                    public Editable,
                    public Comparable
{
public:
    ImageObject() = default;
    ImageObject (const ImageObject& other);

    /** Decoded (PNG or JPEG) by the checked decoder; a null image when it cannot be read. */
    explicit ImageObject (const juce::File& file);

    /** A null image stays null. */
    explicit ImageObject (const juce::Image& image);

    /** A picture decoded elsewhere, with the text it came from. */
    ImageObject (const juce::Image& image, const juce::String& source);

    /** Decoded from encoded bytes (PNG or JPEG) by the checked decoder; a null image when they cannot be read. */
    ImageObject (const juce::String& name, const void* data, size_t size);

    /** "ImageObject". */
    const juce::String& getClassName() const override;

    /** The picture (shared pixel data); null when there is none. */
    juce::Image getImage() const { return image; }
    const juce::String& getSource() const noexcept { return source; }

    /** 0 without a picture. */
    int getWidth() const noexcept { return image.isValid() ? image.getWidth() : 0; }
    int getHeight() const noexcept { return image.isValid() ? image.getHeight() : 0; }

    /** Appends the PNG encoding to the block; false (and the block untouched) without a
        picture or when the encoder fails. */
    bool writePng (juce::MemoryBlock& block) const;

    /** The picture stretched into the largest square at the area's top-left; without one, a
        black square with "No Artwork" and a light grey outline. The style is not used. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const Style& style) const override;

    /** The source in double quotes, backslashes doubled and quotes escaped. */
    juce::String serialize() const override;

    /** A quoted string becomes the source and the picture is loaded from that path; anything
        else answers false and changes nothing. */
    bool deserialize (TokenStream& tokens) override;

    /** A new lube::ImageValueEditor; any one of them edits an image value. */
    ValueEditor* createEditor() override;
    bool isEditorFor (ValueEditor* editor) const override;

    /** Only other image objects. */
    bool canCompareWith (const Comparable& other) const override;

    /** The sources, case-sensitively; the pictures are not compared. */
    int compareTo (const Comparable& other) const override;

private:
    juce::Image image;
    juce::String source;
};

} // namespace lube
