#pragma once

#include "control/ControllerInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace control
{

/** The icon part of the info window: the description's icon in a framed viewer ("No Icon"
    without one), a "Browse" button and a drop target for one picture file. A picture from
    outside is decoded only when the file holds at most 16 MB and its header gives at most
    4096 by 4096; the stored icon is always its 64 by 64 form. Message thread only. */
class ControllerIconEditor final : public juce::Component,
                                   public juce::FileDragAndDropTarget
{
public:
    static constexpr std::size_t maximumFileBytes = 16 * 1024 * 1024;
    static constexpr int maximumSide = 4096;

    class ImageViewer final : public juce::Component
    {
    public:
        void setImage (const juce::Image& picture);
        const juce::Image& getImage() const noexcept { return image; }
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;
    };

    /** Edits the description's icon (not owned; it outlives the editor). */
    explicit ControllerIconEditor (ControllerInfo& info);

    /** Reads the picture and makes it the icon; a file that cannot be read, or is too large,
        changes nothing (false). */
    bool loadIcon (const juce::File& file);

    /** Exactly one file whose extension is jpg, png or gif, in any letter case. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Loads a dropped picture that is a file (not a folder). */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    ImageViewer& getViewer() noexcept { return viewer; }
    juce::TextButton& getBrowseButton() noexcept { return browse; }

    void resized() override;

private:
    ControllerInfo& info;
    juce::TextButton browse { "Browse" };
    ImageViewer viewer;
};

/** The window in which the user edits a controller's description: the icon editor and the four user
    fields (Model, Manufacturer, Version, Publisher), with OK and Cancel. It works on its own
    copy of the description, so nothing changes until the caller reads the edits back with
    getInfo after OK. Runs modally; message thread only. Not copyable. */
class ControllerInfoWindow : public juce::AlertWindow
{
public:
    static constexpr int okResult = 1, cancelResult = 0;

    explicit ControllerInfoWindow (const ControllerInfo& info);
    ~ControllerInfoWindow() override;

    /** The description the window was made with, its user fields as the editors hold them. */
    ControllerInfo getInfo() const;

    /** The editor of a user field (named after the field's key); null for any other index. */
    juce::TextEditor* getFieldEditor (int field) const;

    ControllerIconEditor& getIconEditor() noexcept { return iconEditor; }

    /** Shows the window at x 100, y 100, 400 by 300 and runs it modally (or through the
        installed runner); answers okResult or cancelResult. */
    static int run (ControllerInfoWindow& window);

    /** How the windows are run; tests answer them (an empty function restores the modal loop). */
    using Runner = std::function<int (ControllerInfoWindow&)>;
    static void setRunner (Runner runner);

private:
    ControllerInfo info;
    ControllerIconEditor iconEditor { info };

    JUCE_DECLARE_NON_COPYABLE (ControllerInfoWindow)
};

} // namespace control
