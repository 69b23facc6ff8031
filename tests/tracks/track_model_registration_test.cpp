#include "GuiSession.h"

#include "tracks/KeyType.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackQualityRegistry.h"
#include "tracks/TracksRegistration.h"
#include "tracks/TracksSettingsProvider.h"

#include "lube/IdRegistry.h"
#include "lube/Types.h"
#include "lube/Value.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "stuff/RepositoryRegistry.h"

#include <gtest/gtest.h>

using namespace tracks;

namespace
{
class TrackModelRegistration : public ::testing::Test
{
protected:
    TrackModelRegistration() { manager.registerProvider (provider); }

    ~TrackModelRegistration() override
    {
        unregisterTrackModel();
        manager.unregisterProvider (provider);
    }

    /** On the message thread the change reaches the listeners at once. */
    void setNotation (int notation) { manager.setProperty (KeyType::keyNotationSetting, settings::PropertyValue (notation)); }

    TracksSettingsProvider provider;
    settings::SettingsManager manager;
};
} // namespace

TEST_F (TrackModelRegistration, TypesNamesSchemesAndTheKeyNotationAreRegistered)
{
    registerTrackModel (&manager);

    auto* types = lube::Types::getInstance();
    const char* const names[] = { "TrackStatus", "TrackQuality", "Tempo", "Disc", "PlayCount", "TrackIndex",
                                  "Year", "FileFormat", "BitRate", "BitDepth", "Genre", "Key",
                                  "SamplePadIndex", "WarpMode", "RollingFrequency", "PlaybackMode", "Gain" };
    std::vector<std::ptrdiff_t> order;

    for (std::uint64_t i = 0; i < 17; ++i)
    {
        const auto* type = types->getType (lube::Id (35 + i));
        ASSERT_NE (type, nullptr) << names[i];
        EXPECT_EQ (types->getType (names[i]), type) << names[i];
        EXPECT_EQ (types->getName (*type), names[i]);
        const auto& all = types->getTypes();
        order.push_back (std::find (all.rbegin(), all.rend(), type).base() - all.begin());
    }

    EXPECT_TRUE (std::is_sorted (order.begin(), order.end())) << "registered in id order";
    EXPECT_EQ (types->getType (lube::Id (46)), &KeyType::getInstance());

    auto* ids = lube::IdRegistry::getInstance();
    for (const auto& [id, name] : getTrackPropertyNames())
        EXPECT_EQ (ids->getName (id), name) << id.getValue();
    EXPECT_EQ (ids->getId ("artworkUrl"), lube::Id (50));

    const lube::Value key (std::in_place_type<KeyType>, juce::String ("Am"));
    EXPECT_EQ (key.toString(), "8A") << "codes by default";
    setNotation (0);
    EXPECT_EQ (key.toString(), "Am");
    setNotation (1);
    EXPECT_EQ (key.toString(), "8A");

    for (const auto* scheme : { "file-tracks", "remote-tracks", "imports-tracks", "imports-remote-tracks", "traktor-tracks",
                                "rekordbox-tracks", "vdj-tracks" })
        EXPECT_NE (stuff::RepositorySchemeRegistry::getInstance()->getByKey (scheme), nullptr) << scheme;
}

TEST_F (TrackModelRegistration, TheTeardownDropsTheQualitiesAndTheNotationListener)
{
    registerTrackModel (&manager);
    TrackQualityRegistry::getInstance().add (7, "Keeper");
    ASSERT_GE (TrackQualityRegistry::getInstance().indexOf (7), 0);

    unregisterTrackModel();
    EXPECT_LT (TrackQualityRegistry::getInstance().indexOf (7), 0) << "a new registry after the teardown";
    EXPECT_EQ (KeyType::getInstance().getSettingsManager(), nullptr);

    const lube::Value key (std::in_place_type<KeyType>, juce::String ("Am"));
    const auto shown = key.toString();
    setNotation (shown == "Am" ? 1 : 0);
    EXPECT_EQ (manager.getProperty (KeyType::keyNotationSetting).getInt(), shown == "Am" ? 1 : 0);
    EXPECT_EQ (key.toString(), shown) << "the setting no longer reaches the type";
}

TEST_F (TrackModelRegistration, AFreshSettingsFileHoldsTheTrackDefaults)
{
    juce::Array<int> keys;
    provider.getPropertyIds (keys);
    EXPECT_EQ (keys, juce::Array<int> ({ 0x3000, 0x3001, 0x3002, 0x3003 }));

    EXPECT_EQ (manager.getProperty (0x3000).getInt(), 1);
    EXPECT_EQ (manager.getProperty (0x3001).getInt(), 19);
    EXPECT_FALSE (manager.getProperty (0x3002).getBool());
    EXPECT_TRUE (manager.getProperty (0x3003).getBool());

    settings::SettingDescriptor height (0x3001);
    ASSERT_EQ (provider.getProperty (0x3001, height), 1);
    EXPECT_EQ (height.getName(), "Text Height");
    EXPECT_EQ (height.getGroup(), "Display");
    EXPECT_FALSE (height.isInternal()) << "shown on the settings page";
    const auto component = height.createEditorComponent();
    const auto* slider = dynamic_cast<juce::Slider*> (component.get());
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getMinimum(), 12.0);
    EXPECT_EQ (slider->getMaximum(), 32.0);
    EXPECT_EQ (slider->getValue(), 19.0);

    settings::SettingDescriptor other (0x3004);
    EXPECT_EQ (provider.getProperty (0x3004, other), 0);
}
