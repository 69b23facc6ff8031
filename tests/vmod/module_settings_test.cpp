// The collection modules' settings: the five module keys, the seven per-profile view settings
// with their default documents, and the panel's two single settings, in a real settings manager.

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "stuff/ColumnsViewSettings.h"
#include "vmod/ColumnLayouts.h"
#include "vmod/VModSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

TEST (VModSettings, TheFiveKeysAreDeclaredVisibleBesideThePanelsTwoSingleSettings)
{
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    vmod::VModSettingsProvider provider;
    store.registerProvider (provider);
    vmod::registerDefaultColumnLayouts (store);

    for (int key = vmod::VModSettingsProvider::leftDeckView; key <= vmod::VModSettingsProvider::deckMode; ++key)
        EXPECT_TRUE (store.getDescriptor (key).isVisible()) << juce::String::toHexString (key);

    settings::SettingDescriptor other (0x1234);
    EXPECT_EQ (provider.getProperty (0x1234, other), 0);
    EXPECT_TRUE (other.getName().isEmpty()) << "another key gets no declaration";

    ASSERT_TRUE (store.hasProperty (vmod::activeToolKey));
    EXPECT_EQ (store.getDescriptor (vmod::activeToolKey).getName(), "ActiveTool");
    EXPECT_EQ (store.getProperty (vmod::activeToolKey).getString(), "");
    ASSERT_TRUE (store.hasProperty (vmod::treeViewSizeKey));
    EXPECT_EQ (store.getDescriptor (vmod::treeViewSizeKey).getName(), "TreeViewSize");
    EXPECT_EQ (store.getProperty (vmod::treeViewSizeKey).getInt(), 220);

    vmod::unregisterDefaultColumnLayouts (store);
    EXPECT_FALSE (store.hasProperty (vmod::treeViewSizeKey));
}

//==============================================================================
class ViewProfiles : public ::testing::Test
{
protected:
    ViewProfiles() { vmod::registerDefaultColumnLayouts (store); }
    ~ViewProfiles() override { vmod::unregisterDefaultColumnLayouts (store); }

    static stuff::MultipleProfileSettingsProvider& provider (int index)
    {
        return *vmod::getViewSettingsProviders()[static_cast<size_t> (index)];
    }

    /** The current value of a profile; empty when the provider has no such profile. */
    juce::String valueOf (int providerIndex, const juce::String& profile)
    {
        int id = 0;
        if (! provider (providerIndex).findProfile (profile, id))
            return {};
        return store.getProperty (id).getString();
    }

    std::unique_ptr<juce::XmlElement> document (int providerIndex, const juce::String& profile)
    {
        return juce::parseXML (valueOf (providerIndex, profile));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
};

TEST_F (ViewProfiles, TheSevenProvidersComeInOrderWithTheirProfiles)
{
    const juce::StringArray names { "TableHeader", "Spotlight", "Navigator", "TreeViewOpenness", "ColumnBrowserOpenness",
                                    "ColumnBrowserPosition", "AlbumBrowserOpenness" };
    const int profiles[] = { 13, 9, 10, 7, 10, 10, 6 };
    const auto all = vmod::getViewSettingsProviders();
    ASSERT_EQ (all.size(), 7u);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (all[(size_t) i]->getPrefix(), names[i]);
        EXPECT_EQ (all[(size_t) i]->getNumProperties(), profiles[i]) << names[i];
    }

    for (const auto* profile : { "ITunesCollection", "ITunesPlaylist", "Files", "Cloud", "Playlist", "SampleBanks", "Music",
                                 "AllRecordings", "History", "Prepare" })
    {
        EXPECT_EQ (valueOf (5, profile), "130") << profile;
        EXPECT_EQ (valueOf (4, profile), "Closed") << profile;
    }
    EXPECT_EQ (valueOf (3, "Music"), "Closed");
    EXPECT_EQ (valueOf (3, "History"), "Opened");
    for (const auto* missing : { "ITunesCollection", "ITunesPlaylist", "Files", "Cloud" })
        EXPECT_TRUE (valueOf (6, missing).isEmpty()) << "no album browser for " << missing;
    EXPECT_TRUE (valueOf (1, "SampleBanks").isEmpty()) << "no spotlight profile for sample banks";

    // Registering again (a second manager, say) adds no profile twice.
    settings::SettingsManager second;
    vmod::registerDefaultColumnLayouts (second);
    EXPECT_EQ (provider (0).getNumProperties(), 13);
    vmod::unregisterDefaultColumnLayouts (second);
}

TEST_F (ViewProfiles, TheMusicTableShowsNineColumnsOfFortyEight)
{
    const auto text = valueOf (0, "Music");
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring (0, 60);
    const auto view = juce::parseXML (text);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getTagName(), "ColumnsView");
    EXPECT_EQ (view->getStringAttribute ("class"), "TableHeaderColumn");
    ASSERT_EQ (view->getNumChildElements(), 48);

    juce::StringArray visible;
    for (auto* c : view->getChildIterator())
    {
        EXPECT_EQ (c->getTagName(), "c");
        if (c->getStringAttribute ("headerVisible") == "1")
            visible.add (c->getStringAttribute ("id") + " " + c->getStringAttribute ("headerSize"));

        const auto id = c->getStringAttribute ("id");
        const bool fixed = id == "artwork" || id == "analysisStatus" || id == "quality";
        EXPECT_EQ (c->getStringAttribute ("headerResizable", "absent"), fixed ? "0" : "absent") << id;
    }
    EXPECT_EQ (visible, juce::StringArray ({ "artwork 120", "analysisStatus 39", "status 50", "name 220", "artist 145", "genre 110",
                                             "bpm 60", "key 68", "duration 80" }));
    EXPECT_EQ (view->getChildElement (1)->getStringAttribute ("headerLabel"), "A.");
    EXPECT_EQ (view->getChildElement (3)->getStringAttribute ("label"), "Title");
}

TEST_F (ViewProfiles, EveryTableProfileHasItsColumnCountAndEverySpotlightSearchesTheFirstFour)
{
    const std::pair<const char*, int> counts[] = { { "ITunesCollection", 24 }, { "ITunesPlaylist", 25 }, { "Files", 37 }, { "Cloud", 13 },
                                                   { "Playlist", 48 }, { "SampleBanks", 13 }, { "Music", 48 }, { "AllRecordings", 49 },
                                                   { "History", 53 }, { "Prepare", 46 }, { "Memory", 41 }, { "Autoplay", 48 },
                                                   { "Missing", 46 } };
    for (const auto& [profile, count] : counts)
    {
        const auto view = document (0, profile);
        ASSERT_NE (view, nullptr) << profile;
        EXPECT_EQ (view->getNumChildElements(), count) << profile;

        juce::StringArray ids;
        for (auto* c : view->getChildIterator())
            ids.add (c->getStringAttribute ("id"));
        auto unique = ids;
        unique.removeDuplicates (false);
        EXPECT_EQ (unique.size(), ids.size()) << "no column twice in " << profile;
    }

    for (const auto* profile : { "ITunesCollection", "ITunesPlaylist", "Files", "Cloud", "Playlist", "Music", "AllRecordings", "History", "Prepare" })
    {
        const auto view = document (1, profile);
        ASSERT_NE (view, nullptr) << profile;
        EXPECT_EQ (view->getStringAttribute ("class"), "SpotlightColumn");
        juce::StringArray active;
        for (auto* c : view->getChildIterator())
            if (c->getStringAttribute ("active") == "1")
                active.add (c->getStringAttribute ("id"));
        EXPECT_EQ (active, juce::StringArray ({ "name", "artist", "album", "genre" })) << profile;
    }

    const auto samples = document (2, "SampleBanks");
    ASSERT_NE (samples, nullptr);
    juce::StringArray shown;
    for (auto* c : samples->getChildIterator())
        if (c->getStringAttribute ("visible") == "1")
            shown.add (c->getStringAttribute ("id"));
    EXPECT_EQ (shown, juce::StringArray ({ "bpm", "type", "instrument" }));
    EXPECT_EQ (document (2, "Music")->getChildElement (0)->getStringAttribute ("allLabel"), "Any Genre");
}

TEST_F (ViewProfiles, StoredValuesReplaceTheDefaultsProfileByProfileAfterARestart)
{
    int music = 0, history = 0;
    ASSERT_TRUE (provider (5).findProfile ("Music", music));
    ASSERT_TRUE (provider (5).findProfile ("History", history));
    store.setProperty (music, settings::PropertyValue (juce::String ("200")));
    store.setProperty (vmod::treeViewSizeKey, settings::PropertyValue (300));
    juce::PropertySet file;
    store.storeTo (file);

    settings::SettingsManager restarted;
    vmod::registerDefaultColumnLayouts (restarted);
    restarted.loadFrom (file);
    EXPECT_EQ (restarted.getProperty (music).getString(), "200");
    EXPECT_EQ (restarted.getProperty (history).getString(), "130") << "the other profiles keep their defaults";
    EXPECT_EQ (restarted.getProperty (vmod::treeViewSizeKey).getInt(), 300);
    vmod::unregisterDefaultColumnLayouts (restarted);
}

} // namespace
