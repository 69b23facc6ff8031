#include "control/ControllerFactory.h"
#include "control/ControllerList.h"
#include "support/FakeTimerSource.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>

namespace
{

using namespace control;

juce::String document (const juce::String& kind, const juce::String& id, const juce::String& model = "M",
                       const juce::String& maker = "X")
{
    return "<main><version major=\"1\" minor=\"0\"/><controller kind=\"" + kind + "\"><id ID=\"" + id
         + "\"/><properties Model=\"" + model + "\" Manufacturer=\"" + maker
         + "\"/><icon/><mappings><input-mappings/><output-mappings/></mappings></controller></main>";
}

core::Ref<Controller> builtin (std::uint32_t id, const juce::String& model = "M", const juce::String& maker = "X")
{
    const auto text = document ("keyboard", juce::String (id), model, maker);
    return ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

class ControllerListTest : public ::testing::Test
{
protected:
    ControllerListTest() { factory().initialise (data); }
    ~ControllerListTest() override { data.deleteRecursively(); }

    static ControllerFactory& factory() { return *ControllerFactory::getInstance(); }

    zindo::test::FakeTimerSource clock;
    juce::File data = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("controller-data-" + juce::String (static_cast<int> (getpid())), "");
    ControllerList list;
};

TEST_F (ControllerListTest, InitialiseMakesBothKindFolders)
{
    EXPECT_EQ (factory().getFolder (0), data.getChildFile ("Controllers/Keyboard"));
    EXPECT_EQ (factory().getFolder (1), data.getChildFile ("Controllers/Midi"));
    EXPECT_TRUE (factory().getFolder (0).isDirectory());
    EXPECT_TRUE (factory().getFolder (1).isDirectory());
    EXPECT_EQ (factory().getFileFor (1, "-5"), data.getChildFile ("Controllers/Midi/-5.mappings"));
    EXPECT_EQ (factory().getFolder (2), juce::File());

    // A "Midi" that is a plain file blocks its folder, and then neither kind is registered.
    auto other = data.getChildFile ("other");
    other.getChildFile ("Controllers").createDirectory();
    other.getChildFile ("Controllers/Midi").create();
    factory().initialise (other);
    EXPECT_EQ (factory().getFolder (0), juce::File());
    EXPECT_EQ (factory().getFolder (1), juce::File());

    ControllerList list;
    factory().loadControllers (0, list);
    EXPECT_EQ (list.getNumControllers (true), 0);
}

TEST_F (ControllerListTest, IdsStayUniqueAmongVisibleControllers)
{
    for (std::uint32_t id : { 3u, 4u, 9u })
        list.add (builtin (id).get(), false, false, false);
    EXPECT_EQ (list.makeUniqueId (3), 10u);
    EXPECT_EQ (list.makeUniqueId (5), 5u);
    EXPECT_EQ (list.makeUniqueId (4), 10u);

    auto twin = builtin (4);
    list.add (twin.get(), false, false, false);
    EXPECT_EQ (twin->getId(), 10u);

    auto shadow = builtin (3);
    list.add (shadow.get(), true, false, false);
    EXPECT_EQ (list.getNumControllers (false), 4);
    EXPECT_EQ (list.getNumControllers (true), 5);
    EXPECT_EQ (list.getController (4), shadow.get());
    EXPECT_EQ (list.indexOf (shadow.get()), 4);
    EXPECT_EQ (list.findById (10), twin.get());

    ControllerList top;
    top.add (builtin (std::numeric_limits<std::uint32_t>::max()).get(), false, false, false);
    top.add (builtin (7).get(), false, false, false);
    EXPECT_EQ (top.makeUniqueId (7), 0u);   // max + 1 wraps to 0, which is below 7
}

TEST_F (ControllerListTest, GroupedControllersJoinTheirModelOrMaker)
{
    auto a = builtin (1, "A", "Acme"), b = builtin (2, "B", "Bolt"), c = builtin (3, "B", "Other"), d = builtin (4, "Z", "Acme");
    for (auto* x : { a.get(), b.get(), c.get(), d.get() })
        list.add (x, false, false, true);
    EXPECT_EQ (list.getController (0), d.get());   // same maker as A
    EXPECT_EQ (list.getController (1), a.get());
    EXPECT_EQ (list.getController (2), c.get());   // same model as B
    EXPECT_EQ (list.getController (3), b.get());

    struct Counter final : ControllerListBaseListener
    {
        void controllerListChanged() override { ++count; }
        int count = 0;
    } counter;
    list.addListener (&counter);
    list.remove (c.get());
    list.remove (c.get());
    list.clear();
    list.removeListener (&counter);
    EXPECT_EQ (counter.count, 2);
}

TEST_F (ControllerListTest, LoadingTakesFilesOfItsKindAndRewritesChangedIds)
{
    auto folder = factory().getFolder (0);
    folder.getChildFile ("1.mappings").replaceWithText (document ("keyboard", "7"));
    folder.getChildFile ("2.mappings.xml").replaceWithText (document ("keyboard", "7"));
    folder.getChildFile ("3.mappings").replaceWithText (document ("midi", "8"));
    folder.getChildFile ("4.mappings").replaceWithText ("not xml");
    folder.getChildFile ("5.txt").replaceWithText (document ("keyboard", "9"));

    factory().loadControllers (0, list);
    ASSERT_EQ (list.getNumControllers (true), 2);
    EXPECT_NE (list.findById (7), nullptr);
    auto* moved = list.findById (8);
    ASSERT_NE (moved, nullptr);
    EXPECT_TRUE (moved->getDocument().getFile().loadFileAsString().contains ("ID=\"8\""));
}

TEST_F (ControllerListTest, CreatedControllersGetDistinctFilesAndCanBeDeleted)
{
    ControllerInfo info;
    info.setField (ControllerInfo::model, "Mine");
    juce::XmlElement mappings ("mappings");
    mappings.createNewChildElement ("input-mappings")->createNewChildElement ("m");
    mappings.createNewChildElement ("output-mappings");

    auto first = factory().createCustomController (0, info, &mappings);
    auto second = factory().createCustomController (0, info, &mappings);
    EXPECT_NE (first->getId(), 0u);
    EXPECT_NE (first->getId(), second->getId());
    const auto file = first->getDocument().getFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileName(), juce::String ((std::int32_t) first->getId()) + ".mappings");

    auto reopened = ControllerFactory::openCustomController (file, -1, false);
    EXPECT_EQ (reopened->getDocument().getInfo().getField (0), "Mine");
    ASSERT_NE (reopened->getDocument().getInputMappings(), nullptr);
    EXPECT_NE (reopened->getDocument().getInputMappings()->getChildByName ("m"), nullptr);

    auto fresh = factory().createCustomController (1);
    EXPECT_FALSE (fresh->getDocument().getFile().exists());

    EXPECT_TRUE (factory().deleteControllerFile (*first));
    EXPECT_FALSE (file.exists());
    first->getDocument().setInfo (info);
    clock.advance (2000);
    EXPECT_FALSE (file.exists());

    auto b = builtin (1);
    EXPECT_FALSE (factory().deleteControllerFile (*b));
}

TEST_F (ControllerListTest, NewIdsAvoidIdsTheListHolds)
{
    // Controllers created but not saved yet have no file: only the list knows their ids. This
    // one reports the first three ids it is asked about as taken.
    struct Crowded final : ControllerList
    {
        Controller* findById (std::uint32_t id) const override
        {
            asked.push_back (id);
            return asked.size() <= 3 ? holder.get() : nullptr;
        }
        core::Ref<Controller> holder = builtin (1);
        mutable std::vector<std::uint32_t> asked;
    } crowded;

    auto drawnPastTheTakenOnes = [&crowded] (std::uint32_t id)
    {
        ASSERT_EQ (crowded.asked.size(), 4u);
        EXPECT_EQ (id, crowded.asked.back());
        crowded.asked.clear();
    };

    auto fresh = factory().createCustomController (1, &crowded);
    drawnPastTheTakenOnes (fresh->getId());
    EXPECT_EQ (fresh->getDocument().getFile().getFileName(), juce::String ((std::int32_t) fresh->getId()) + ".mappings");

    ControllerInfo info;
    auto saved = factory().createCustomController (0, info, nullptr, &crowded);
    drawnPastTheTakenOnes (saved->getId());
    EXPECT_TRUE (factory().getFileFor (0, juce::String ((std::int32_t) saved->getId())).existsAsFile());
}

} // namespace
