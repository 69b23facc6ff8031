#include "graph/GraphModel.h"

#include "graph/GraphPlugin.h"

#include <algorithm>

namespace graph
{

namespace
{

using ObjectConnectionAdded = core::UnaryNotification<GraphObjectModel, GraphObjectModelListener, GraphConnectionModel*,
                                                      &GraphObjectModelListener::connectionAdded>;
using ObjectConnectionRemoved = core::UnaryNotification<GraphObjectModel, GraphObjectModelListener, GraphConnectionModel*,
                                                        &GraphObjectModelListener::connectionRemoved>;
using ObjectAdded = core::UnaryNotification<GraphModel, GraphModelListener, GraphObjectModel*, &GraphModelListener::objectAdded>;
using ConnectionAdded = core::UnaryNotification<GraphModel, GraphModelListener, GraphConnectionModel*,
                                                &GraphModelListener::connectionAdded>;
using ConnectionRemoved = core::UnaryNotification<GraphModel, GraphModelListener, GraphConnectionModel*,
                                                  &GraphModelListener::connectionRemoved>;

// Type numbers go out in the order the connection classes register; both register here, in
// this order, so the numbers never depend on which file initialises first.
std::int32_t nextConnectionType() noexcept
{
    static std::int32_t counter = 0;
    return ++counter;
}

} // namespace

const std::int32_t GraphFlowConnectionModel::type = nextConnectionType();
const std::int32_t GraphHierarchicalConnectionModel::type = nextConnectionType();

//==============================================================================
GraphObjectModel::GraphObjectModel (graph_plugin::GraphEngine* ownerEngine, const juce::String& objectClassName,
                                    const juce::String& objectName, std::int64_t objectId)
    : engine (ownerEngine), id (objectId), name (objectName), className (objectClassName)
{
}

void GraphObjectModel::setPortValue (const juce::String& portName, const juce::String& value, bool flag)
{
    if (engine != nullptr)
        engine->setPortValue (id, portName, value, flag);
}

bool GraphObjectModel::canBeChild() const
{
    return engine != nullptr && engine->canBeChild (id);
}

bool GraphObjectModel::acceptsChildren (int* maximumCount) const
{
    return engine != nullptr && engine->acceptsChildren (id, maximumCount);
}

int GraphObjectModel::getChildCount() const
{
    return engine != nullptr ? engine->getChildCount (id) : 0;
}

void GraphObjectModel::notifyConnectionAdded (GraphConnectionModel* connection)
{
    listeners.notify (this, ObjectConnectionAdded (connection));
}

void GraphObjectModel::notifyConnectionRemoved (GraphConnectionModel* connection)
{
    listeners.notify (this, ObjectConnectionRemoved (connection));
}

//==============================================================================
GraphFlowConnectionModel::GraphFlowConnectionModel (std::int64_t connectionId, std::int64_t source,
                                                    const juce::String& sourcePort, std::int64_t destination,
                                                    const juce::String& destinationPort)
    : GraphConnectionModel (connectionId),
      sourceId (source),
      sourceName (sourcePort),
      destinationId (destination),
      destinationName (destinationPort)
{
}

GraphHierarchicalConnectionModel::GraphHierarchicalConnectionModel (std::int64_t connectionId, std::int64_t parent,
                                                                    std::int64_t child, int position)
    : GraphConnectionModel (connectionId), parentId (parent), childId (child), index (position)
{
}

//==============================================================================
GraphModel::GraphModel (graph_plugin::GraphEngine* graphEngine) : engine (graphEngine)
{
    jassert (engine != nullptr);
}

GraphModel::~GraphModel()
{
    // Objects may outlive the model in other hands; they must not reach a returned engine.
    for (const auto& object : objects)
        object->engine = nullptr;

    if (engine != nullptr)
    {
        if (auto* plugin = engine->getPlugin())
            plugin->destroyEngine (engine);
        else
            delete engine;
    }
}

core::Ref<GraphObjectModel> GraphModel::getObject (std::int64_t id) const
{
    const auto it = objectsById.find (id);
    return it != objectsById.end() ? core::Ref<GraphObjectModel> (it->second) : core::Ref<GraphObjectModel>();
}

core::Ref<GraphObjectModel> GraphModel::findObjectByName (const juce::String& objectName) const
{
    for (const auto& object : objects)
        if (object->getName() == objectName)
            return object;

    return {};
}

bool GraphModel::addObject (const core::Ref<GraphObjectModel>& object)
{
    if (object == nullptr || ! engine->createObject (object->getClassName(), object->getId()))
        return false;

    objects.push_back (object);
    objectsById[object->getId()] = object.get();
    maxObjectId = std::max (maxObjectId, object->getId());

    listeners.notify (this, ObjectAdded (object.get()));
    return true;
}

bool GraphModel::addFlowConnection (const core::Ref<GraphFlowConnectionModel>& connection)
{
    if (connection == nullptr)
        return false;

    const auto& c = *connection;

    if (engine->takesOneConnectionPerInput())
        if (auto existing = findFlowConnectionTo (c.getDestinationId(), c.getDestinationName()))
            removeFlowConnection (existing.get());

    if (! engine->connect (c.getSourceId(), c.getSourceName(), c.getDestinationId(), c.getDestinationName()))
        return false;

    flowConnections.push_back (connection);
    raiseMaxConnectionId (c.getId());

    notifyObjectListeners (c.getSourceId(), connection.get(), true);
    notifyObjectListeners (c.getDestinationId(), connection.get(), true);
    listeners.notify (this, ConnectionAdded (connection.get()));
    return true;
}

void GraphModel::removeFlowConnection (GraphFlowConnectionModel* connection)
{
    const auto held = std::find_if (flowConnections.begin(), flowConnections.end(),
                                    [connection] (const auto& c) { return c.get() == connection; });

    if (connection == nullptr || held == flowConnections.end())
        return;

    // The store may hold the last reference; the listeners still need the connection.
    const core::Ref<GraphFlowConnectionModel> keepAlive (connection);

    engine->disconnect (connection->getSourceId(), connection->getSourceName(), connection->getDestinationId(),
                        connection->getDestinationName());
    flowConnections.erase (held);

    listeners.notify (this, ConnectionRemoved (connection));
    notifyObjectListeners (connection->getSourceId(), connection, false);
    notifyObjectListeners (connection->getDestinationId(), connection, false);
}

bool GraphModel::addChildConnection (const core::Ref<GraphHierarchicalConnectionModel>& connection)
{
    if (connection == nullptr)
        return false;

    auto& c = *connection;

    if (! engine->allowsSeveralParents (c.getChildId()) && findChildConnectionOf (c.getChildId(), 0) != nullptr)
        return false;

    int maximumCount = -1;
    engine->acceptsChildren (c.getParentId(), &maximumCount);

    if (maximumCount >= 0 && engine->getChildCount (c.getParentId()) >= maximumCount)
        return false;

    auto index = c.getIndex();

    if (! engine->insertChild (c.getParentId(), c.getChildId(), index))
        return false;

    c.index = index;

    for (const auto& sibling : childConnections)
        if (sibling->getParentId() == c.getParentId() && sibling->index >= index)
            ++sibling->index;

    childConnections.push_back (connection);
    raiseMaxConnectionId (c.getId());

    notifyObjectListeners (c.getParentId(), connection.get(), true);
    notifyObjectListeners (c.getChildId(), connection.get(), true);
    listeners.notify (this, ConnectionAdded (connection.get()));
    return true;
}

core::Ref<GraphFlowConnectionModel> GraphModel::findFlowConnectionTo (std::int64_t destinationId,
                                                                     const juce::String& destinationName) const
{
    for (const auto& connection : flowConnections)
        if (connection->getDestinationId() == destinationId && connection->getDestinationName() == destinationName)
            return connection;

    return {};
}

core::Ref<GraphHierarchicalConnectionModel> GraphModel::findChildConnectionOf (std::int64_t childId, int n) const
{
    for (const auto& connection : childConnections)
        if (connection->getChildId() == childId && n-- == 0)
            return connection;

    return {};
}

void GraphModel::notifyObjectListeners (std::int64_t objectId, GraphConnectionModel* connection, bool added)
{
    if (auto object = getObject (objectId))
    {
        if (added)
            object->notifyConnectionAdded (connection);
        else
            object->notifyConnectionRemoved (connection);
    }
}

void GraphModel::raiseMaxConnectionId (std::int64_t id) noexcept
{
    maxConnectionId = std::max (maxConnectionId, id);
}

} // namespace graph
