// The program's own settings table: every key, name, kind, default, flag, group, label, editor
// and row height against a golden file, and the registration's rules around it.

#include "settings/IntPairPropertyValue.h"
#include "settings/PropertyComponents.h"
#include "settings/SettingsManager.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/BpmRangePropertyEditor.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KrelixDevicesPropertyValue.h"
#include "velqa/ui/widgets/CollectionDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

using Key = velqa::BrelvoxSettingsProvider::Key;

juce::String number (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

juce::String describeValue (const settings::PropertyValue& value)
{
    if (value.isBool())
        return juce::String ("bool ") + (value.getBool() ? "true" : "false");
    if (value.isInt())
        return "int " + juce::String (value.getInt());
    if (value.isDouble())
        return "double " + number (value.getDouble());
    if (value.isString())
    {
        // Folders of the collection directory depend on the home folder.
        const auto collection = velqa::getCollectionDirectory().getFullPathName();
        auto text = value.getString();
        if (text.startsWith (collection))
            text = "<collection>" + text.substring (collection.length());
        return "string " + quoted (text);
    }
    if (value.isCustom())
        return "custom " + value.getCustom()->getTypeName() + " " + quoted (value.toString());
    return "none";
}

juce::String describeEditor (const settings::PropertyEditor* editor)
{
    if (editor == nullptr)
        return "none";
    if (dynamic_cast<const velqa::BpmRangePropertyEditor*> (editor) != nullptr)
        return "BpmRange";
    if (dynamic_cast<const settings::DefaultPropertyEditor*> (editor) != nullptr)
        return "Default";
    if (auto* b = dynamic_cast<const settings::BoolPropertyEditor*> (editor))
        return "Bool text " + quoted (b->getButtonText()) + " textButton " + juce::String ((int) b->isTextButton())
               + " inverted " + juce::String ((int) b->isInverted());
    if (auto* i = dynamic_cast<const settings::IntPropertyEditor*> (editor))
        return "Int " + juce::String (i->getMinimum()) + " to " + juce::String (i->getMaximum()) + " doubleClick "
               + juce::String (i->getDoubleClickValue()) + " scale " + number (i->getDisplayScale()) + " style "
               + juce::String (i->getSliderStyle());
    if (auto* d = dynamic_cast<const settings::DoublePropertyEditor*> (editor))
        return "Double " + number (d->getMinimum()) + " to " + number (d->getMaximum()) + " step " + number (d->getInterval());
    if (auto* l = dynamic_cast<const settings::ListPropertyEditor*> (editor))
    {
        juce::StringArray items;
        for (const auto& item : l->getItems())
            items.add (quoted (item));
        return "List [" + items.joinIntoString (", ") + "]";
    }
    if (auto* f = dynamic_cast<const settings::FilePropertyEditor*> (editor))
        return "File browse " + quoted (f->getBrowseButtonText()) + " directory " + juce::String ((int) f->choosesFolders())
               + " title " + quoted (f->getTitle()) + " wildcard " + quoted (f->getWildcard());
    return "unknown";
}

juce::String describe (const settings::SettingDescriptor& d)
{
    juce::StringArray flags;
    if (! d.isPersistent())
        flags.add ("hidden");
    if (d.isInternal())
        flags.add ("internal");

    return "0x" + juce::String::toHexString (d.getKey()).toUpperCase() + " | " + quoted (d.getName()) + " | "
           + describeValue (d.getDefaultValue()) + " | " + (flags.isEmpty() ? juce::String ("-") : flags.joinIntoString (","))
           + " | " + quoted (d.getGroup()) + " | " + quoted (d.getTooltip()) + " | " + describeEditor (d.getEditor()) + " | "
           + juce::String (d.getEditorHeight());
}

juce::File goldenFile()
{
    return juce::File (ZINDO_GOLDEN_DIR).getChildFile ("settings_table.txt");
}

struct SettingsTable : ::testing::Test
{
    void SetUp() override
    {
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
};

TEST_F (SettingsTable, EveryDeclarationMatchesTheGoldenTable)
{
    juce::StringArray lines;
    store.forEachDescriptor ([&] (const settings::SettingDescriptor& d) { lines.add (describe (d)); });

    // Prints the table as declared, to read beside the golden file.
    if (const auto* out = std::getenv ("ZINDO_SETTINGS_TABLE_DUMP"))
        juce::File (out).replaceWithText (lines.joinIntoString ("\n") + "\n");

    juce::StringArray golden;
    golden.addLines (goldenFile().loadFileAsString());
    golden.removeEmptyStrings();

    ASSERT_EQ (lines.size(), 148);
    ASSERT_EQ (golden.size(), 148) << goldenFile().getFullPathName();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], golden[i]);

}

TEST_F (SettingsTable, RegistrationDeclaresTheKeysInOrderAndNothingBeyond)
{
    juce::Array<int> keys;
    velqa::BrelvoxSettingsProvider provider (0);
    provider.getPropertyIds (keys);
    ASSERT_EQ (provider.getNumProperties(), 148);
    ASSERT_EQ (keys.size(), 148);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ (static_cast<std::uint32_t> (keys[i]), 0xff020000u + static_cast<std::uint32_t> (i));

    settings::SettingDescriptor beyond (static_cast<int> (0xff020094));
    EXPECT_EQ (provider.getProperty (static_cast<int> (0xff020094), beyond), 0);
    EXPECT_TRUE (beyond.getName().isEmpty());
    EXPECT_FALSE (beyond.getDefaultValue().hasValue());
}

TEST_F (SettingsTable, ASecondDeclarerOfAKeyChangesNothingAndIsLogged)
{
    struct Intruder : settings::SettingsProvider
    {
        int getNumProperties() override { return 1; }
        void getPropertyIds (juce::Array<int>& ids) override { ids.add (Key::leadIn); }
        int getProperty (int, settings::SettingDescriptor& d) override
        {
            d.declareSimple ("Lead In", settings::PropertyValue (juce::String ("x")));
            return 1;
        }
    };
    struct Lines : juce::Logger
    {
        void logMessage (const juce::String& message) override { text << message << "\n"; }
        juce::String text;
    } log;

    juce::Logger::setCurrentLogger (&log);
    Intruder intruder;
    store.registerProvider (intruder);
    juce::Logger::setCurrentLogger (nullptr);

    EXPECT_TRUE (log.text.contains ("ff020017")) << log.text;
    EXPECT_TRUE (store.getProperty (Key::leadIn).isDouble());
    EXPECT_FALSE (store.getDescriptor (Key::leadIn).isInternal());
}

TEST_F (SettingsTable, TheCollectionFoldersExistOnceDeclared)
{
    for (const int key : { (int) Key::userSamplesDirectory, (int) Key::recBasePath })
    {
        const juce::File folder (store.getProperty (key).getString());
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
        EXPECT_EQ (folder.getParentDirectory(), velqa::getCollectionDirectory());
    }
}

TEST (SettingsTableRouting, WithFewerThanTwoOutputRoutingsTheModeIsNeitherLoadedNorSaved)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case { int offered; bool kept; };
    for (const auto c : { Case { 1, false }, Case { 5, true } })
    {
        for (int i = 0; i < velqa::outputRoutingPresetCount; ++i)
            velqa::setRoutingPresetAvailable (i, i < c.offered);

        settings::SettingsManager store;
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
        EXPECT_EQ (velqa::countOutputRoutingPresets(), c.offered);

        juce::PropertySet file;
        file.setValue ("routingMode", 3);
        store.loadFrom (file);
        EXPECT_EQ (store.getProperty (Key::routingMode).getInt(), c.kept ? 3 : 0) << c.offered;

        store.setProperty (Key::routingMode, settings::PropertyValue (2));
        juce::PropertySet saved;
        store.storeTo (saved);
        EXPECT_EQ (saved.containsKey ("routingMode"), c.kept) << c.offered;
    }
    for (int i = 0; i < velqa::outputRoutingPresetCount; ++i)
        velqa::setRoutingPresetAvailable (i, true);
}

} // namespace

namespace
{

TEST_F (SettingsTable, StoreBuiltPagesShowTheDeclaredRowsOnly)
{
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: Test\n\"Activate Video\" = \"Video aktivieren\"\n", false));

    auto video = store.createGroupPage ("Video", {});
    ASSERT_EQ (video->getNumProperties(), 1);
    EXPECT_EQ (video->getLabel (0)->getText(), "Video aktivieren:");
    EXPECT_EQ (video->getLabel (0)->getTooltip(), "Video aktivieren") << "the label, translated";
    EXPECT_EQ (video->getPlacement(), "50%c 0 540 590");
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    const auto captions = [] (const settings::PropertyPage& page) {
        juce::StringArray texts;
        for (int i = 0; i < page.getNumProperties(); ++i)
            texts.add (page.getLabel (i)->getText());
        return texts;
    };
    const auto search = store.createSearchPage();
    for (const auto& page : { captions (*store.createGroupPage ("Display", {})), captions (*store.createGroupPage ("General", {})),
                              captions (*search) })
    {
        EXPECT_FALSE (page.contains ("Refresh Rate:"));
        EXPECT_FALSE (page.contains ("autoloadITunes:"));
        EXPECT_FALSE (page.isEmpty());
    }
    EXPECT_TRUE (captions (*store.createGroupPage ("Display", {})).contains ("Sync Mode:"));
}

TEST_F (SettingsTable, GroupNamesStartWithTheProgramsOwnKeys)
{
    struct Window : settings::SettingsProvider
    {
        int getNumProperties() override { return 1; }
        void getPropertyIds (juce::Array<int>& ids) override { ids.add (0x1000); }
        int getProperty (int, settings::SettingDescriptor& d) override
        {
            d.declare ("Window Size", settings::PropertyValue (1), {}, "Window", std::make_unique<settings::DefaultPropertyEditor>(), 20);
            return 1;
        }
    } window;
    store.registerProvider (window);

    const auto groups = store.getGroupNames();
    ASSERT_FALSE (groups.isEmpty());
    EXPECT_EQ (groups[0], "General");
    EXPECT_EQ (groups[groups.size() - 1], "Window") << groups.joinIntoString (", ");
    EXPECT_TRUE (groups.contains ("Video"));
}

} // namespace

namespace
{

TEST (KrelixDevicesPropertyValue, HasTheStringListsTextFormAndTypeName)
{
    const velqa::KrelixDevicesPropertyValue devices (juce::StringArray { "a b", "c" });
    EXPECT_EQ (devices.toString(), "\"a b\" c");
    EXPECT_EQ (devices.getTypeName(), "StringArray");

    velqa::KrelixDevicesPropertyValue read (juce::StringArray { "old" });
    read.fromString ("\"a b\" c");
    EXPECT_EQ (read.getDevices(), (juce::StringArray { "a b", "c" }));
    read.fromString ("");
    EXPECT_TRUE (read.getDevices().isEmpty());
}

TEST_F (SettingsTable, WritingTheSamePairNotifiesNobody)
{
    struct Counting : settings::SettingsListener
    {
        void settingChanged (settings::SettingsManager*, int key) override { count += key == Key::bpmDetectionRange ? 1 : 0; }
        int count = 0;
    } listener;
    store.addListener (&listener);
    listener.count = 0;
    store.setProperty (Key::bpmDetectionRange, settings::PropertyValue (settings::IntPairPropertyValue (75, 150)));
    EXPECT_EQ (listener.count, 0);
    store.setProperty (Key::bpmDetectionRange, settings::PropertyValue (settings::IntPairPropertyValue (80, 150)));
    EXPECT_EQ (listener.count, 1);
    store.removeListener (&listener);
}

} // namespace
