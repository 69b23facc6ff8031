#pragma once

#include "maquillage/DataSource.h"
#include "video/ControlMessage.h"

#include <map>
#include <memory>

namespace lumapanecore
{

/** The titlers' live settings and their named presets. Keeps the image and text settings twice
    (current and saved), sends every change to the core as a control message of target 10 and
    publishes the matching Video controls; manages the preset lists "data://video/titler/image"
    and "data://video/titler/text" (entries 0 "New Preset", 1 "Cancel changes", 2 "---", presets
    from 3 on) and follows the font family and style lists.

    The lists are persistent: their presets come back from the data source registry at the next
    start, and are outside input then. A stored value that fails its check (a colour that is not
    eight hexadecimal digits, a number outside its control's range, a relative image path) loads
    the defaults' value for that field; texts are cut at 1024 characters, font names at 128.

    Message thread only. Not copyable. */
class TitlerPresets
{
public:
    /** What the presets need of the plug-in object. */
    class Host
    {
    public:
        virtual ~Host() = default;
        /** Whether a video core exists: without one the setters do nothing. */
        virtual bool hasCore() const = 0;
        /** Whether the host shell is there: without it nothing is published and loads do nothing. */
        virtual bool hasShell() const = 0;
        virtual void send (const video::ControlMessage& message) = 0;
        virtual void publishString (int control, const juce::String& value) = 0;
        virtual void publishNormal (int control, double value) = 0;
        virtual void publishInteger (int control, int value) = 0;
        virtual void publishLogic (int control, bool value) = 0;
        /** The shell's text input dialog (icon kind 0); empty when cancelled. */
        virtual juce::String askText (const juce::String& title, const juce::String& message, const juce::String& proposal) = 0;
        /** Posts the removal of a list entry, carried out after the current notification. */
        virtual void postRemoval (bool textList, int index) = 0;
        /** The image titler's path and the text titler's text as the core shows them now. */
        virtual juce::String getLiveImagePath() = 0;
        virtual juce::String getLiveText() = 0;
        /** Sets `EnableTitlerImage` or `EnableTitlerText`. */
        virtual void enableTitler (bool text, bool enabled) = 0;
        virtual bool isTitlerEnabled (bool text) = 0;
    };

    /** The controls that the settings publish. */
    enum Control
    {
        loadImage = 36, imageSize = 37, imageTransparency = 38, imagePlacement = 39, imagePlacementIndex = 40,
        imagePresetIndex = 41, imagePresetUnsaved = 45,
        loadText = 47, fontFamily = 48, fontFamilyIndex = 49, fontStyle = 50, textColour = 51,
        textColourHue = 52, textColourSaturation = 53, textColourBrightness = 54, textSize = 55,
        outlineColour = 56, outlineColourHue = 57, outlineColourSaturation = 58, outlineColourBrightness = 59,
        outlineSize = 60, textTransparency = 61, textPlacement = 62, textPlacementIndex = 63,
        textXSpeed = 64, textYSpeed = 65, textPresetIndex = 66, textPresetUnsaved = 70
    };

    struct ImageSettings
    {
        juce::String path, fileName;
        int placement = 36;
        double size = 1.0, transparency = 1.0;

        /** The file name is not compared. */
        bool differsFrom (const ImageSettings& other) const
        {
            return path != other.path || placement != other.placement || size != other.size || transparency != other.transparency;
        }
    };

    struct TextSettings
    {
        juce::String text, fontFamily { "Arial" };
        int fontStyle = 0;
        juce::String colour { "ffffffff" }, outlineColour { "ff000000" };
        int placement = 36;
        double size = 1.0, outlineSize = 0.0, transparency = 1.0, xSpeed = 0.5, ySpeed = 0.5;

        bool differsFrom (const TextSettings& other) const;
    };

    static constexpr int maxTextLength = 1024;
    static constexpr int maxFontNameLength = 128;

    explicit TitlerPresets (Host& host);
    ~TitlerPresets();

    /** Starts following the lists (any may be null): the preset lists tell their content at once,
        which publishes both unsaved states. */
    void bind (maquillage::DataSource* imageList, maquillage::DataSource* textList, maquillage::DataSource* fontFamilies,
               maquillage::DataSource* fontStyles);
    void release();

    // The setters of the titler controls: nothing without a core or for the kept value.
    void setImagePath (const juce::String& path);
    void setImageSize (double value);
    void setImageTransparency (double value);
    void setImagePlacement (int flags);
    void setText (const juce::String& text);
    void setTextColour (const juce::String& colour);
    void setOutlineColour (const juce::String& colour);
    void setFontFamily (const juce::String& family);
    void setFontStyle (int style);
    void setTextSize (double value);
    void setOutlineSize (double value);
    void setTextTransparency (double value);
    void setTextXSpeed (double value);
    void setTextYSpeed (double value);
    void setTextPlacement (int flags);

    // The preset triggers.
    void newPreset (bool text);
    void cancelChanges (bool text);
    void savePreset (bool text);
    /** Selects entry (v modulo (count - 3), made non-negative) + 3; nothing below four entries. */
    void selectPreset (bool text, int index);
    /** The selected entry - 3. */
    int getPresetIndex (bool text) const;

    const ImageSettings& getImage() const noexcept { return image; }
    const ImageSettings& getSavedImage() const noexcept { return savedImage; }
    const TextSettings& getTextSettings() const noexcept { return textSettings; }
    const TextSettings& getSavedText() const noexcept { return savedText; }
    bool isUnsaved (bool text) const;
    int getRememberedIndex (bool text) const noexcept { return remembered[text ? 1 : 0]; }

    /** The notifications of the lists (routed here by list). */
    void presetsChanged (bool text);
    void presetSelected (bool text);
    void presetRemoved (bool text, int index);
    void fontFamilySelected();
    void fontStyleSelected();

private:
    class Forwarder;

    maquillage::DataSource* list (bool text) const noexcept { return text ? textList : imageList; }
    void publishUnsaved (bool text);
    void runNamingDialog (bool text);
    void loadImagePreset();
    void loadTextPreset();
    juce::String uniqueName (maquillage::DataSource& presets, const juce::String& proposal) const;
    template <typename Value>
    bool changes (Value& kept, const Value& value) const;

    Host& host;
    maquillage::DataSource* imageList = nullptr;
    maquillage::DataSource* textList = nullptr;
    maquillage::DataSource* fontFamilyList = nullptr;
    maquillage::DataSource* fontStyleList = nullptr;
    std::map<maquillage::DataSource*, std::unique_ptr<Forwarder>> forwarders;
    ImageSettings image, savedImage;
    TextSettings textSettings, savedText;
    int remembered[2] { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (TitlerPresets)
};

} // namespace lumapanecore
