#include "lube/Columns.h"
#include "lube/DynamicPropertyContainer.h"
#include "lube/IdRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace lube;

TEST (PropertyIdRegistry, ReRegistrationReplacesOneDirectionAndKeepsTheOther)
{
    struct Step
    {
        const char* name;
        std::uint64_t id;
    };

    struct Case
    {
        std::vector<Step> steps;
        std::vector<Step> expectedIdsOfNames;
        std::vector<Step> expectedNamesOfIds;
    };

    const Case cases[] = {
        // An id registered again under another name: the id names the newer, both names keep it.
        { { { "A", 5 }, { "B", 5 } }, { { "A", 5 }, { "B", 5 } }, { { "B", 5 } } },
        // A name registered again with another id: the name gives the newer, the old id keeps it.
        { { { "A", 5 }, { "A", 6 } }, { { "A", 6 } }, { { "A", 5 }, { "A", 6 } } },
        // Case matters: "status" and "Status" are two names.
        { { { "status", 1 }, { "Status", 2 } }, { { "status", 1 }, { "Status", 2 } }, { { "status", 1 }, { "Status", 2 } } },
    };

    for (const auto& c : cases)
    {
        IdRegistry registry;

        for (const auto& step : c.steps)
            registry.add (step.name, Id (step.id));

        for (const auto& expected : c.expectedIdsOfNames)
            EXPECT_EQ (registry.getId (expected.name), Id (expected.id)) << expected.name;

        for (const auto& expected : c.expectedNamesOfIds)
            EXPECT_EQ (registry.getName (Id (expected.id)), expected.name) << expected.id;
    }
}

TEST (PropertyIdRegistry, UnknownNamesAndIdsAnswerTheInvalidOnesWithoutBeingAdded)
{
    IdRegistry registry;
    registry.add ("warpMode", Id (0x3000));

    EXPECT_EQ (registry.getId ("padIndex"), Id());
    EXPECT_EQ (registry.getName (Id()), juce::String());
    EXPECT_EQ (registry.getName (Id (0x3001)), juce::String());

    // Looking up did not insert anything: registering the looked-up id later still works.
    registry.add ("padIndex", Id (0x3001));
    EXPECT_EQ (registry.getId ("padIndex"), Id (0x3001));
    EXPECT_EQ (registry.getName (Id (0x3000)), "warpMode");

    // Id 0 is a name like any other once someone registers it.
    registry.add ("nothing", Id());
    EXPECT_EQ (registry.getName (Id()), "nothing");
}

//==============================================================================
struct RecordingPropertyListener : DynamicPropertyListener
{
    void propertyChanged (DynamicPropertyContainer* c, const juce::String& name) override
    {
        events.push_back ("changed " + name.toStdString());
        sources.push_back (c);
    }

    void propertyRemoved (DynamicPropertyContainer* c, const juce::String& name) override
    {
        events.push_back ("removed " + name.toStdString());
        sources.push_back (c);
    }

    std::vector<std::string> events;
    std::vector<DynamicPropertyContainer*> sources;
};

TEST (DynamicProperties, EverySetIsAnnouncedAndOnlyPresentPropertiesAreRemoved)
{
    DynamicPropertyContainer container;
    RecordingPropertyListener listener;
    container.addPropertyListener (&listener);

    container.setProperty ("comment", Value ("intro"));
    container.setProperty ("comment", Value ("intro"));
    EXPECT_EQ (container.getNumProperties(), 1);
    EXPECT_EQ (listener.events, (std::vector<std::string> { "changed comment", "changed comment" }));

    EXPECT_FALSE (container.removeProperty ("rating"));
    EXPECT_EQ (listener.events.size(), 2u);

    EXPECT_TRUE (container.removeProperty ("comment"));
    EXPECT_FALSE (container.hasProperty ("comment"));
    EXPECT_EQ (listener.events.back(), "removed comment");
    EXPECT_EQ (listener.sources.back(), &container);

    container.removePropertyListener (&listener);
}

TEST (DynamicProperties, GettingCopiesTheStoredValueAndLeavesTheOutputAloneWhenAbsent)
{
    DynamicPropertyContainer container;
    container.setProperty ("bpm", Value (128.0));

    Value out ("untouched");
    EXPECT_FALSE (container.getProperty ("key", out));
    EXPECT_EQ (out.getString(), "untouched");

    ASSERT_TRUE (container.getProperty ("bpm", out));
    EXPECT_DOUBLE_EQ (out.getDouble(), 128.0);

    // A copy: changing it leaves the stored value alone.
    out.setDouble (90.0);
    Value again;
    ASSERT_TRUE (container.getProperty ("bpm", again));
    EXPECT_DOUBLE_EQ (again.getDouble(), 128.0);

    // Setting assigns into the stored value: a change of type is kept too.
    container.setProperty ("bpm", Value ("fast"));
    ASSERT_TRUE (container.getProperty ("bpm", again));
    EXPECT_EQ (again.getString(), "fast");
}

TEST (DynamicProperties, AListenerMayRemoveThePropertyItIsToldAbout)
{
    struct Remover : DynamicPropertyListener
    {
        void propertyChanged (DynamicPropertyContainer* c, const juce::String& name) override { c->removeProperty (name); }
        void propertyRemoved (DynamicPropertyContainer*, const juce::String& name) override { removed.add (name); }
        juce::StringArray removed;
    };

    DynamicPropertyContainer container;
    Remover remover;
    container.addPropertyListener (&remover);
    container.setProperty ("temporary", Value (1));

    EXPECT_FALSE (container.hasProperty ("temporary"));
    EXPECT_EQ (remover.removed, juce::StringArray ("temporary"));
    container.removePropertyListener (&remover);
}

//==============================================================================
TEST (Columns, KeepTheOrderOfAdditionAndAnswerInvalidOutsideIt)
{
    Columns columns;
    columns.addColumn (Id (7), Value ("title"));
    columns.addColumn (Id (3), Value (0.0));
    columns.addColumn (Id (5), Value (0));

    std::vector<Id> ids { Id (99) };
    columns.getIds (ids);
    EXPECT_EQ (ids, (std::vector<Id> { Id (7), Id (3), Id (5) }));
    EXPECT_EQ (columns.getColumnCount(), 3);

    for (const int position : { -1, 3, 100 })
    {
        EXPECT_EQ (columns.getIdAt (position), Id()) << position;
        EXPECT_EQ (columns.getColumnAt (position), nullptr) << position;
    }

    EXPECT_EQ (columns.getIdAt (1), Id (3));
    ASSERT_NE (columns.getColumnAt (2), nullptr);
    EXPECT_EQ (columns.getColumnAt (2)->getId(), Id (5));

    EXPECT_TRUE (columns.hasColumn (Id (3)));
    EXPECT_FALSE (columns.hasColumn (Id (4)));
    EXPECT_EQ (columns.getColumn (Id (4)), nullptr);
    EXPECT_EQ (columns.getColumnValue (Id (4)), nullptr);

    const auto* prototype = columns.getColumnValue (Id (7));
    ASSERT_NE (prototype, nullptr);
    EXPECT_TRUE (prototype->isString());
    EXPECT_EQ (prototype->getString(), "title");
}

TEST (Columns, AColumnHeldElsewhereOutlivesTheSet)
{
    core::Ref<Column> kept;
    {
        Columns columns;
        columns.addColumn (Id (2), Value ("name"));
        kept = columns.getColumn (Id (2));
        ASSERT_NE (kept, nullptr);
        EXPECT_EQ (kept->getReferenceCount(), 2);
    }

    EXPECT_EQ (kept->getReferenceCount(), 1);
    EXPECT_EQ (kept->getValue().getString(), "name");
}

} // namespace
