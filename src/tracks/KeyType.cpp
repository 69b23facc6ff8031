#include "tracks/KeyType.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/Style.h"
#include "lube/Value.h"
#include "settings/SettingsManager.h"
#include "tracks/KeyEditor.h"
#include "tracks/MusicalKeys.h"
#include "tracks/ReferenceKey.h"

#include <unordered_map>

namespace tracks
{

namespace
{
juce::String lookUp (const KeyMap& first, const KeyMap& second, const juce::String& key)
{
    if (const auto it = first.find (key); it != first.end())
        return it->second;

    if (const auto it = second.find (key); it != second.end())
        return it->second;

    return {};
}

struct StringHash
{
    std::size_t operator() (const juce::String& text) const noexcept { return static_cast<std::size_t> (text.hashCode64()); }
};

/** Both display texts of every text the tables know, found with one hash look-up: sorting a
    browser column asks for them twice per comparison. */
struct DisplayTexts
{
    juce::String code;
    juce::String musical;
};

const std::unordered_map<juce::String, DisplayTexts, StringHash>& getDisplayTable()
{
    static const auto table = [] {
        std::unordered_map<juce::String, DisplayTexts, StringHash> t;

        for (const auto* map : { &getMusicalNamesMap(), &getCodesMap(), &getToCodeMap(), &getToMusicalMap() })
            for (const auto& entry : *map)
                t.try_emplace (entry.first, DisplayTexts { lookUp (getCodesMap(), getToCodeMap(), entry.first),
                                                           lookUp (getMusicalNamesMap(), getToMusicalMap(), entry.first) });

        return t;
    }();

    return table;
}
} // namespace

const KeyType& KeyType::getInstance()
{
    static const KeyType instance;
    return instance;
}

juce::String KeyType::getDisplayText (const juce::String& storedKey, int keyNotation)
{
    const auto& table = getDisplayTable();
    const auto it = table.find (storedKey);

    if (it == table.end())
        return {};

    return keyNotation != 0 ? it->second.code : it->second.musical;
}

void KeyType::followSettings (settings::SettingsManager& manager) const
{
    // The one type object is shared as const; following a setting is its only changing state.
    auto& self = const_cast<KeyType&> (*this);
    settingsManager = &manager;
    manager.addListener (&self);

    if (manager.hasProperty (keyNotationSetting))
        self.settingChanged (&manager, keyNotationSetting);
}

void KeyType::stopFollowingSettings (settings::SettingsManager& manager) const
{
    manager.removeListener (&const_cast<KeyType&> (*this));

    if (settingsManager == &manager)
        settingsManager = nullptr;
}

void KeyType::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key == keyNotationSetting && manager != nullptr)
        notation.store (static_cast<std::uint8_t> (manager->getProperty (key).getInt()), std::memory_order_relaxed);
}

juce::String KeyType::toString (const lube::ValueData& data) const
{
    return getDisplayText (textOf (data), getNotation());
}

int KeyType::compare (const lube::ValueData& a, const lube::ValueData& b) const
{
    return naturalCompare (toString (a), toString (b));
}

void KeyType::getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths, const lube::Style& style) const
{
    lube::LubeLookAndFeel::getValueTextWidthsWith (style.getLookAndFeel(), widths, toString (data), style);
}

void KeyType::paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                     const lube::Style& style) const
{
    const auto text = toString (data);

    if (text.isEmpty())
        return;

    auto* reference = ReferenceKey::getInstance();
    const bool compatible = reference != nullptr && reference->isCompatible (textOf (data));

    g.setColour (compatible ? juce::Colour (compatibleColour) : style.getLookAndFeel().findColour (juce::Label::textColourId));

    const auto& font = style.getFont();
    g.setFont (font);

    const auto inner = area.reduced (3, 1);
    const auto lines = juce::jmax (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight()));
    g.drawFittedText (text, inner, style.getJustification(), lines, 1.0f);
}

lube::ValueEditor* KeyType::createEditor (const lube::ValueData&) const
{
    return new KeyEditor (settingsManager);
}

bool KeyType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return dynamic_cast<KeyEditor*> (editor) != nullptr;
}

void KeyType::storeText (lube::Value& value, const juce::String& text) const
{
    value.set<KeyType> (text);
}

} // namespace tracks
