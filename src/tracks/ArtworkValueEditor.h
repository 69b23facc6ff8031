#pragma once

#include "lube/ImageValueEditor.h"

#include <memory>

namespace tracks
{

class ArtworkObject;

/** The editor of an artwork value: shows the picture (in the look-and-feel's frame when it has
    one), "..." chooses a picture file, "x" clears the artwork, picture files can be dropped on
    it, and an artwork can be dragged from one artwork editor to another. A chosen picture is
    stored scaled to 100 x 100 as a new artwork object. Message thread only. */
class ArtworkValueEditor : public lube::ImageValueEditor,
                           public juce::Button::Listener,
                           public juce::DragAndDropContainer
{
public:
    ArtworkValueEditor();
    ~ArtworkValueEditor() override;

    /** Values of the artwork reference type. */
    bool acceptsSubject (lube::Value& value) override;

    /** Decodes the picture file; stores it scaled to 100 x 100 as a new artwork object, or
        shows "Format not supported" and leaves the value as it was. Without a value: nothing. */
    void loadImageFile (const juce::File& file) override;

    /** Stores a new empty artwork object ("x"). */
    void clearArtwork();
    /** Opens the file chooser ("..."). */
    void chooseFile();

    /** The bound value's artwork object, or null. */
    core::Ref<ArtworkObject> getArtwork() const;

    /** "*.gif;*.jpeg;*.jpg;*.png;" and "Select an artwork". */
    static juce::String getChooserWildcard();
    static juce::String getChooserTitle();


    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;

    juce::TextButton& getChooseButton() noexcept { return chooseButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }

protected:
    bool acceptsDrag (const juce::String& description, juce::Component* source) override;
    void itemDroppedHere (const juce::String& description, juce::Component* source, int x, int y) override;

private:
    void store (ArtworkObject* artwork);

    juce::TextButton chooseButton { "..." };
    juce::TextButton clearButton { "x" };
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace tracks
