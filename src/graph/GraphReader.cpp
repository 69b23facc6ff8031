#include "graph/GraphReader.h"

#include "graph/GraphPlugin.h"

#include "core/OutsideXml.h"

namespace graph
{

GraphReader::GraphReader (GraphPluginFactory& pluginFactory)
    : factory (pluginFactory), ownedNameProcessor (std::make_unique<InvariantNameProcessor>())
{
    nameProcessor = ownedNameProcessor.get();
}

GraphReader::~GraphReader() = default;

void GraphReader::setNameProcessor (GraphNameProcessor* processor, bool takeOwnership)
{
    if (processor == nameProcessor)
        return;

    ownedNameProcessor.reset (takeOwnership ? processor : nullptr);

    if (processor == nullptr)
        ownedNameProcessor = std::make_unique<InvariantNameProcessor>();

    nameProcessor = processor != nullptr ? processor : ownedNameProcessor.get();
}

bool GraphReader::read (const juce::String& documentText)
{
    model = nullptr;

    const auto root = core::readXml (documentText).root;

    if (root == nullptr)
        return false;

    auto* plugin = factory.createPlugin (root->getStringAttribute ("plugin"));

    if (plugin == nullptr)
        return false;

    auto* engine = plugin->createEngine();

    if (engine == nullptr)
        return false;

    model = new GraphModel (engine);
    model->setName (root->getStringAttribute ("name"));

    if (const auto* objects = root->getChildByName ("objects"))
    {
        readObjects (*objects);

        if (const auto* flow = root->getChildByName ("flow-connections"))
            readFlowConnections (*flow);

        if (const auto* children = root->getChildByName ("child-connections"))
            readChildConnections (*children);
    }

    return true;
}

void GraphReader::readObjects (const juce::XmlElement& objectsElement)
{
    for (const auto* element : objectsElement.getChildWithTagNameIterator ("object"))
    {
        auto name = element->getStringAttribute ("name");
        nameProcessor->processObjectName (name);

        const auto className = element->getStringAttribute ("classname");
        const core::Ref<GraphObjectModel> object (
            new GraphObjectModel (model->getEngine(), className, name, core::intAttribute (*element, "id", 0)));

        if (! model->addObject (object))
            continue;

        for (const auto* port : element->getChildWithTagNameIterator ("port"))
        {
            auto portName = port->getStringAttribute ("name");
            nameProcessor->processPortName (className, portName);
            object->setPortValue (portName, port->getStringAttribute ("value"));
        }
    }
}

void GraphReader::readFlowConnections (const juce::XmlElement& connectionsElement)
{
    for (const auto* element : connectionsElement.getChildWithTagNameIterator ("connection"))
    {
        const auto source = model->getObject (core::intAttribute (*element, "source-object-id", 0));
        const auto destination = model->getObject (core::intAttribute (*element, "destination-object-id", 0));

        if (source == nullptr || destination == nullptr)
            continue;

        auto sourceName = element->getStringAttribute ("source-name");
        auto destinationName = element->getStringAttribute ("destination-name");
        nameProcessor->processPortName (source->getClassName(), sourceName);
        nameProcessor->processPortName (destination->getClassName(), destinationName);

        model->addFlowConnection (new GraphFlowConnectionModel (core::intAttribute (*element, "id", 0), source->getId(),
                                                                sourceName, destination->getId(), destinationName));
    }
}

void GraphReader::readChildConnections (const juce::XmlElement& connectionsElement)
{
    for (const auto* element : connectionsElement.getChildWithTagNameIterator ("connection"))
    {
        const auto parent = model->getObject (core::intAttribute (*element, "parent-object-id", 0));
        const auto child = model->getObject (core::intAttribute (*element, "child-object-id", 0));

        if (parent == nullptr || child == nullptr)
            continue;

        const core::Ref<GraphHierarchicalConnectionModel> connection (new GraphHierarchicalConnectionModel (
            core::intAttribute (*element, "id", 0), parent->getId(), child->getId(), parent->getChildCount()));

        if (parent->acceptsChildren() && child->canBeChild())
            model->addChildConnection (connection);
    }
}

} // namespace graph
