// The transition and effect documents of settings 0x201C and 0x201D: built from the registrar's
// catalogues, applied to its lists, merged when out of step, and refused for the default when a
// stored text cannot be read. The host side stores a setting and hands it straight back, as the
// program's settings manager does.

#include "VideoCatalogues.h"

#include "video/Core.h"
#include "video/DataSourceRegistrar.h"
#include "video/ShaderUri.h"

#include "core/OutsideXml.h"
#include "maquillage/DataSourceRegistry.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

using lumapanecore::VideoCatalogues;
using video::DataSourceRegistrar;
using zindo::test::runMessageLoopFor;

class Catalogues : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    Catalogues()
    {
        VideoCatalogues::Host host;
        host.setSettingString = [this] (int id, const juce::String& value)
        {
            stored[id] = value;
            ++stores[id];

            if (++depth < 5)
                catalogues->settingChanged (id, value);

            --depth;
        };
        host.getMiniFxEffectNames = [this] { return audioEffects; };
        host.makeString = [] (const juce::String& text) { return text; };
        host.fillMiniFxSelectors = [this] (int effect, const juce::String& name) { filled.push_back ({ effect, name }); };
        catalogues = std::make_unique<VideoCatalogues> (registrar, host);
    }

    maquillage::DataSource& list (const char* uri) { return *registrar.getList (uri); }

    juce::StringArray activeNames()
    {
        juce::StringArray names;
        auto& active = list (DataSourceRegistrar::transitions);

        for (int i = 0; i < active.getNumItems(); ++i)
            names.add (active.getItemText (i));

        return names;
    }

    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text) { return core::readXml (text).root; }

    video::Core core;
    DataSourceRegistrar registrar { core, nullptr, [] { return juce::StringArray(); }, [] { return juce::StringArray(); } };
    std::unique_ptr<VideoCatalogues> catalogues;
    juce::Array<pluginsdk::MiniFxEffectName> audioEffects;
    std::map<int, juce::String> stored;
    std::map<int, int> stores;
    std::vector<std::pair<int, juce::String>> filled;
    int depth = 0;
};

TEST_F (Catalogues, TheDefaultTransitionsDocumentSelectsTheTwentyFiveDefaultsAndAppliesThem)
{
    catalogues->settingChanged (VideoCatalogues::transitionsSetting, "reload");
    const auto text = stored[VideoCatalogues::transitionsSetting];
    ASSERT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring (0, 80);

    // Past 60 characters the writer goes on with the next attribute on a new line.
    for (const auto& line : juce::StringArray::fromLines (text))
        EXPECT_FALSE (line.contains ("friendlyName") && line.contains ("selected=")) << line;

    const auto root = parse (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getNumChildElements(), 40);
    int selected = 0;

    for (const auto* child : root->getChildWithTagNameIterator ("transition"))
        selected += child->getStringAttribute ("selected") == "1" ? 1 : 0;

    EXPECT_EQ (selected, 25);
    EXPECT_EQ (root->getChildElement (36)->getStringAttribute ("icon"), "images/video/transitions/startburst.png");

    const auto names = activeNames();
    ASSERT_EQ (names.size(), 25);
    EXPECT_EQ (names[0], "SCREEN");
    EXPECT_FALSE (names.contains ("STROBE INVERSE"));
    EXPECT_EQ (list (DataSourceRegistrar::transitions).getItemText (5, "shaderUri"),
               "brelvox_transition_ripple/?textureAddressingMode=Mirror&time=1") << "catalogue programs are the archive's";
}

TEST_F (Catalogues, AStoredDocumentOutOfStepIsMergedKeepingTheChoicesOfSurvivingTransitions)
{
    // "Fade" first against a catalogue that starts with SCREEN; WIPE ALIEN chosen, PUSH H. not.
    const juce::String old = "<transitions><transition friendlyName=\"Fade\" uri=\"x/\" icon=\"i\" selected=\"1\"/>"
                             "<transition friendlyName=\"WIPE ALIEN\" selected=\"1\"/>"
                             "<transition friendlyName=\"PUSH H.\" selected=\"0\"/>"
                             "<transition friendlyName=\"GONE\" selected=\"1\"/></transitions>";
    catalogues->settingChanged (VideoCatalogues::transitionsSetting, old);

    const auto merged = parse (stored[VideoCatalogues::transitionsSetting]);
    ASSERT_NE (merged, nullptr);
    EXPECT_EQ (merged->getNumChildElements(), 40);
    EXPECT_EQ (merged->getChildElement (39)->getStringAttribute ("selected"), "1");
    EXPECT_EQ (merged->getChildElement (14)->getStringAttribute ("selected"), "0");
    EXPECT_EQ (merged->getChildElement (1)->getStringAttribute ("selected"), "1") << "a new name takes the default";
    EXPECT_EQ (merged->getChildElement (0)->getStringAttribute ("uri"), "brelvox_transition_screen/");

    const auto names = activeNames();
    EXPECT_TRUE (names.contains ("WIPE ALIEN"));
    EXPECT_FALSE (names.contains ("PUSH H."));
    EXPECT_FALSE (names.contains ("GONE"));
    EXPECT_EQ (names.size(), 25);

    const int storesBefore = stores[VideoCatalogues::transitionsSetting];
    EXPECT_TRUE (catalogues->mergeTransitionsDocument (*merged)) << "the merged document is up to date";
    EXPECT_EQ (stores[VideoCatalogues::transitionsSetting], storesBefore);
}

TEST_F (Catalogues, OnlyTheIntegerOneSelectsAndNamesEnterInUpperCase)
{
    juce::String none = "<transitions>";
    juce::String chosen = "<transitions>";
    auto& all = list (DataSourceRegistrar::allTransitions);

    for (int n = 0; n < 40; ++n)
    {
        none << "<transition friendlyName=\"" << all.getItemText (n) << "\" selected=\"0\"/>";
        const auto name = n == 1 ? juce::String ("Fade") : all.getItemText (n);
        const auto selected = n == 2 ? juce::String ("true") : juce::String (n < 4 ? "1" : "0");
        chosen << "<transition friendlyName=\"" << name << "\" uri=\"" << all.getItemText (n, "shaderUri")
               << "\" selected=\"" << selected << "\"/>";
    }

    catalogues->applyTransitionsDocument (none + "</transitions>");
    EXPECT_EQ (activeNames().size(), 0);

    catalogues->applyTransitionsDocument (chosen + "</transitions>");
    EXPECT_EQ (activeNames(), juce::StringArray ({ "SCREEN", "FADE", "MULTIPLY" }));
}

TEST_F (Catalogues, UnreadableDocumentsGiveTheDefaultDocumentAndBadAddressesTheIdentityProgram)
{
    juce::String flood = "<transitions>";

    for (int n = 0; n < 10000; ++n)
        flood << "<transition friendlyName=\"X\" selected=\"1\"/>";

    const char invalidUtf8[] = { '<', 't', 'r', 'a', 'n', 's', 'i', 't', 'i', 'o', 'n', 's', ' ', 'a', '=', '"', (char) 0xC3, (char) 0x28, '"', '/', '>', 0 };
    const juce::String cases[] = {
        "<transitions><transition",
        juce::String::fromUTF8 (invalidUtf8, (int) sizeof (invalidUtf8) - 1),
        flood + "</transitions>",
        "<!DOCTYPE t [<!ENTITY x \"y\">]><transitions/>",
    };

    for (const auto& text : cases)
    {
        stored.clear();
        catalogues->applyTransitionsDocument (text);
        const auto root = parse (stored[VideoCatalogues::transitionsSetting]);
        ASSERT_NE (root, nullptr) << text.substring (0, 40);
        EXPECT_EQ (root->getNumChildElements(), 40);
        EXPECT_EQ (activeNames().size(), 25) << text.substring (0, 40);
    }

    list (DataSourceRegistrar::transitions).clear (false);
    const auto longName = juce::String::repeatedString ("y", 500);
    catalogues->applyTransitionsDocument ("<transitions><transition friendlyName=\"" + longName
                                          + "\" uri=\"../../etc/passwd?time=1\" selected=\"1\"/></transitions>");
    auto& active = list (DataSourceRegistrar::transitions);
    ASSERT_EQ (active.getNumItems(), 1);
    EXPECT_EQ (active.getItemText (0).length(), VideoCatalogues::maxNameLength);
    EXPECT_EQ (active.getItemText (0, "shaderUri"), "brelvox_fx_identity/");
}

TEST_F (Catalogues, TheEffectsDocumentFollowsTheHostsAudioEffects)
{
    catalogues->settingChanged (VideoCatalogues::effectsSetting, "reload");
    EXPECT_EQ (stores[VideoCatalogues::effectsSetting], 0) << "no audio effects, no document";

    audioEffects.add ({ "Echo", true });
    audioEffects.add ({ "Flanger", true });
    catalogues->settingChanged (VideoCatalogues::effectsSetting, "");
    const auto text = stored[VideoCatalogues::effectsSetting];
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto root = parse (text);
    ASSERT_NE (root, nullptr);
    ASSERT_NE (root->getChildByName ("associations"), nullptr);
    EXPECT_EQ (root->getChildByName ("associations")->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildByName ("associations")->getChildElement (1)->getStringAttribute ("video"), "COLOR EDGE");
    EXPECT_EQ (root->getChildByName ("allVideoEffects")->getNumChildElements(), 20);
    EXPECT_EQ (stores[VideoCatalogues::effectsSetting], 1) << "an up-to-date document is not stored again";

    auto& fx = list (DataSourceRegistrar::fx);
    ASSERT_EQ (fx.getNumItems(), 2);
    EXPECT_EQ (fx.getItemText (0), "COLORIZE");

    filled.clear();
    runMessageLoopFor (50);
    ASSERT_EQ (filled.size(), 2u);
    EXPECT_EQ (filled[1], std::make_pair (2, juce::String ("COLOR EDGE")));

    // No "video", and an old list of all effects: the entry has no name, the list is renewed.
    catalogues->settingChanged (VideoCatalogues::effectsSetting,
                                "<effects><associations><effect audio=\"Echo\" videoShaderUri=\"brelvox_fx_bloom/\"/>"
                                "</associations><allVideoEffects><effect video=\"OLD\"/></allVideoEffects></effects>");
    EXPECT_EQ (fx.getNumItems(), 1);
    EXPECT_EQ (fx.getItemText (0), "");
    EXPECT_EQ (fx.getItemText (0, "shaderUri"), "brelvox_fx_bloom/");
    const auto renewed = parse (stored[VideoCatalogues::effectsSetting]);
    ASSERT_NE (renewed, nullptr);
    EXPECT_EQ (renewed->getChildByName ("allVideoEffects")->getNumChildElements(), 20);
}

TEST_F (Catalogues, ElementsBeyondTheCatalogueAreIgnoredAndEffectNamesCut)
{
    // Sixty transitions, every one chosen: the forty of the catalogue are taken, the rest ignored.
    auto& all = list (DataSourceRegistrar::allTransitions);
    juce::String transitions = "<transitions>";

    for (int n = 0; n < 60; ++n)
        transitions << "<transition friendlyName=\"" << (n < 40 ? all.getItemText (n) : "EXTRA " + juce::String (n))
                    << "\" uri=\"" << all.getItemText (n % 40, "shaderUri") << "\" selected=\"1\"/>";

    catalogues->applyTransitionsDocument (transitions + "</transitions>");
    const auto names = activeNames();
    EXPECT_EQ (names.size(), 40);
    EXPECT_FALSE (names.joinIntoString (",").contains ("EXTRA"));

    // Thirty associations with long names: as many entries as the catalogue has effects, each
    // name cut.
    juce::String effects = "<effects><associations>";

    for (int k = 0; k < 30; ++k)
        effects << "<effect audio=\"Echo\" video=\"" << juce::String::repeatedString ("v", 200)
                << "\" videoShaderUri=\"brelvox_fx_bloom/\"/>";

    catalogues->applyEffectsDocument (effects + "</associations></effects>");
    auto& fx = list (DataSourceRegistrar::fx);
    ASSERT_EQ (fx.getNumItems(), list (DataSourceRegistrar::allFx).getNumItems());
    EXPECT_EQ (fx.getNumItems(), 20);

    for (int k = 0; k < fx.getNumItems(); ++k)
        EXPECT_EQ (fx.getItemText (k).length(), VideoCatalogues::maxNameLength) << k;
}

} // namespace
