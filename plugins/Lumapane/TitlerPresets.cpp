#include "TitlerPresets.h"

#include "VideoPluginInterface.h"
#include "video/ImageTitler.h"
#include "video/TextTitler.h"

namespace lumapanecore
{

namespace
{
using video::ControlMessage;

constexpr int titlerTarget = 10;
constexpr int fixedEntries = 3;

bool isColourText (const juce::String& text)
{
    return text.length() == 8 && text.containsOnly ("0123456789abcdefABCDEF");
}

/** A stored number within the normal controls' range, else the fallback. */
double storedUnit (const juce::PropertySet& entry, const char* key, double fallback)
{
    if (! entry.containsKey (key))
        return fallback;

    const auto value = entry.getDoubleValue (key, fallback);
    return std::isfinite (value) && value >= 0.0 && value <= 1.0 ? value : fallback;
}

/** Placement flags: any combination of the six alignment bits. */
int storedPlacement (const juce::PropertySet& entry, const char* key, int fallback)
{
    if (! entry.containsKey (key))
        return fallback;

    const auto text = entry.getValue (key, {}).trim();
    const auto value = text.getLargeIntValue();
    return text.containsOnly ("0123456789") && text.isNotEmpty() && value >= 0 && value <= 63 ? (int) value : fallback;
}

juce::String colourTextOf (juce::Colour colour)
{
    return colour.toString();
}

int flagCell (int flags)
{
    return VideoPluginInterface::placementCell (flags);
}
} // namespace

bool TitlerPresets::TextSettings::differsFrom (const TextSettings& other) const
{
    return text != other.text || fontFamily != other.fontFamily || fontStyle != other.fontStyle || colour != other.colour
           || outlineColour != other.outlineColour || placement != other.placement || size != other.size
           || outlineSize != other.outlineSize || transparency != other.transparency || xSpeed != other.xSpeed
           || ySpeed != other.ySpeed;
}

/** A list tells its notifications to this one object, which names the list to the presets. */
class TitlerPresets::Forwarder : public maquillage::DataSourceListener
{
public:
    Forwarder (TitlerPresets& presetsToTell, int which) : presets (presetsToTell), kind (which) {}

    void contentChanged (maquillage::DataSourceBase*) override
    {
        if (kind < 2)
            presets.presetsChanged (kind == 1);
    }

    void selectionChanged (maquillage::DataSourceBase*) override
    {
        if (kind < 2)
            presets.presetSelected (kind == 1);
        else if (kind == 2)
            presets.fontFamilySelected();
        else
            presets.fontStyleSelected();
    }

    void itemRemoved (maquillage::DataSourceBase*, int index) override
    {
        if (kind < 2)
            presets.presetRemoved (kind == 1, index);
    }

private:
    TitlerPresets& presets;
    const int kind;
};

TitlerPresets::TitlerPresets (Host& hostToUse) : host (hostToUse)
{
    const auto& imageShared = video::ImageTitler::settings();
    image.placement = imageShared.placement;
    image.size = imageShared.size;
    image.transparency = imageShared.transparency;
    savedImage = image;

    const auto& textShared = video::TextTitler::settings();
    textSettings.fontFamily = textShared.fontFamily;
    textSettings.fontStyle = textShared.fontStyle;
    textSettings.placement = textShared.placement;
    textSettings.size = textShared.size;
    textSettings.outlineSize = textShared.outlineSize;
    textSettings.transparency = textShared.transparency;
    textSettings.xSpeed = textShared.xSpeed;
    textSettings.ySpeed = textShared.ySpeed;
    savedText = textSettings;
}

TitlerPresets::~TitlerPresets()
{
    release();
}

void TitlerPresets::bind (maquillage::DataSource* imagePresets, maquillage::DataSource* textPresets,
                          maquillage::DataSource* fontFamilies, maquillage::DataSource* fontStyles)
{
    release();
    imageList = imagePresets;
    textList = textPresets;
    fontFamilyList = fontFamilies;
    fontStyleList = fontStyles;
    int kind = 0;

    for (auto* source : { imageList, textList, fontFamilyList, fontStyleList })
    {
        if (source != nullptr)
        {
            auto& forwarder = forwarders[source];
            forwarder = std::make_unique<Forwarder> (*this, kind);
            source->addListener (forwarder.get(), kind < 2);
        }

        ++kind;
    }
}

void TitlerPresets::release()
{
    for (auto& [source, forwarder] : forwarders)
        source->removeListener (forwarder.get());

    forwarders.clear();
    imageList = textList = fontFamilyList = fontStyleList = nullptr;
}

//==============================================================================
template <typename Value>
bool TitlerPresets::changes (Value& kept, const Value& value) const
{
    if (! host.hasCore() || kept == value)
        return false;

    kept = value;
    return true;
}

void TitlerPresets::setImagePath (const juce::String& path)
{
    if (! changes (image.path, path))
        return;

    image.fileName = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path.fromLastOccurrenceOf ("/", false, false);
    host.send (ControlMessage (titlerTarget, ControlMessage::ImageTitlerPath, path));
    host.publishString (loadImage, image.fileName);
    publishUnsaved (false);
}

void TitlerPresets::setImageSize (double value)
{
    if (changes (image.size, value))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::ImageTitlerSize, value));
        host.publishNormal (imageSize, value);
        publishUnsaved (false);
    }
}

void TitlerPresets::setImageTransparency (double value)
{
    if (changes (image.transparency, value))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::ImageTitlerTransparency, value));
        host.publishNormal (imageTransparency, value);
        publishUnsaved (false);
    }
}

void TitlerPresets::setImagePlacement (int flags)
{
    if (changes (image.placement, flags))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::ImageTitlerPlacement, flags));
        host.publishInteger (imagePlacement, flags);
        publishUnsaved (false);
    }
}

void TitlerPresets::setText (const juce::String& text)
{
    if (changes (textSettings.text, text))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerContent, text));
        host.publishString (loadText, text);
        publishUnsaved (true);
    }
}

void TitlerPresets::setTextColour (const juce::String& colour)
{
    if (changes (textSettings.colour, colour))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerColour, colour));
        const auto parsed = juce::Colour::fromString (colour);
        host.publishNormal (textColourHue, parsed.getHue());
        host.publishNormal (textColourSaturation, parsed.getSaturation());
        host.publishNormal (textColourBrightness, parsed.getBrightness());
        publishUnsaved (true);
    }
}

void TitlerPresets::setOutlineColour (const juce::String& colour)
{
    if (changes (textSettings.outlineColour, colour))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerOutlineColour, colour));
        const auto parsed = juce::Colour::fromString (colour);
        host.publishNormal (outlineColourHue, parsed.getHue());
        host.publishNormal (outlineColourSaturation, parsed.getSaturation());
        host.publishNormal (outlineColourBrightness, parsed.getBrightness());
        publishUnsaved (true);
    }
}

void TitlerPresets::setFontFamily (const juce::String& family)
{
    if (changes (textSettings.fontFamily, family))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerFontFamily, family));
        publishUnsaved (true);
    }
}

void TitlerPresets::setFontStyle (int style)
{
    if (changes (textSettings.fontStyle, style))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerFontStyle, style));
        publishUnsaved (true);
    }
}

void TitlerPresets::setTextSize (double value)
{
    if (changes (textSettings.size, value))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerSize, value));
        host.publishNormal (textSize, value);
        publishUnsaved (true);
    }
}

void TitlerPresets::setOutlineSize (double value)
{
    if (changes (textSettings.outlineSize, value))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerOutlineSize, value));
        host.publishNormal (outlineSize, value);
        publishUnsaved (true);
    }
}

void TitlerPresets::setTextTransparency (double value)
{
    if (changes (textSettings.transparency, value))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerTransparency, value));
        host.publishNormal (textTransparency, value);
        publishUnsaved (true);
    }
}

void TitlerPresets::setTextXSpeed (double value)
{
    if (changes (textSettings.xSpeed, value))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerXSpeed, value));
        host.publishNormal (textXSpeed, value);
        publishUnsaved (true);
    }
}

void TitlerPresets::setTextYSpeed (double value)
{
    if (changes (textSettings.ySpeed, value))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerYSpeed, value));
        host.publishNormal (textYSpeed, value);
        publishUnsaved (true);
    }
}

void TitlerPresets::setTextPlacement (int flags)
{
    if (changes (textSettings.placement, flags))
    {
        host.send (ControlMessage (titlerTarget, ControlMessage::TextTitlerPlacement, flags));
        host.publishInteger (textPlacement, flags);
        publishUnsaved (true);
    }
}

//==============================================================================
bool TitlerPresets::isUnsaved (bool text) const
{
    return text ? textSettings.differsFrom (savedText) : image.differsFrom (savedImage);
}

void TitlerPresets::publishUnsaved (bool text)
{
    if (! host.hasShell())
        return;

    const bool unsaved = isUnsaved (text);
    host.publishLogic (text ? textPresetUnsaved : imagePresetUnsaved, unsaved);

    // Each change of availability is a posted notice: only a change is made.
    if (auto* presets = list (text); presets != nullptr && presets->getNumItems() > 2 && presets->isAvailable (2) != unsaved)
        presets->setAvailable (2, unsaved);
}

void TitlerPresets::newPreset (bool text)
{
    if (auto* presets = list (text))
        presets->setSelected (0, true, true);
}

void TitlerPresets::cancelChanges (bool text)
{
    if (auto* presets = list (text))
        presets->setSelected (1, true, true);
}

void TitlerPresets::savePreset (bool text)
{
    if (host.hasCore())
        host.send (ControlMessage (titlerTarget, text ? ControlMessage::StoreTextTitlerPreset : ControlMessage::StoreImageTitlerPreset));

    if (text)
        savedText = textSettings;
    else
        savedImage = image;

    publishUnsaved (text);
}

void TitlerPresets::selectPreset (bool text, int index)
{
    auto* presets = list (text);

    if (presets == nullptr || presets->getNumItems() <= fixedEntries)
        return;

    const int count = presets->getNumItems() - fixedEntries;
    presets->setSelected ((index % count + count) % count + fixedEntries, true, true);
}

int TitlerPresets::getPresetIndex (bool text) const
{
    auto* presets = list (text);
    const int selected = presets != nullptr ? presets->getFirstSelectedIndex() : -1;
    return selected >= 0 ? selected - fixedEntries : -1;
}

void TitlerPresets::presetsChanged (bool text)
{
    publishUnsaved (text);
}

void TitlerPresets::presetSelected (bool text)
{
    auto* presets = list (text);

    if (presets == nullptr)
        return;

    const int selected = presets->getFirstSelectedIndex();
    int& kept = remembered[text ? 1 : 0];

    // The remembered entry was just removed, and the list moved its selection: the removal's
    // own notice, which follows, decides what is selected.
    if (selected > 1 && kept >= presets->getNumItems())
        return;

    if (selected == -1)
        kept = -1;

    // A preset left with nothing in it goes, once this notification is over.
    if (selected != kept && kept > 1 && kept < presets->getNumItems())
        if (presets->getItemText (kept, text ? "textContent" : "imagePath").isEmpty())
            host.postRemoval (text, kept);

    if (selected == -1)
    {
        text ? loadTextPreset() : loadImagePreset();
        publishUnsaved (text);
    }
    else if (selected == 1)
    {
        if (kept >= 0)
            presets->setSelected (kept, true, true);
        else
            presets->setSelected (1, false, true);
    }
    else if (selected > 1)
    {
        text ? loadTextPreset() : loadImagePreset();
        publishUnsaved (text);
        kept = selected;
    }
    else
    {
        runNamingDialog (text);
    }
}

juce::String TitlerPresets::uniqueName (maquillage::DataSource& presets, const juce::String& proposal) const
{
    const auto taken = [&presets] (const juce::String& name)
    {
        for (int i = 0; i < presets.getNumItems(); ++i)
            if (presets.getItemText (i, "default") == name)
                return true;

        return false;
    };

    if (! taken (proposal))
        return proposal;

    for (int n = 1;; ++n)
        if (const auto candidate = proposal + "(" + juce::String (n) + ")"; ! taken (candidate))
            return candidate;
}

void TitlerPresets::runNamingDialog (bool text)
{
    auto& presets = *list (text);
    juce::String proposal = text ? host.getLiveText().removeCharacters ("\r\n") : (image.path.isNotEmpty() ? image.fileName : juce::String());

    if (proposal.isEmpty())
        proposal = "New preset";

    const juce::String message ("Please enter new preset name");
    auto name = host.askText ("New preset", message, uniqueName (presets, proposal));

    while (name.isNotEmpty() && uniqueName (presets, name) != name)
        name = host.askText ("This preset already exists.", message, text ? name : juce::String());

    if (name.isEmpty())
    {
        presets.setSelected (0, false, false);
        publishUnsaved (text);
        return;
    }

    const int kept = remembered[text ? 1 : 0];
    const bool fromEntry = kept > 0 && kept < presets.getNumItems() && ! isUnsaved (text);
    juce::PropertySet entry;
    entry.setValue ("default", name);
    entry.setValue ("userEditableEntryType", true);

    if (! text)
    {
        const auto& shared = video::ImageTitler::settings();
        const auto* stored = fromEntry ? &presets.getItemProperties (kept) : nullptr;
        entry.setValue ("imagePath", stored != nullptr ? stored->getValue ("imagePath", {}) : host.getLiveImagePath());
        entry.setValue ("imagePlacement", stored != nullptr ? stored->getIntValue ("imagePlacement") : shared.placement);
        entry.setValue ("imageSize", stored != nullptr ? stored->getDoubleValue ("imageSize") : shared.size);
        entry.setValue ("imageTransparency", stored != nullptr ? stored->getDoubleValue ("imageTransparency") : shared.transparency);
    }
    else if (fromEntry)
    {
        const auto& stored = presets.getItemProperties (kept);

        for (const auto* key : { "textContent", "textFontFamily", "textFontStyle", "textColor", "textOutlineColor", "textPlacement",
                                 "textSize", "textOutlineSize", "textTransparency", "textXSpeed", "textYSpeed" })
            entry.setValue (key, stored.getValue (key, {}));
    }
    else
    {
        const auto& shared = video::TextTitler::settings();
        entry.setValue ("textContent", host.getLiveText());
        entry.setValue ("textFontFamily", shared.fontFamily);
        entry.setValue ("textFontStyle", shared.fontStyle);
        entry.setValue ("textColor", colourTextOf (shared.colour));
        entry.setValue ("textOutlineColor", colourTextOf (shared.outlineColour));
        entry.setValue ("textPlacement", shared.placement);
        entry.setValue ("textSize", shared.size);
        entry.setValue ("textOutlineSize", shared.outlineSize);
        entry.setValue ("textTransparency", shared.transparency);
        entry.setValue ("textXSpeed", shared.xSpeed);
        entry.setValue ("textYSpeed", shared.ySpeed);
    }

    const int added = presets.addItem (entry, true);
    host.enableTitler (text, host.isTitlerEnabled (text));
    presets.setSelected (added, true, true);
    publishUnsaved (text);
}

void TitlerPresets::loadImagePreset()
{
    if (imageList == nullptr || ! host.hasShell())
        return;

    const auto& shared = video::ImageTitler::settings();
    ImageSettings loaded;
    loaded.placement = shared.placement;
    loaded.size = shared.size;
    loaded.transparency = shared.transparency;
    const int selected = imageList->getFirstSelectedIndex();

    if (selected >= 0)
    {
        // The entry may come from an earlier run: each field is checked on its own.
        const auto& entry = imageList->getItemProperties (selected);
        loaded.placement = storedPlacement (entry, "imagePlacement", loaded.placement);
        loaded.size = storedUnit (entry, "imageSize", loaded.size);
        loaded.transparency = storedUnit (entry, "imageTransparency", loaded.transparency);
        const auto path = entry.getValue ("imagePath", {});
        loaded.path = juce::File::isAbsolutePath (path) ? path : juce::String();
    }

    loaded.fileName = loaded.path.isNotEmpty() ? juce::File (loaded.path).getFileName() : juce::String();
    image = savedImage = loaded;

    host.publishString (loadImage, image.fileName);
    host.publishNormal (imageSize, image.size);
    host.publishNormal (imageTransparency, image.transparency);
    host.publishInteger (imagePlacement, image.placement);
    host.publishInteger (imagePlacementIndex, flagCell (image.placement));
}

void TitlerPresets::loadTextPreset()
{
    if (textList == nullptr || ! host.hasShell())
        return;

    const auto& shared = video::TextTitler::settings();
    TextSettings loaded;
    loaded.fontFamily = shared.fontFamily;
    loaded.fontStyle = shared.fontStyle;
    loaded.placement = shared.placement;
    loaded.size = shared.size;
    loaded.outlineSize = shared.outlineSize;
    loaded.transparency = shared.transparency;
    loaded.xSpeed = shared.xSpeed;
    loaded.ySpeed = shared.ySpeed;
    const int selected = textList->getFirstSelectedIndex();

    if (selected >= 0)
    {
        const auto& entry = textList->getItemProperties (selected);
        loaded.text = entry.getValue ("textContent", {}).substring (0, maxTextLength);

        if (const auto family = entry.getValue ("textFontFamily", {}); family.isNotEmpty())
            loaded.fontFamily = family.substring (0, maxFontNameLength);

        const auto style = entry.getValue ("textFontStyle", {});
        loaded.fontStyle = style == "0" || style == "1" || style == "2" ? style.getIntValue() : loaded.fontStyle;

        if (const auto colour = entry.getValue ("textColor", {}); isColourText (colour))
            loaded.colour = colour;

        if (const auto colour = entry.getValue ("textOutlineColor", {}); isColourText (colour))
            loaded.outlineColour = colour;

        loaded.placement = storedPlacement (entry, "textPlacement", loaded.placement);
        loaded.size = storedUnit (entry, "textSize", loaded.size);
        loaded.outlineSize = storedUnit (entry, "textOutlineSize", loaded.outlineSize);
        loaded.transparency = storedUnit (entry, "textTransparency", loaded.transparency);
        loaded.xSpeed = storedUnit (entry, "textXSpeed", loaded.xSpeed);
        loaded.ySpeed = storedUnit (entry, "textYSpeed", loaded.ySpeed);
    }

    textSettings = savedText = loaded;

    int familyIndex = -1;

    if (fontFamilyList != nullptr)
        for (int i = 0; i < fontFamilyList->getNumItems() && familyIndex < 0; ++i)
            if (fontFamilyList->getItemText (i, "default") == loaded.fontFamily)
                familyIndex = i;

    host.publishString (loadText, loaded.text);
    host.publishString (fontFamily, loaded.fontFamily);
    host.publishInteger (fontFamilyIndex, familyIndex);
    host.publishInteger (fontStyle, loaded.fontStyle);
    host.publishString (textColour, loaded.colour);
    host.publishString (outlineColour, loaded.outlineColour);
    host.publishInteger (textPlacement, loaded.placement);
    host.publishInteger (textPlacementIndex, flagCell (loaded.placement));
    host.publishNormal (textSize, loaded.size);
    host.publishNormal (outlineSize, loaded.outlineSize);
    host.publishNormal (textTransparency, loaded.transparency);
    host.publishNormal (textXSpeed, loaded.xSpeed);
    host.publishNormal (textYSpeed, loaded.ySpeed);

    if (fontStyleList != nullptr)
        fontStyleList->setSelected (loaded.fontStyle, true, true);

    if (fontFamilyList != nullptr && familyIndex >= 0)
        fontFamilyList->setSelected (familyIndex, true, true);
}

void TitlerPresets::presetRemoved (bool text, int index)
{
    auto* presets = list (text);
    int& kept = remembered[text ? 1 : 0];

    if (presets == nullptr || index != kept)
        return;

    host.enableTitler (text, false);

    if (presets->getNumItems() < fixedEntries)
    {
        kept = -1;

        if (const int selected = presets->getFirstSelectedIndex(); selected >= 0)
            presets->setSelected (selected, false, true);
    }
    else
    {
        kept = std::max (fixedEntries, kept - 1);

        // The list may have selected that entry itself when it removed the last one.
        if (! presets->setSelected (kept, true, true) && presets->getFirstSelectedIndex() == kept)
        {
            text ? loadTextPreset() : loadImagePreset();
            publishUnsaved (text);
        }
    }
}

void TitlerPresets::fontFamilySelected()
{
    if (fontFamilyList == nullptr)
        return;

    if (const int selected = fontFamilyList->getFirstSelectedIndex(); selected >= 0)
    {
        textSettings.fontFamily = fontFamilyList->getItemText (selected, "default");
        publishUnsaved (true);
    }
}

void TitlerPresets::fontStyleSelected()
{
    if (fontStyleList == nullptr)
        return;

    textSettings.fontStyle = fontStyleList->getFirstSelectedIndex();
    publishUnsaved (true);
}

} // namespace lumapanecore
