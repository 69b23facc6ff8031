// A plug-in's skin patches on a small real skin: styles kept under the patch's name, the
// insertion modes, merges and their undoing, the hooks, and the whole patching of a plug-in
// with the mini-effect selectors given back.

#include "velqa/core/plugin/host/SkinPatches.h"

#include "FakeDisplays.h"
#include "SkinFolder.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "pluginsdk/GuiPatch.h"
#include "pluginsdk/PluginInterface.h"
#include "support/GuiTest.h"
#include "support/QuietPlugin.h"
#include "velqa/core/audio/MiniFxFactory.h"
#include "velqa/core/plugin/host/PluginShellHost.h"
#include "velqa/engine/sampler/MiniFx.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using maquillage::LayoutComponent;
using pluginsdk::GuiPatch;

class SkinPatchesTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        skin.scriptRunner = [this] (const juce::String& code, const juce::String& origin) { scripts.add (origin + ": " + code); };
        skin.registerNativeComponent (&selectorA, "minifxSelectA");
        skin.registerNativeComponent (&selectorB, "minifxSelectB");
        ASSERT_EQ (skin.load (folder.path(), true, true, true), maquillage::skinBuilt);
        // Only what the patches run counts.
        scripts.clear();
    }

    void TearDown() override { skin.unload (true, true, true); }

    juce::StringArray childIds (const juce::String& id) const
    {
        juce::StringArray ids;
        auto* parent = id == "body" ? skin.getBodyComponent() : skin.getComponentById (id);
        for (int i = 0; parent != nullptr && i < parent->getNumChildComponents(); ++i)
            if (auto* child = dynamic_cast<LayoutComponent*> (parent->getChildComponent (i)))
                ids.add (child->getComponentID());
        return ids;
    }

    /** The width a component of the class gets when it is built now; -1 when its style sets none. */
    int widthOfNewComponent (const juce::String& className)
    {
        skin.appendChild ("top", "<block id=\"probe\" class=\"" + className + "\"/>");
        auto* probe = skin.getComponentById ("probe");
        const int width = probe != nullptr && probe->getStyle().width.isSet ? probe->getStyle().width.get().number : -1;
        skin.removeComponent (probe, false);
        return width;
    }

    zindo::test::FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    juce::ComboBox selectorA, selectorB;
    zindo::test::SkinFolder folder { { "application.xml",
                                       "<application><head><style><bar width=\"10px\"/></style></head><body>"
                                       "<block id=\"top\"><block id=\"first\"/></block><block id=\"mixer\" class=\"bar\"/>"
                                       "<block id=\"fx\"><block id=\"minifxSelectA\"/><block id=\"minifxSelectB\"/></block>"
                                       "</body></application>" } };
    maquillage::LayoutManager skin;
    juce::StringArray scripts;
};

GuiPatch stylePatch (const juce::String& name, const juce::String& className, int width)
{
    GuiPatch patch;
    patch.name = name;
    patch.style = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<style><" + className + " width=\"" + juce::String (width)
                + "px\" height=\"12px\"/></style>";
    return patch;
}
} // namespace

TEST_F (SkinPatchesTest, APatchWithAStyleAndNoInsertionPointOnlyAddsTheStyleAndRemovalDropsIt)
{
    const auto rulesBefore = skin.getRules().size();
    const auto before = childIds ("body");
    const auto first = stylePatch ("VideoStyles", "videoBar", 44);
    const auto second = stylePatch ("MoreStyles", "videoDeck", 33);

    velqa::applySkinPatch (skin, first);
    velqa::applySkinPatch (skin, second);
    EXPECT_EQ (skin.getStyleElementNames(), juce::StringArray ({ "VideoStyles", "MoreStyles" }));
    EXPECT_EQ (skin.getRules().size(), rulesBefore + 2);
    EXPECT_EQ (childIds ("body"), before);
    EXPECT_EQ (widthOfNewComponent ("videoBar"), 44);
    EXPECT_EQ (widthOfNewComponent ("videoDeck"), 33);

    // Dropping the first takes only its rules: the later one's still style new components.
    velqa::removeSkinPatch (skin, first, false);
    EXPECT_EQ (skin.getStyleElementNames(), juce::StringArray ("MoreStyles"));
    EXPECT_EQ (widthOfNewComponent ("videoBar"), -1);
    EXPECT_EQ (widthOfNewComponent ("videoDeck"), 33);
    EXPECT_EQ (widthOfNewComponent ("bar"), 10);

    velqa::removeSkinPatch (skin, second, false);
    EXPECT_EQ (skin.getRules().size(), rulesBefore);
    EXPECT_EQ (widthOfNewComponent ("videoDeck"), -1);
    EXPECT_TRUE (scripts.isEmpty());

    // A style that does not parse adds nothing.
    auto broken = stylePatch ("Broken", "videoBar", 1);
    broken.style = "<style><videoBar";
    velqa::applySkinPatch (skin, broken);
    EXPECT_TRUE (skin.getStyleElementNames().isEmpty());
    EXPECT_EQ (skin.getRules().size(), rulesBefore);
}

TEST_F (SkinPatchesTest, TheInsertionModesPlaceTheStructureAndRemovalTakesItOut)
{
    struct Case
    {
        int mode;
        const char* insertionPoint;
        const char* parent;
        juce::StringArray expected;
    };

    // Modes 0 and 1 alike end as the last child.
    const Case cases[] = {
        { GuiPatch::insertAsLastChild, "top", "top", { "first", "video" } },
        { GuiPatch::insertAsFirstChild, "top", "top", { "first", "video" } },
        { GuiPatch::insertBefore, "mixer", "body", { "top", "video", "mixer", "fx" } },
        { GuiPatch::insertAfter, "mixer", "body", { "top", "mixer", "video", "fx" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        GuiPatch patch;
        patch.name = "VideoBar";
        patch.insertionMode = c.mode;
        patch.insertionPoint = c.insertionPoint;
        patch.structure = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<block id=\"video\"><block id=\"videoInner\"/></block>";
        const auto before = childIds (c.parent);

        velqa::applySkinPatch (skin, patch);
        EXPECT_EQ (childIds (c.parent), c.expected);
        EXPECT_NE (skin.getComponentById ("videoInner"), nullptr);

        velqa::removeSkinPatch (skin, patch, false);
        EXPECT_EQ (childIds (c.parent), before);
        EXPECT_EQ (skin.getComponentById ("video"), nullptr);
        EXPECT_EQ (skin.getComponentById ("videoInner"), nullptr);
    }

    // An insertion point the skin does not have inserts nothing, and removal finds nothing.
    GuiPatch lost;
    lost.insertionPoint = "nowhere";
    lost.structure = "<block id=\"video\"/>";
    const auto before = childIds ("body");
    velqa::applySkinPatch (skin, lost);
    EXPECT_EQ (skin.getComponentById ("video"), nullptr);
    velqa::removeSkinPatch (skin, lost, false);
    EXPECT_EQ (childIds ("body"), before);
}

TEST_F (SkinPatchesTest, AMergeAddsItsClassesAndRemovalUndoesOnlyWhatTheMergeAdded)
{
    GuiPatch patch;
    patch.name = "VideoMixerAttributes";
    patch.insertionMode = GuiPatch::insertAsAttribute;
    patch.insertionPoint = "mixer";
    // "bar" was the mixer's before the merge: it stays.
    patch.structure = "<attributes class=\"bar videoMixer\"/>";

    velqa::applySkinPatch (skin, patch);
    EXPECT_TRUE (skin.hasClass ("mixer", "videoMixer"));
    EXPECT_TRUE (skin.hasClass ("mixer", "bar"));
    EXPECT_EQ (childIds ("mixer"), juce::StringArray());

    velqa::removeSkinPatch (skin, patch, false);
    EXPECT_FALSE (skin.hasClass ("mixer", "videoMixer"));
    EXPECT_TRUE (skin.hasClass ("mixer", "bar"));
    ASSERT_NE (skin.getComponentById ("mixer"), nullptr);
    EXPECT_EQ (skin.getComponentById ("mixer")->getStyle().width.get().number, 10);

    // Undoing a merge that was never made changes nothing.
    skin.undoMergeAttributes ("mixer", "<attributes class=\"bar\"/>");
    EXPECT_TRUE (skin.hasClass ("mixer", "bar"));
}

TEST_F (SkinPatchesTest, TheScriptAndHooksRunUnderTheirNamesAndNothingIsTakenOutWhileQuitting)
{
    auto patch = stylePatch ("VideoToolbar", "videoBar", 44);
    patch.insertionPoint = "top";
    patch.structure = "<block id=\"video\"/>";
    patch.scriptName = "guipatch\\toolbar\\script.js";
    patch.script = "var videoReady = 1;";
    patch.loadHook = "initVideoGui();";
    patch.unloadHook = "deinitVideoGui();";

    velqa::applySkinPatch (skin, patch);
    EXPECT_EQ (scripts, juce::StringArray ({ "guipatch\\toolbar\\script.js: var videoReady = 1;", "onload: initVideoGui();" }));

    velqa::removeSkinPatch (skin, patch, true);
    EXPECT_NE (skin.getComponentById ("video"), nullptr);
    EXPECT_EQ (skin.getStyleElementNames(), juce::StringArray ("VideoToolbar"));
    EXPECT_EQ (scripts.size(), 2);

    velqa::removeSkinPatch (skin, patch, false);
    EXPECT_EQ (scripts[2], "unload: deinitVideoGui();");
    EXPECT_EQ (skin.getComponentById ("video"), nullptr);
    EXPECT_TRUE (skin.getStyleElementNames().isEmpty());
}

namespace
{
/** A plug-in object that serves a list of patch records and logs the patching calls. */
class PatchingPlugin : public zindo::test::QuietPlugin
{
public:
    explicit PatchingPlugin (juce::StringArray& logToFill) : log (logToFill) {}


    void applyGuiPatches() override
    {
        log.add ("applyGuiPatches");
        records = source;
    }
    void removeGuiPatches() override
    {
        log.add ("removeGuiPatches");
        records.clear();
    }
    int getGuiPatchCount() override { return static_cast<int> (records.size()); }
    GuiPatch* getGuiPatch (int index) override
    {
        return index >= 0 && index < getGuiPatchCount() ? &records[static_cast<std::size_t> (index)] : nullptr;
    }
    void activate() override { log.add ("activate"); }
    void deactivate() override { log.add ("deactivate"); }

    std::vector<GuiPatch> source, records;
    juce::StringArray& log;
};
} // namespace

TEST_F (SkinPatchesTest, APluginsPatchesGoInAroundItsActivationAndRemovalGivesTheSelectorsBackTheirPlainEntries)
{
    vsp::initialise();
    velqa::MiniFxDescriptorList lists[2];
    velqa::MiniFxFactory factory { lists };
    core::Ref<velqa::MiniFx> unit (new velqa::MiniFx());
    unit->build (factory, true);
    ASSERT_GT (unit->getNumEffects(), 1);

    juce::StringArray log;
    auto* plugin = new PatchingPlugin (log);
    GuiPatch uninit;
    uninit.name = "PatchesUnInit";
    uninit.unloadHook = "deinitVideoGui();";
    GuiPatch bar;
    bar.name = "VideoBar";
    bar.insertionPoint = "mixer";
    bar.insertionMode = GuiPatch::insertBefore;
    bar.structure = "<block id=\"videoBar\"/>";
    GuiPatch init;
    init.name = "PatchesInit";
    init.loadHook = "initVideoGui();";
    plugin->source = { uninit, bar, init };

    velqa::PluginShellHost host (plugin, nullptr, &skin);
    host.setMiniFxUnit (0, unit.get());
    const auto names = host.getMiniFxEffectNames();
    for (auto* selector : { &selectorA, &selectorB })
        for (int i = 0; i < names.size(); ++i)
            if (names[i].selectable)
                selector->addItem (names[i].name, i + 1);

    const auto before = childIds ("body");
    velqa::applySkinPatches (skin, *plugin);
    EXPECT_EQ (log, juce::StringArray ({ "applyGuiPatches", "activate" }));
    EXPECT_EQ (scripts, juce::StringArray ("onload: initVideoGui();"));
    EXPECT_NE (skin.getComponentById ("videoBar"), nullptr);

    // The plug-in wrote its video effects beside the audio ones.
    host.fillMiniFxSelectors (1, "Blur");
    ASSERT_EQ (selectorA.getItemText (0), names[0].name + " + Blur");
    ASSERT_EQ (selectorB.getItemText (0), names[0].name + " + Blur");
    log.clear();
    scripts.clear();

    velqa::removeSkinPatches (skin, *plugin, false, &host);
    EXPECT_EQ (log, juce::StringArray ({ "deactivate", "removeGuiPatches" }));
    EXPECT_EQ (scripts, juce::StringArray ("unload: deinitVideoGui();"));
    EXPECT_EQ (childIds ("body"), before);
    EXPECT_EQ (plugin->getGuiPatchCount(), 0);
    EXPECT_EQ (selectorA.getItemText (0), names[0].name);
    EXPECT_EQ (selectorB.getItemText (0), names[0].name);

    // Quitting: the plug-in still lets its records go, the skin and the selectors stay.
    velqa::applySkinPatches (skin, *plugin);
    host.fillMiniFxSelectors (1, "Blur");
    log.clear();
    scripts.clear();
    velqa::removeSkinPatches (skin, *plugin, true, &host);
    EXPECT_EQ (log, juce::StringArray ({ "deactivate", "removeGuiPatches" }));
    EXPECT_TRUE (scripts.isEmpty());
    EXPECT_NE (skin.getComponentById ("videoBar"), nullptr);
    EXPECT_EQ (selectorA.getItemText (0), names[0].name + " + Blur");

    host.setMiniFxUnit (0, nullptr);
}
