#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

namespace graph_plugin
{
class GraphEngine;
}

namespace graph
{

class GraphConnectionModel;
class GraphObjectModel;
class GraphModel;

/** Hears of the connections of one object. Not owned. */
class GraphObjectModelListener
{
public:
    virtual ~GraphObjectModelListener() = default;
    virtual void connectionAdded (GraphObjectModel*, GraphConnectionModel*) {}
    virtual void connectionRemoved (GraphObjectModel*, GraphConnectionModel*) {}
};

/** One object of a graph: an instance of a plug-in class, known to the engine by its id. What
    the object allows is asked of the engine; once its graph is gone the object answers
    nothing and setting its ports does nothing. Message thread only. */
class GraphObjectModel : public core::RefCounted
{
public:
    GraphObjectModel (graph_plugin::GraphEngine* engine, const juce::String& className, const juce::String& name,
                      std::int64_t id);

    std::int64_t getId() const noexcept { return id; }
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getClassName() const noexcept { return className; }

    /** Hands the value to the engine for this object's port. */
    void setPortValue (const juce::String& portName, const juce::String& value, bool flag = false);

    bool canBeChild() const;
    /** See graph_plugin::GraphEngine::acceptsChildren. */
    bool acceptsChildren (int* maximumCount = nullptr) const;
    int getChildCount() const;

    void addListener (GraphObjectModelListener* listener) { listeners.addListener (listener); }
    void removeListener (GraphObjectModelListener* listener) { listeners.removeListener (listener); }

private:
    friend class GraphModel;

    void notifyConnectionAdded (GraphConnectionModel* connection);
    void notifyConnectionRemoved (GraphConnectionModel* connection);

    core::Notifier<GraphObjectModel, GraphObjectModelListener> listeners;
    graph_plugin::GraphEngine* engine;
    std::int64_t id;
    juce::String name;
    juce::String className;

    JUCE_DECLARE_NON_COPYABLE (GraphObjectModel)
};

/** A connection between two objects of a graph. Its type number tells the kinds apart: flow
    connections are type 1, parent-child connections type 2. */
class GraphConnectionModel : public core::RefCounted
{
public:
    explicit GraphConnectionModel (std::int64_t connectionId) noexcept : id (connectionId) {}

    virtual std::int32_t getType() const = 0;

    std::int64_t getId() const noexcept { return id; }

private:
    std::int64_t id;
};

/** From an output port of one object to an input port of another. */
class GraphFlowConnectionModel : public GraphConnectionModel
{
public:
    /** 1. */
    static const std::int32_t type;

    GraphFlowConnectionModel (std::int64_t id, std::int64_t sourceId, const juce::String& sourceName,
                              std::int64_t destinationId, const juce::String& destinationName);

    std::int32_t getType() const override { return type; }

    std::int64_t getSourceId() const noexcept { return sourceId; }
    /** The output port. */
    const juce::String& getSourceName() const noexcept { return sourceName; }
    std::int64_t getDestinationId() const noexcept { return destinationId; }
    /** The input port. */
    const juce::String& getDestinationName() const noexcept { return destinationName; }

private:
    std::int64_t sourceId;
    juce::String sourceName;
    std::int64_t destinationId;
    juce::String destinationName;
};

/** Nests a child under a parent at a position among the parent's children. */
class GraphHierarchicalConnectionModel : public GraphConnectionModel
{
public:
    /** 2. */
    static const std::int32_t type;

    GraphHierarchicalConnectionModel (std::int64_t id, std::int64_t parentId, std::int64_t childId, int index);

    std::int32_t getType() const override { return type; }

    std::int64_t getParentId() const noexcept { return parentId; }
    std::int64_t getChildId() const noexcept { return childId; }
    int getIndex() const noexcept { return index; }

private:
    friend class GraphModel;

    std::int64_t parentId;
    std::int64_t childId;
    int index;
};

/** Hears of the changes of a graph. Not owned. */
class GraphModelListener
{
public:
    virtual ~GraphModelListener() = default;
    virtual void objectAdded (GraphModel*, GraphObjectModel*) {}
    virtual void connectionAdded (GraphModel*, GraphConnectionModel*) {}
    virtual void connectionRemoved (GraphModel*, GraphConnectionModel*) {}
};

/** A network of objects in memory, as a graph document describes it: objects by id and name,
    flow connections between their ports and parent-child connections that nest them. Every
    change goes to the engine first, which may refuse it; what the engine accepts is kept and
    announced to the listeners.

    The model owns its engine and gives it back to the plug-in that made it when it dies.
    Message thread only. */
class GraphModel : public core::RefCounted
{
public:
    /** Takes the engine, which must not be null. The name is "Untitled". */
    explicit GraphModel (graph_plugin::GraphEngine* engine);

    /** Gives the engine back to its plug-in first, then lets go of the connections and
        objects. */
    ~GraphModel() override;

    graph_plugin::GraphEngine* getEngine() const noexcept { return engine; }

    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }

    core::Ref<GraphObjectModel> getObject (std::int64_t id) const;
    /** The first object, in order of addition, with that name. */
    core::Ref<GraphObjectModel> findObjectByName (const juce::String& objectName) const;
    int getObjectCount() const noexcept { return static_cast<int> (objects.size()); }

    /** Has the engine build the object, then keeps it. False, keeping nothing, when the engine
        refuses its class. */
    bool addObject (const core::Ref<GraphObjectModel>& object);

    /** Connects through the engine and keeps the connection. With an engine whose inputs take
        one connection, an existing connection to the same input is removed first (and its
        removal announced before this addition). False when the engine refuses. */
    bool addFlowConnection (const core::Ref<GraphFlowConnectionModel>& connection);

    /** Disconnects through the engine and forgets the connection; a connection this model does
        not hold is ignored. */
    void removeFlowConnection (GraphFlowConnectionModel* connection);

    /** Inserts the child at the connection's index through the engine; the parent's children
        at that index and behind move up by one. False when the child already has a parent and
        may not have two, when the parent is full, or when the engine refuses. */
    bool addChildConnection (const core::Ref<GraphHierarchicalConnectionModel>& connection);

    /** The first flow connection, in order of addition, into that input port. */
    core::Ref<GraphFlowConnectionModel> findFlowConnectionTo (std::int64_t destinationId,
                                                              const juce::String& destinationName) const;

    /** The n-th parent-child connection (from 0), in order of addition, of that child. */
    core::Ref<GraphHierarchicalConnectionModel> findChildConnectionOf (std::int64_t childId, int n) const;

    int getFlowConnectionCount() const noexcept { return static_cast<int> (flowConnections.size()); }
    int getChildConnectionCount() const noexcept { return static_cast<int> (childConnections.size()); }

    /** The greatest ids added so far; 0 at first. */
    std::int64_t getMaxObjectId() const noexcept { return maxObjectId; }
    std::int64_t getMaxConnectionId() const noexcept { return maxConnectionId; }

    void addListener (GraphModelListener* listener) { listeners.addListener (listener); }
    void removeListener (GraphModelListener* listener) { listeners.removeListener (listener); }

private:
    void notifyObjectListeners (std::int64_t objectId, GraphConnectionModel* connection, bool added);
    void raiseMaxConnectionId (std::int64_t id) noexcept;

    juce::String name { "Untitled" };
    graph_plugin::GraphEngine* engine;
    core::Notifier<GraphModel, GraphModelListener> listeners;
    // Every mapping holds a graph of its own, so the model keeps its parts in plain vectors (in
    // order of addition) and only the objects by id in a map.
    std::vector<core::Ref<GraphObjectModel>> objects;
    std::map<std::int64_t, GraphObjectModel*> objectsById;
    std::vector<core::Ref<GraphFlowConnectionModel>> flowConnections;
    std::vector<core::Ref<GraphHierarchicalConnectionModel>> childConnections;
    std::int64_t maxObjectId = 0;
    std::int64_t maxConnectionId = 0;

    JUCE_DECLARE_NON_COPYABLE (GraphModel)
};

} // namespace graph
