#include "FakeDisplays.h"
#include "SkinTestKit.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;
using L = LayoutComponent;

const control::ControlAddress volumeA (2, 1, 5);
const control::ControlAddress volumeB (2, 2, 5);

const char* const skinText =
    "<application><head><style>"
    "<box width='100' height='40'/>"
    "<floating isOnDesktop='1' x='10' y='10' width='80' height='30'/>"
    "<hidden visible='false'/>"
    "</style></head><body>"
    "<block id='mixer' class='box' controlAddress='fam(Mixer).VolumeA'>"
    "  <block id='knob' class='box' controlAddressIn=' fam(Mixer).VolumeA '/>"
    "  <block id='odd' class='box' controlAddress='fam(Nowhere).Nothing'/>"
    "  <block id='drag' class='box' onMouseDragControlAddressOut='fam(Mixer).VolumeA; fam(Mixer).VolumeB;'/>"
    "</block>"
    "<block id='panel' class='box'><block id='window' class='floating'/></block>"
    "<block id='target' class='box'><block id='t1' class='box'/><block id='t2' class='box'/></block>"
    "<block id='loose' class='box'/>"
    "<block id='twin' class='box hidden'/><block id='twin' class='box'/>"
    "</body></application>";

class ComponentRegistryTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        translator.registerAlias ("fam(Mixer).VolumeA", volumeA);
        translator.registerAlias ("fam(Mixer).VolumeB", volumeB);
        file.getFile().replaceWithText (skinText);
        ASSERT_EQ (manager.load (file.getFile().getFullPathName(), true, true, true), skinBuilt);
    }

    juce::StringArray childIds (const juce::String& id) const
    {
        juce::StringArray ids;

        if (auto* parent = manager.getComponentById (id))
            for (int i = 0; i < parent->getNumChildren(); ++i)
                if (auto* child = dynamic_cast<L*> (parent->getChild (i)))
                    ids.add (child->getComponentID());

        return ids;
    }

    FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    zindo::test::MapAliasTranslator translator;
    juce::TemporaryFile file { ".xml" };
    LayoutManager manager;
};

TEST_F (ComponentRegistryTest, AliasesWaitForTheTranslatorAndBecomeCanonicalTexts)
{
    const auto key = volumeA.toString();
    ASSERT_TRUE (key.startsWithChar ('@'));
    auto* knob = manager.getComponentById ("knob");
    auto* mixer = manager.getComponentById ("mixer");

    EXPECT_TRUE (manager.getComponentsByControlAddress (key).isEmpty()) << "a build alone leaves aliases pending";
    EXPECT_TRUE (manager.getComponentsByAddress (volumeA).isEmpty());
    EXPECT_EQ (knob->getAddress (L::addressIn), " fam(Mixer).VolumeA ");

    manager.setAliasRegistry (&translator);

    EXPECT_EQ (knob->getAddress (L::addressIn), key);
    EXPECT_EQ (mixer->getAddress (L::addressOnClick), key);
    const auto shown = manager.getComponentsByControlAddress (key);
    EXPECT_EQ (shown.size(), 2);
    EXPECT_TRUE (shown.contains (mixer) && shown.contains (knob));
    EXPECT_EQ (manager.getComponentsByAddress (volumeA), shown) << "the address finds what its text finds, in the same order";

    const auto nil = control::ControlAddress().toString();
    EXPECT_EQ (manager.getComponentById ("odd")->getAddress (L::addressIn), nil) << "an unknown alias shows and sends nothing";
    EXPECT_EQ (manager.getComponentById ("drag")->getAddress (L::addressOnMouseDrag), key + ";" + volumeB.toString());

    // Canonical texts enter the map at once.
    manager.appendChild ("loose", "<block id='direct' controlAddressIn='" + volumeB.toString() + "'/>");
    EXPECT_EQ (manager.getComponentsByControlAddress (volumeB.toString()).size(), 1);
    EXPECT_EQ (manager.getComponentsByAddress (volumeB), manager.getComponentsByControlAddress (volumeB.toString()))
        << "a component added after a lookup by address is found by its address too";
    EXPECT_TRUE (manager.getComponentsByControlAddress ({}).isEmpty());
    EXPECT_EQ (manager.getComponentsByAddress ({}).size(), 1) << "the nil address finds the element of the unknown alias, as its text does";

    auto copy = manager.getComponentsByControlAddress (key);
    copy.clear();
    EXPECT_EQ (manager.getComponentsByControlAddress (key).size(), 2) << "lookups return copies";
}

TEST_F (ComponentRegistryTest, RemovingAComponentDeletesItsSubtreeAndItsWindowAtOnce)
{
    manager.setAliasRegistry (&translator);
    juce::Component::SafePointer<L> mixer (manager.getComponentById ("mixer"));
    juce::Component::SafePointer<L> knob (manager.getComponentById ("knob"));
    juce::Component::SafePointer<L> window (manager.getComponentById ("window"));
    ASSERT_TRUE (window->isOnDesktop());
    const auto windows = juce::Desktop::getInstance().getNumComponents();

    manager.removeChild ("mixer", 0);
    EXPECT_EQ (mixer, nullptr);
    EXPECT_EQ (knob, nullptr);
    EXPECT_EQ (manager.getComponentById ("knob"), nullptr) << "unregistered recursively";
    EXPECT_TRUE (manager.getComponentsByControlAddress (volumeA.toString()).isEmpty());
    EXPECT_TRUE (manager.getComponentsByAddress (volumeA).isEmpty()) << "a removed component leaves the lookup by address too";

    manager.removeChild ("panel", 0);
    EXPECT_EQ (window, nullptr) << "the window laid out in the panel goes with it";
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows - 1);

    manager.setAliasRegistry (nullptr);
    manager.appendChild ("loose", "<block id='late' controlAddressIn='fam(Mixer).VolumeB'/>");
    manager.removeChild ("late", 0);
    manager.setAliasRegistry (&translator);
    EXPECT_TRUE (manager.getComponentsByControlAddress (volumeB.toString()).isEmpty())
        << "a removed component no longer waits for its alias";

    manager.removeChild ("nothing", 0);
    EXPECT_NE (manager.getComponentById ("loose"), nullptr);
}

TEST_F (ComponentRegistryTest, MovedComponentsLandAfterTheirAnchor)
{
    struct Case
    {
        const char* after;
        juce::StringArray expected;
    };

    const Case cases[] = {
        { "t1", { "t1", "loose", "t2" } },
        { "", { "t1", "t2", "loose" } },
        { "mixer", { "loose", "t1", "t2" } }, // not a child of the target: first
        { "unknown", { "loose", "t1", "t2" } },
    };

    for (const auto& c : cases)
    {
        manager.moveComponent ("loose", "target", c.after);
        EXPECT_EQ (childIds ("target"), c.expected) << c.after;
    }

    manager.moveComponent ("target", "t1", "");
    EXPECT_EQ (manager.getComponentById ("t1")->getParentComponent(), manager.getComponentById ("target"))
        << "nothing moves into its own subtree";

    const auto twins = manager.getComponentsById ("twin");
    ASSERT_EQ (twins.size(), 2);
    manager.moveComponent ("loose", "twin", "");
    EXPECT_EQ (manager.getComponentById ("loose")->getParentComponent(), twins[1]) << "the shown one of the id";

    manager.moveComponent ("loose", "nowhere", "");
    EXPECT_EQ (manager.getComponentById ("loose")->getParentComponent(), twins[1]) << "an unknown target moves nothing";
}

TEST_F (ComponentRegistryTest, ShownInLayoutNeedsEveryAncestorShown)
{
    auto* knob = manager.getComponentById ("knob");
    EXPECT_TRUE (LayoutManager::isShownInLayout (*knob));

    manager.getComponentById ("mixer")->getStyle().visible.set (StyleFlag { false, false, false });
    EXPECT_FALSE (LayoutManager::isShownInLayout (*knob));
}

} // namespace
