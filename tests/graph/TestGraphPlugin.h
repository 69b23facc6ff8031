#pragma once

#include "graph/GraphPlugin.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace zindo::test
{

/** The engine of TestGraphPlugin: a small chip graph kept in plain containers, with a log of
    every call the graph model makes. "Button" and "Led" objects can be children; "Group"
    objects take children, up to groupLimit when it is 0 or more. Any other class is refused. */
class TestGraphEngine final : public graph_plugin::GraphEngine
{
public:
    using Connection = std::tuple<std::int64_t, juce::String, std::int64_t, juce::String>;

    explicit TestGraphEngine (graph_plugin::GraphPlugin* plugin) : GraphEngine (plugin) {}

    bool createObject (const juce::String& className, std::int64_t id) override
    {
        if (! knownClasses().contains (className) || classes.count (id) != 0)
            return false;

        classes[id] = className;
        log.add ("create " + className + " " + juce::String (id));
        return true;
    }

    bool setPortValue (std::int64_t objectId, const juce::String& portName, const juce::String& value, bool) override
    {
        portValues[{ objectId, portName }] = value;
        return true;
    }

    bool takesOneConnectionPerInput() const override { return oneConnectionPerInput; }

    bool connect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                  const juce::String& destinationPort) override
    {
        if (classes.count (sourceId) == 0 || classes.count (destinationId) == 0)
            return false;

        connections.insert ({ sourceId, sourcePort, destinationId, destinationPort });
        log.add ("connect " + describe (sourceId, sourcePort, destinationId, destinationPort));
        return true;
    }

    bool disconnect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                     const juce::String& destinationPort) override
    {
        log.add ("disconnect " + describe (sourceId, sourcePort, destinationId, destinationPort));
        return connections.erase ({ sourceId, sourcePort, destinationId, destinationPort }) != 0;
    }

    bool canBeChild (std::int64_t objectId) const override { return classOf (objectId) != "Group"; }

    bool acceptsChildren (std::int64_t objectId, int* maximumCount) const override
    {
        if (classOf (objectId) != "Group")
            return false;

        if (maximumCount != nullptr && groupLimit >= 0)
            *maximumCount = groupLimit;

        return true;
    }

    bool allowsSeveralParents (std::int64_t) const override { return severalParents; }

    int getChildCount (std::int64_t objectId) const override
    {
        const auto it = children.find (objectId);
        return it != children.end() ? static_cast<int> (it->second.size()) : 0;
    }

    bool insertChild (std::int64_t parentId, std::int64_t childId, int& index) override
    {
        auto& list = children[parentId];
        index = std::clamp (index, 0, static_cast<int> (list.size()));
        list.insert (list.begin() + index, childId);
        return true;
    }

    void describePorts (std::int64_t objectId, graph_plugin::PortDescriptions& descriptions) override
    {
        using Ports = graph_plugin::PortDescriptions;
        descriptions.clear();

        if (classOf (objectId) == "Button")
        {
            const auto mode = descriptions.addEnumeration ("mode", Ports::input);
            descriptions.addEnumerationValue (mode, "push");
            descriptions.addEnumerationValue (mode, "toggle");
            descriptions.addTrigger ("out", Ports::output);
        }
        else if (classOf (objectId) == "Led")
        {
            descriptions.addLogic ("in", Ports::input);
            descriptions.addValue ("colour", Ports::input);
        }
    }

    juce::String classOf (std::int64_t id) const
    {
        const auto it = classes.find (id);
        return it != classes.end() ? it->second : juce::String();
    }

    static juce::StringArray knownClasses() { return { "Button", "Led", "Group" }; }

    bool oneConnectionPerInput = true;
    bool severalParents = false;
    int groupLimit = -1;

    std::map<std::int64_t, juce::String> classes;
    std::map<std::pair<std::int64_t, juce::String>, juce::String> portValues;
    std::set<Connection> connections;
    std::map<std::int64_t, std::vector<std::int64_t>> children;
    juce::StringArray log;

private:
    static juce::String describe (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                                  const juce::String& destinationPort)
    {
        return juce::String (sourceId) + "." + sourcePort + " -> " + juce::String (destinationId) + "." + destinationPort;
    }
};

/** Stands in for the chip plug-in of the controller mappings: named "test", offering the
    classes of TestGraphEngine. It remembers the engines it made and counts those given back. */
class TestGraphPlugin final : public graph_plugin::GraphPlugin
{
public:
    juce::String getName() const override { return "test"; }

    graph_plugin::GraphEngine* createEngine() override
    {
        if (! makesEngines)
            return nullptr;

        lastEngine = new TestGraphEngine (this);
        return lastEngine;
    }

    void destroyEngine (graph_plugin::GraphEngine* engine) override
    {
        if (engine == lastEngine)
            lastEngine = nullptr;

        delete engine;
        ++enginesDestroyed;
    }

    bool makesEngines = true;
    TestGraphEngine* lastEngine = nullptr;
    int enginesDestroyed = 0;

protected:
    void fillClassNames (juce::StringArray& names) override { names.addArray (TestGraphEngine::knownClasses()); }
};

} // namespace zindo::test
