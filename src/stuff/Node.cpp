#include "stuff/Node.h"

#include <map>

namespace stuff
{

namespace
{
std::map<juce::String, core::Ref<Node>>& registeredNodes()
{
    static std::map<juce::String, core::Ref<Node>> nodes;
    return nodes;
}
} // namespace

Node::Node (const Uri& address) : uri (address)
{
}

Node::~Node() = default;

core::Ref<NodeRows> Node::getRows()
{
    if (rows == nullptr)
        rows = createRows();

    return rows;
}

NodeRows* Node::createRows()
{
    return new NodeRows();
}

//==============================================================================
core::Ref<Node> findNode (const Uri& address)
{
    const auto& nodes = registeredNodes();
    const auto it = nodes.find (address.toString());
    return it != nodes.end() ? it->second : core::Ref<Node>();
}

void registerNode (const core::Ref<Node>& node)
{
    if (node != nullptr)
        registeredNodes()[node->getUri().toString()] = node;
}

void unregisterNode (const Uri& address)
{
    registeredNodes().erase (address.toString());
}

} // namespace stuff
