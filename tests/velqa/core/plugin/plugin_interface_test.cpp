#include "velqa/core/plugin/PluginInterface.h"

#include "maquillage/LayoutManager.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A plug-in that takes music on deck B and video on deck A. */
class Host : public velqa::PluginInterface
{
public:
    using PluginInterface::PluginInterface;

    bool acceptsMedia (int deck, int kind) override
    {
        asked.push_back (deck * 10 + kind);
        return (deck == 1 && kind == music) || (deck == 0 && kind == video);
    }

    mutable std::vector<int> asked;
};

class PluginInterfaceTest : public ::testing::Test
{
protected:
    ~PluginInterfaceTest() override { velqa::setAutomaticPlaybackActive (false); }

    juce::ScopedJuceInitialiser_GUI juce;
    maquillage::LayoutManager layout;
};

TEST_F (PluginInterfaceTest, TheDropRequestsAskThePlugInForDeckAOrBAndNothingElse)
{
    struct Case
    {
        const char* request;
        const char* deck;
        bool answer;
        std::vector<int> asked;
    };

    const Case cases[] = {
        { "isAudioMediaLoadingAllowed", "playerA", false, { 0 } },
        { "isAudioMediaLoadingAllowed", "playerB", true, { 10 } },
        { "isVideoMediaLoadingAllowed", "playerA", true, { 1 } },
        { "isVideoMediaLoadingAllowed", "playerB", false, { 11 } },
        { "isVideoMediaLoadingAllowed", "playerC", false, {} },
        { "isAudioMediaLoadingAllowed", "", false, {} },
    };

    Host host (&layout);

    for (const auto& c : cases)
    {
        host.asked.clear();
        EXPECT_EQ (layout.answerRequest (c.request, c.deck), c.answer) << c.request << " " << c.deck;
        EXPECT_EQ (host.asked, c.asked) << c.request << " " << c.deck;
    }

    // While the auto-play controller plays, nothing is dropped and the plug-in is not asked.
    velqa::setAutomaticPlaybackActive (true);
    host.asked.clear();
    EXPECT_FALSE (layout.answerRequest ("isAudioMediaLoadingAllowed", "playerB"));
    EXPECT_FALSE (layout.answerRequest ("isVideoMediaLoadingAllowed", "playerA"));
    EXPECT_TRUE (host.asked.empty());
}

TEST_F (PluginInterfaceTest, AHostThatIsGoneIsNoLongerAsked)
{
    {
        Host host (&layout);
        velqa::setAutomaticPlaybackActive (false);
        EXPECT_TRUE (layout.answerRequest ("isAudioMediaLoadingAllowed", "playerB"));
    }

    EXPECT_FALSE (layout.answerRequest ("isAudioMediaLoadingAllowed", "playerB"));
}

TEST_F (PluginInterfaceTest, ThePlugInsSettingsTravelInOnePropertiesElementAndAreAnnouncedWhenRead)
{
    struct Listener : settings::SettingsListener
    {
        void settingChanged (settings::SettingsManager*, int key) override { keys.push_back (key); }
        std::vector<int> keys;
    };

    Host host (nullptr);
    auto& store = host.getSettingsManager();
    settings::SettingDescriptor brightness (0x7701);
    brightness.declareSimple ("videoBrightness", settings::PropertyValue (50));
    store.addDescriptor (brightness);
    settings::SettingDescriptor title (0x7702);
    title.declareSimple ("videoTitle", settings::PropertyValue (juce::String ("none")));
    store.addDescriptor (title);

    store.setProperty (0x7701, settings::PropertyValue (80));
    store.setProperty (0x7702, settings::PropertyValue (juce::String ("Opening & <set>")));
    const auto element = store.writeElement();
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "PROPERTIES");

    // A fresh plug-in host reads them back, and its listeners hear of every setting.
    Host next (nullptr);
    auto& other = next.getSettingsManager();
    other.addDescriptor (brightness);
    other.addDescriptor (title);
    Listener listener;
    other.addListener (&listener);
    other.readFrom (*element);
    EXPECT_EQ (other.getProperty (0x7701).getInt(), 80);
    EXPECT_EQ (other.getProperty (0x7702).getString(), "Opening & <set>");
    // (Each changed value is heard as it loads as well.)
    ASSERT_GE (listener.keys.size(), 2u);
    EXPECT_EQ (std::vector<int> (listener.keys.end() - 2, listener.keys.end()), (std::vector<int> { 0x7701, 0x7702 }));
    other.removeListener (&listener);

    // An element without a value gives the default.
    other.readFrom (juce::XmlElement ("PROPERTIES"));
    EXPECT_EQ (other.getProperty (0x7701).getInt(), 50);
}

} // namespace
