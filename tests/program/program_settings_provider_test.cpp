#include "program/ProgramSettingsProvider.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsManager.h"
#include "settings/StringArrayPropertyValue.h"

#include <gtest/gtest.h>

using program::ProgramSettingsProvider;
using settings::PropertyValue;

TEST (ProgramSettingsProvider, DeclaresTheEightInternalProgramSettings)
{
    juce::ScopedJuceInitialiser_GUI juce;

    program::WindowDefaults window;
    window.maximisedByDefault = true;

    ProgramSettingsProvider provider (window, program::Version (3, 2, 0, "Release"));
    settings::SettingsManager manager;
    manager.registerProvider (provider);

    struct Expected
    {
        int key;
        const char* name;
        int kind;
        const char* text;
    };

    const Expected table[] = {
        { 0, "mainWindowKioskMode", PropertyValue::boolKind, "0" },
        { 1, "mainWindowMaximized", PropertyValue::boolKind, "1" },
        { 2, "mainWindowPosition", PropertyValue::customKind, "100,100" },
        { 3, "mainWindowSize", PropertyValue::customKind, "1280,720" },
        { 4, "forgottenUpdatesVersion", PropertyValue::customKind, "" },
        { 5, "programVersion", PropertyValue::stringKind, "3.2.0" },
        { 6, "launchCount", PropertyValue::intKind, "0" },
        { 7, "forgottenRatingRequest", PropertyValue::boolKind, "0" },
    };

    ASSERT_EQ (manager.getNumProperties(), 8);

    for (const auto& e : table)
    {
        auto& d = manager.getDescriptor (e.key);
        EXPECT_EQ (d.getName(), e.name);
        EXPECT_EQ (d.getCurrentValue().getKind(), e.kind) << e.name;
        EXPECT_EQ (d.getDefaultValue().toString(), e.text) << e.name;
        EXPECT_TRUE (d.isInternal()) << e.name;
        EXPECT_TRUE (d.isPersistent()) << e.name;
    }

    EXPECT_NE (manager.getProperty (3).getCustomAs<settings::IntPairPropertyValue>(), nullptr);
    EXPECT_NE (manager.getProperty (4).getCustomAs<settings::StringArrayPropertyValue>(), nullptr);

    settings::SettingDescriptor other (8);
    EXPECT_EQ (provider.getProperty (8, other), 0);
    EXPECT_EQ (other.getName(), "");

    // The window defaults give the geometry defaults.
    window.x = 10;
    window.width = 1920;
    window.height = 1080;
    settings::SettingDescriptor size (ProgramSettingsProvider::mainWindowSize);
    provider.getProperty (ProgramSettingsProvider::mainWindowSize, size);
    EXPECT_EQ (size.getDefaultValue().toString(), "1920,1080");
}
