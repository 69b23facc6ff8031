#include "tracks/KeyEditor.h"

#include "settings/SettingsManager.h"
#include "tracks/KeyType.h"
#include "tracks/MusicalKeys.h"

namespace tracks
{

namespace
{
int readNotation (settings::SettingsManager* settings)
{
    if (settings != nullptr && settings->hasProperty (KeyType::keyNotationSetting))
        return settings->getProperty (KeyType::keyNotationSetting).getInt();

    return 1;
}

/** The musical name of a text the list shows, or the empty text. */
juce::String storedFormOf (const juce::String& shown)
{
    if (const auto it = getMusicalNamesMap().find (shown); it != getMusicalNamesMap().end())
        return it->second;

    if (const auto it = getToMusicalMap().find (shown); it != getToMusicalMap().end())
        return it->second;

    return {};
}
} // namespace

KeyEditor::KeyEditor (settings::SettingsManager* settings)
    : lube::CustomValueEditor<juce::ComboBox> ("KeyEditor"), settingsManager (settings), notation (readNotation (settings))
{
    fillList();
    onChange = [this] { itemPicked(); };

    if (settingsManager != nullptr)
        settingsManager->addListener (this);
}

KeyEditor::~KeyEditor()
{
    if (settingsManager != nullptr)
        settingsManager->removeListener (this);
}

void KeyEditor::fillList()
{
    clear (juce::dontSendNotification);

    const auto& keys = notation == 1 ? getCodesMap() : getMusicalNamesMap();
    int itemId = 1;

    for (const auto& entry : keys)
        addItem (entry.first, itemId++);
}

bool KeyEditor::acceptsSubject (lube::Value& value)
{
    return value.isType<KeyType>();
}

void KeyEditor::subjectAttached()
{
    showSubject();
}

void KeyEditor::subjectDetached()
{
    setText ({}, juce::dontSendNotification);
}

void KeyEditor::valueChanged (lube::Value*)
{
    showSubject();
}

void KeyEditor::showSubject()
{
    setText (hasSubject() ? getSubject()->toString() : juce::String(), juce::dontSendNotification);
}

void KeyEditor::itemPicked()
{
    if (! hasSubject())
        return;

    KeyType::getInstance().storeText (*getSubject(), storedFormOf (getText()));
    notifyEdited();
}

void KeyEditor::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != KeyType::keyNotationSetting || manager == nullptr)
        return;

    const auto shown = storedFormOf (getText());
    notation = manager->getProperty (key).getInt();
    fillList();
    setText (KeyType::getDisplayText (shown, notation), juce::dontSendNotification);
}

} // namespace tracks
