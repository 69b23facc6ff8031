#include "GuiSession.h"

#include "lube/types/StringTypes.h"
#include "settings/SettingsManager.h"
#include "tracks/KeyEditor.h"
#include "tracks/KeyType.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using tracks::KeyEditor;
using tracks::KeyType;

juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

struct EditLog : lube::ValueEditorListener
{
    void valueEdited (lube::ValueEditor*) override { ++edits; }
    int edits = 0;
};

class KeyEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings::SettingDescriptor notation (KeyType::keyNotationSetting);
        notation.declareSimple ("Key Notation", settings::PropertyValue (1));
        manager.addDescriptor (notation);
    }

    void setNotation (int notation) { manager.setProperty (KeyType::keyNotationSetting, settings::PropertyValue (notation)); }

    static core::Ref<lube::Value> key (const juce::String& name)
    {
        return core::Ref<lube::Value> (new lube::Value (std::in_place_type<KeyType>, name));
    }

    settings::SettingsManager manager;
};

TEST_F (KeyEditorTest, ListsCodesOrMusicalNamesInNaturalOrder)
{
    const KeyEditor codes (&manager);
    EXPECT_EQ (itemsOf (codes).joinIntoString (" "),
               "1A 1B 2A 2B 3A 3B 4A 4B 5A 5B 6A 6B 7A 7B 8A 8B 9A 9B 10A 10B 11A 11B 12A 12B None");

    setNotation (0);
    const KeyEditor musical (&manager);
    EXPECT_EQ (itemsOf (musical).joinIntoString (" "),
               "A Ab Abm Am B Bb Bbm Bm C Cm D Db Dbm Dm E Eb Ebm Em F Fm G Gb Gbm Gm None");

    setNotation (2);
    EXPECT_EQ (KeyEditor (&manager).getNotation(), 2);
    EXPECT_EQ (itemsOf (KeyEditor (&manager))[0], "A");
    EXPECT_EQ (itemsOf (KeyEditor (nullptr))[0], "1A");
}

TEST_F (KeyEditorTest, PickingAnItemStoresItsMusicalName)
{
    KeyType::getInstance().followSettings (manager);
    KeyEditor editor (&manager);
    EditLog log;
    editor.addValueEditorListener (&log);

    const auto value = key ("Am");
    ASSERT_TRUE (editor.setSubject (value.get()));
    EXPECT_EQ (editor.getText(), "8A");

    editor.setSelectedItemIndex (itemsOf (editor).indexOf ("3B"), juce::sendNotificationSync);
    EXPECT_EQ (value->getString(), "Db");
    EXPECT_TRUE (value->isType<KeyType>());

    editor.setSelectedItemIndex (itemsOf (editor).indexOf ("None"), juce::sendNotificationSync);
    EXPECT_EQ (value->getString(), "");
    EXPECT_EQ (log.edits, 2);

    editor.clearSubject();
    EXPECT_EQ (editor.getText(), "");
    editor.removeValueEditorListener (&log);
    KeyType::getInstance().stopFollowingSettings (manager);
}

TEST_F (KeyEditorTest, FollowsTheNotationWhileItIsShown)
{
    KeyType::getInstance().followSettings (manager);
    KeyEditor editor (&manager);
    const auto value = key ("Gbm");
    editor.setSubject (value.get());
    EXPECT_EQ (editor.getText(), "11A");

    setNotation (0);
    EXPECT_EQ (itemsOf (editor)[0], "A");
    EXPECT_EQ (editor.getText(), "Gbm");

    value->set<KeyType> (juce::String ("C"));
    EXPECT_EQ (editor.getText(), "C");

    editor.clearSubject();
    KeyType::getInstance().stopFollowingSettings (manager);
}

TEST_F (KeyEditorTest, EditsKeysOnly)
{
    KeyEditor editor (&manager);
    const core::Ref<lube::Value> text (new lube::Value (std::in_place_type<lube::AtomicStringType>, juce::String ("Am")));
    EXPECT_FALSE (editor.setSubject (text.get()));

    const auto value = key ("Am");
    EXPECT_TRUE (KeyType::getInstance().isEditorFor (value->getData(), &editor));
    std::unique_ptr<lube::ValueEditor> made (value->createEditor());
    EXPECT_NE (dynamic_cast<KeyEditor*> (made.get()), nullptr);
}

TEST_F (KeyEditorTest, TheTypeTakesTheNotationAsSoonAsItFollowsTheSettings)
{
    auto& type = KeyType::getInstance();
    const auto value = key ("Am");

    type.followSettings (manager);
    EXPECT_EQ (type.getNotation(), 1);
    EXPECT_EQ (value->toString(), "8A");

    setNotation (0);
    EXPECT_EQ (value->toString(), "Am");

    type.stopFollowingSettings (manager);
    setNotation (1);
    EXPECT_EQ (value->toString(), "Am");
    EXPECT_EQ (type.getSettingsManager(), nullptr);
}

} // namespace
