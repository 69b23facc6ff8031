#pragma once

#include "lube/custom_components/CustomValueEditor.h"
#include "lube/objects/ImageObject.h"
#include "vice/DropZone.h"

namespace lube
{

/** Shows and edits a value holding a picture: the picture stretched into the largest square
    at the top-left, or a "No Artwork" box, and picture files dropped on it become the value's
    new picture. A drag of files interests it when one path's ending (from its last ".", with
    the dot, compared exactly) is ".gif", ".jpeg", ".jpg" or ".png"; on a drop each such file
    that exists is loaded in turn, so the last one stays. Message thread only. */
class ImageValueEditor : public CustomValueEditor<juce::Component>, public vice::DropZone
{
public:
    ImageValueEditor();
    ~ImageValueEditor() override;

    /** The endings of picture files it takes, with their dots. */
    static const juce::StringArray& getImageExtensions();

    /** Stores the picture object in the value: valueTypeChanged first when the value held
        something else, then valueChanged. */
    static void setImageObject (Value& value, const core::Ref<ImageObject>& object);

    /** Values of the picture type only. */
    bool acceptsSubject (Value& value) override;

    /** Decodes the file into a new picture object stored in the value (nothing without one).
        Subclasses store pictures their own way. */
    virtual void loadImageFile (const juce::File& file);

    void subjectAttached() override { repaint(); }
    void subjectDetached() override { repaint(); }
    void valueChanged (Value*) override { repaint(); }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

protected:
    bool acceptsFiles (const juce::StringArray& files) override;
    void filesDroppedHere (const juce::StringArray& files, int x, int y) override;

private:
    static bool hasImageExtension (const juce::String& path);
};

} // namespace lube
