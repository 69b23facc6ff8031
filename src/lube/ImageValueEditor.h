#pragma once

#include "lube/custom_components/CustomValueEditor.h"
#include "vice/DropZone.h"

namespace lube
{

/** Base of the editors of picture values: a component that repaints when its value changes and
    takes dropped picture files. A drag of files interests it when one file's extension (from
    its last ".", with the dot, compared exactly) is ".gif", ".jpeg", ".jpg" or ".png"; on a drop
    each such file that exists is handed to loadFile in turn. Message thread only. */
class ImageValueEditor : public CustomValueEditor<juce::Component>, public vice::DropZone
{
public:
    ImageValueEditor();
    ~ImageValueEditor() override;

    /** The extensions of picture files it takes, with their dots. */
    static const juce::StringArray& getImageExtensions();

    /** Takes one picture file; nothing here (subclasses load it into their value). */
    virtual void loadFile (const juce::File& file);

    void subjectAttached() override { repaint(); }
    void subjectDetached() override { repaint(); }
    void valueChanged (Value*) override { repaint(); }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paintOverChildren (juce::Graphics& g) override;

protected:
    juce::Component& getDropComponent() override { return *this; }

private:
    static bool hasImageExtension (const juce::String& path);
};

} // namespace lube
