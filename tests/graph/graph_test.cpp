#include "TestGraphPlugin.h"
#include "graph/GraphModel.h"
#include "graph/GraphReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace graph;
using zindo::test::TestGraphEngine;
using zindo::test::TestGraphPlugin;

/** Knows the test plug-in under its own name only. */
class NamedPluginFactory final : public GraphPluginFactory
{
public:
    explicit NamedPluginFactory (graph_plugin::GraphPlugin& knownPlugin) : plugin (knownPlugin) {}

    graph_plugin::GraphPlugin* createPlugin (const juce::String& name) override
    {
        return name == plugin.getName() ? &plugin : nullptr;
    }

private:
    graph_plugin::GraphPlugin& plugin;
};

/** Writes every model and object notification into one log, in the order heard. */
class RecordingListener final : public GraphModelListener, public GraphObjectModelListener
{
public:
    void objectAdded (GraphModel*, GraphObjectModel* object) override { log.add ("model added object " + object->getName()); }
    void connectionAdded (GraphModel*, GraphConnectionModel* c) override { log.add ("model added " + juce::String (c->getId())); }
    void connectionRemoved (GraphModel*, GraphConnectionModel* c) override { log.add ("model removed " + juce::String (c->getId())); }

    void connectionAdded (GraphObjectModel* o, GraphConnectionModel* c) override
    {
        log.add (o->getName() + " added " + juce::String (c->getId()));
    }

    void connectionRemoved (GraphObjectModel* o, GraphConnectionModel* c) override
    {
        log.add (o->getName() + " removed " + juce::String (c->getId()));
    }

    juce::StringArray log;
};

/** Upper-cases object names and prefixes port names with their class, to show where the
    reader applies them. */
class MarkingNameProcessor final : public GraphNameProcessor
{
public:
    void processObjectName (juce::String& name) override { name = name.toUpperCase(); }
    void processPortName (const juce::String& className, juce::String& portName) override { portName = className + ":" + portName; }
};

const char* const deckDocument = R"(
<mapping plugin="test" name="Deck A">
  <objects>
    <object id="3" name="play" classname="Button"><port name="mode" value="toggle"/></object>
    <object id="7" name="lamp" classname="Led"><port name="colour" value="red"/></object>
    <object id="5" name="panel" classname="Group"/>
    <object id="9" name="motor" classname="Motor"/>
  </objects>
  <flow-connections>
    <connection id="11" source-object-id="3" source-name="out" destination-object-id="7" destination-name="in"/>
    <connection id="12" source-object-id="9" source-name="out" destination-object-id="7" destination-name="colour"/>
    <connection id="13" source-object-id="3" source-name="out" destination-object-id="4" destination-name="in"/>
  </flow-connections>
  <child-connections>
    <connection id="21" parent-object-id="5" child-object-id="3"/>
    <connection id="22" parent-object-id="5" child-object-id="7"/>
    <connection id="23" parent-object-id="3" child-object-id="7"/>
    <connection id="24" parent-object-id="5" child-object-id="9"/>
  </child-connections>
</mapping>)";

class GraphDocumentTest : public ::testing::Test
{
protected:
    TestGraphPlugin plugin;
    NamedPluginFactory factory { plugin };
    GraphReader reader { factory };
};

TEST_F (GraphDocumentTest, ReadsObjectsPortsAndBothKindsOfConnection)
{
    ASSERT_TRUE (reader.read (deckDocument));
    const auto model = reader.getModel();
    ASSERT_NE (model, nullptr);
    auto& engine = *plugin.lastEngine;

    EXPECT_EQ (model->getName(), "Deck A");
    EXPECT_EQ (model->getEngine(), &engine);

    // The object of the refused class "Motor" is left out, not the read.
    EXPECT_EQ (model->getObjectCount(), 3);
    EXPECT_EQ (model->getObject (9), nullptr);
    ASSERT_NE (model->findObjectByName ("lamp"), nullptr);
    EXPECT_EQ (model->findObjectByName ("lamp")->getId(), 7);
    EXPECT_EQ (model->getObject (3)->getClassName(), "Button");

    EXPECT_EQ ((engine.portValues[{ 3, "mode" }]), "toggle");
    EXPECT_EQ ((engine.portValues[{ 7, "colour" }]), "red");

    // Only the connection between two present objects is made.
    EXPECT_EQ (model->getFlowConnectionCount(), 1);
    const auto flow = model->findFlowConnectionTo (7, "in");
    ASSERT_NE (flow, nullptr);
    EXPECT_EQ (flow->getId(), 11);
    EXPECT_EQ (flow->getSourceId(), 3);
    EXPECT_EQ (flow->getSourceName(), "out");
    EXPECT_EQ (model->findFlowConnectionTo (7, "colour"), nullptr);

    // A button cannot take children; the group takes both, each appended at its turn.
    EXPECT_EQ (model->getChildConnectionCount(), 2);
    EXPECT_EQ (model->findChildConnectionOf (3, 0)->getIndex(), 0);
    EXPECT_EQ (model->findChildConnectionOf (7, 0)->getIndex(), 1);
    EXPECT_EQ (model->findChildConnectionOf (7, 1), nullptr);
    EXPECT_EQ (engine.children[5], (std::vector<std::int64_t> { 3, 7 }));

    // Ids 3, 7 and 5 in that order: the greatest stays.
    EXPECT_EQ (model->getMaxObjectId(), 7);
    EXPECT_EQ (model->getMaxConnectionId(), 22);
}

TEST_F (GraphDocumentTest, DocumentsThatYieldNoModel)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool makesEngines;
    };

    const Case cases[] = {
        { "unknown plug-in", R"(<graph plugin="chips" name="x"><objects/></graph>)", true },
        { "no plug-in attribute", R"(<graph name="x"/>)", true },
        { "plug-in without engine", R"(<graph plugin="test" name="x"/>)", false },
        { "not XML", "plugin=test", true },
    };

    for (const auto& c : cases)
    {
        plugin.makesEngines = c.makesEngines;
        EXPECT_FALSE (reader.read (c.text)) << c.what;
        EXPECT_EQ (reader.getModel(), nullptr) << c.what;
    }
}

TEST_F (GraphDocumentTest, ConnectionsAreReadOnlyAlongsideObjects)
{
    ASSERT_TRUE (reader.read (R"(<graph plugin="test">
        <flow-connections><connection id="1" source-object-id="1" source-name="out"
                                      destination-object-id="2" destination-name="in"/></flow-connections>
        </graph>)"));

    EXPECT_EQ (reader.getModel()->getName(), "");
    EXPECT_EQ (reader.getModel()->getObjectCount(), 0);
    EXPECT_EQ (reader.getModel()->getFlowConnectionCount(), 0);
    EXPECT_TRUE (plugin.lastEngine->log.isEmpty());
}

TEST_F (GraphDocumentTest, NameProcessorRewritesObjectAndPortNames)
{
    reader.setNameProcessor (new MarkingNameProcessor(), true);
    ASSERT_TRUE (reader.read (deckDocument));

    EXPECT_NE (reader.getModel()->findObjectByName ("PLAY"), nullptr);
    EXPECT_EQ ((plugin.lastEngine->portValues[{ 3, "Button:mode" }]), "toggle");
    EXPECT_NE (reader.getModel()->findFlowConnectionTo (7, "Led:in"), nullptr);
    EXPECT_EQ (reader.getModel()->findFlowConnectionTo (7, "Led:in")->getSourceName(), "Button:out");
}

TEST_F (GraphDocumentTest, DroppedModelGivesItsEngineBackAndItsObjectsForgetIt)
{
    ASSERT_TRUE (reader.read (deckDocument));
    auto kept = reader.getModel()->getObject (5);

    reader.read ("not a document");
    EXPECT_EQ (plugin.enginesDestroyed, 1);

    // An object kept elsewhere no longer reaches the returned engine.
    EXPECT_FALSE (kept->acceptsChildren());
    EXPECT_EQ (kept->getChildCount(), 0);
    kept->setPortValue ("mode", "push");
}

//==============================================================================
class GraphModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = new GraphModel (plugin.createEngine());
        engine = plugin.lastEngine;
        model->addListener (&recorder);

        for (auto [id, name, className] : { std::tuple (1, "knob", "Button"), std::tuple (2, "fader", "Button"),
                                            std::tuple (3, "lamp", "Led"), std::tuple (10, "panel", "Group") })
        {
            ASSERT_TRUE (model->addObject (new GraphObjectModel (engine, className, name, id)));
            model->getObject (id)->addListener (&recorder);
        }

        recorder.log.clear();
    }

    void TearDown() override
    {
        for (auto id : { 1, 2, 3, 10 })
            model->getObject (id)->removeListener (&recorder);
    }

    core::Ref<GraphFlowConnectionModel> flow (std::int64_t id, std::int64_t from, std::int64_t to)
    {
        return new GraphFlowConnectionModel (id, from, "out", to, "in");
    }

    core::Ref<GraphHierarchicalConnectionModel> child (std::int64_t id, std::int64_t parent, std::int64_t of, int index)
    {
        return new GraphHierarchicalConnectionModel (id, parent, of, index);
    }

    TestGraphPlugin plugin;
    TestGraphEngine* engine = nullptr;
    core::Ref<GraphModel> model;
    RecordingListener recorder;
};

TEST_F (GraphModelTest, ConnectionTypesAreNumberedInRegistrationOrder)
{
    EXPECT_EQ (flow (1, 1, 3)->getType(), 1);
    EXPECT_EQ (child (1, 10, 1, 0)->getType(), 2);
}

TEST_F (GraphModelTest, RefusedObjectIsNotKeptOrAnnounced)
{
    EXPECT_FALSE (model->addObject (new GraphObjectModel (engine, "Motor", "motor", 99)));
    EXPECT_EQ (model->getObject (99), nullptr);
    EXPECT_EQ (model->getMaxObjectId(), 10);
    EXPECT_TRUE (recorder.log.isEmpty());
}

TEST_F (GraphModelTest, SecondConnectionToAOneConnectionInputReplacesTheFirst)
{
    ASSERT_TRUE (model->addFlowConnection (flow (1, 1, 3)));
    EXPECT_EQ (recorder.log, (juce::StringArray { "knob added 1", "lamp added 1", "model added 1" }));
    recorder.log.clear();

    ASSERT_TRUE (model->addFlowConnection (flow (2, 2, 3)));

    // The removal is heard, model first then the two ends, before any word of the addition.
    EXPECT_EQ (recorder.log, (juce::StringArray { "model removed 1", "knob removed 1", "lamp removed 1",
                                                  "fader added 2", "lamp added 2", "model added 2" }));
    EXPECT_EQ (engine->log[engine->log.size() - 2], "disconnect 1.out -> 3.in");
    EXPECT_EQ (engine->connections.size(), 1u);
    EXPECT_EQ (model->getFlowConnectionCount(), 1);
    EXPECT_EQ (model->findFlowConnectionTo (3, "in")->getId(), 2);
}

TEST_F (GraphModelTest, InputsTakingSeveralConnectionsKeepThemAll)
{
    engine->oneConnectionPerInput = false;

    ASSERT_TRUE (model->addFlowConnection (flow (1, 1, 3)));
    ASSERT_TRUE (model->addFlowConnection (flow (2, 2, 3)));

    EXPECT_EQ (model->getFlowConnectionCount(), 2);
    EXPECT_EQ (model->findFlowConnectionTo (3, "in")->getId(), 1);
    EXPECT_EQ (model->getMaxConnectionId(), 2);
}

TEST_F (GraphModelTest, RemovingAFlowConnectionDisconnectsOnce)
{
    const auto connection = flow (4, 1, 3);
    ASSERT_TRUE (model->addFlowConnection (connection));

    model->removeFlowConnection (connection.get());
    model->removeFlowConnection (connection.get());

    const auto disconnects = std::count_if (engine->log.begin(), engine->log.end(),
                                            [] (const juce::String& entry) { return entry.startsWith ("disconnect"); });
    EXPECT_EQ (disconnects, 1);
    EXPECT_TRUE (engine->connections.empty());
    EXPECT_EQ (model->findFlowConnectionTo (3, "in"), nullptr);
    // The greatest id added so far stays.
    EXPECT_EQ (model->getMaxConnectionId(), 4);
}

TEST_F (GraphModelTest, InsertingAChildAtTheFrontShiftsItsSiblings)
{
    ASSERT_TRUE (model->addChildConnection (child (20, 10, 1, 0)));
    ASSERT_TRUE (model->addChildConnection (child (21, 10, 2, 1)));
    recorder.log.clear();

    ASSERT_TRUE (model->addChildConnection (child (22, 10, 3, 0)));

    EXPECT_EQ (model->findChildConnectionOf (3, 0)->getIndex(), 0);
    EXPECT_EQ (model->findChildConnectionOf (1, 0)->getIndex(), 1);
    EXPECT_EQ (model->findChildConnectionOf (2, 0)->getIndex(), 2);
    EXPECT_EQ (engine->children[10], (std::vector<std::int64_t> { 3, 1, 2 }));
    EXPECT_EQ (recorder.log, (juce::StringArray { "panel added 22", "lamp added 22", "model added 22" }));
}

TEST_F (GraphModelTest, ChildConnectionsTheEngineDoesNotAllow)
{
    ASSERT_TRUE (model->addChildConnection (child (20, 10, 1, 0)));

    // A child has one parent unless the engine allows more.
    EXPECT_FALSE (model->addChildConnection (child (21, 10, 1, 1)));
    engine->severalParents = true;
    EXPECT_TRUE (model->addChildConnection (child (21, 10, 1, 1)));
    EXPECT_EQ (model->findChildConnectionOf (1, 1)->getId(), 21);

    // A full parent takes no more.
    engine->groupLimit = 2;
    EXPECT_FALSE (model->addChildConnection (child (22, 10, 2, 0)));
    EXPECT_EQ (model->findChildConnectionOf (2, 0), nullptr);
    EXPECT_EQ (model->getChildConnectionCount(), 2);
    EXPECT_EQ (model->getMaxConnectionId(), 21);
}

//==============================================================================
/** An engine that overrides only what every engine must. */
class PlainEngine final : public graph_plugin::GraphEngine
{
public:
    PlainEngine() : GraphEngine (nullptr) {}
    bool createObject (const juce::String&, std::int64_t) override { return true; }
    bool setPortValue (std::int64_t, const juce::String&, const juce::String&, bool) override { return true; }
    bool takesOneConnectionPerInput() const override { return true; }
    bool connect (std::int64_t, const juce::String&, std::int64_t, const juce::String&) override { return true; }
    bool disconnect (std::int64_t, const juce::String&, std::int64_t, const juce::String&) override { return true; }
    void describePorts (std::int64_t, graph_plugin::PortDescriptions&) override {}
};

TEST (GraphEngine, WithoutOverridesRefusesEveryChild)
{
    PlainEngine engine;
    int limit = -1;

    EXPECT_FALSE (engine.canBeChild (1));
    EXPECT_FALSE (engine.acceptsChildren (1, &limit));
    EXPECT_EQ (limit, -1);
    EXPECT_FALSE (engine.allowsSeveralParents (1));
    EXPECT_EQ (engine.getChildCount (1), 0);
    EXPECT_FALSE (engine.appendChild (1, 2));

    // A model over it (the model deletes an engine that has no plug-in) keeps no child.
    const core::Ref<GraphModel> model (new GraphModel (new PlainEngine()));
    ASSERT_TRUE (model->addObject (new GraphObjectModel (model->getEngine(), "Any", "a", 1)));
    ASSERT_TRUE (model->addObject (new GraphObjectModel (model->getEngine(), "Any", "b", 2)));
    EXPECT_FALSE (model->addChildConnection (new GraphHierarchicalConnectionModel (5, 1, 2, 0)));
    EXPECT_EQ (model->getChildConnectionCount(), 0);
}

TEST (GraphPlugin, ClassNamesAreListedOnceHoweverOftenAsked)
{
    TestGraphPlugin plugin;
    plugin.getClassNames();

    EXPECT_EQ (plugin.getClassNames(), (juce::StringArray { "Button", "Led", "Group" }));
}

TEST (PortDescriptions, InputsThenOutputsWithEnumerationValues)
{
    TestGraphPlugin plugin;
    const core::Ref<GraphModel> model (new GraphModel (plugin.createEngine()));
    ASSERT_TRUE (model->addObject (new GraphObjectModel (model->getEngine(), "Button", "play", 1)));

    graph_plugin::PortDescriptions ports;
    ports.addValue ("stale", graph_plugin::PortDescriptions::output);
    model->getEngine()->describePorts (1, ports);

    ASSERT_EQ (ports.size(), 2);
    EXPECT_EQ (ports[0].name, "mode");
    EXPECT_EQ (ports[0].direction, 1);
    EXPECT_EQ (ports[0].kind, 2);
    EXPECT_EQ (ports[0].values, (juce::StringArray { "push", "toggle" }));
    EXPECT_EQ (ports[1].name, "out");
    EXPECT_EQ (ports[1].direction, 2);
    EXPECT_EQ (ports[1].kind, 0);
    EXPECT_TRUE (ports[1].values.isEmpty());

    EXPECT_EQ (ports.addLogic ("enabled", graph_plugin::PortDescriptions::input), 2);
    EXPECT_EQ (ports.addEnumerationValue (0, "hold"), 2);
    EXPECT_EQ (ports.addEnumerationValue (3, "nowhere"), -1);
}

} // namespace
