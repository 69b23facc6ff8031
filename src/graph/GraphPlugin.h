#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace graph_plugin
{

class GraphPlugin;

/** What an engine tells an editor about one object's ports: the inputs first, then the
    outputs, each with its kind and, for an enumeration, its value names in order. */
class PortDescriptions
{
public:
    enum Direction : std::int32_t
    {
        input = 1,
        output = 2
    };

    enum Kind : std::int32_t
    {
        trigger = 0,
        logic = 1,
        enumeration = 2,
        value = 3
    };

    struct Entry
    {
        juce::String name;
        std::int32_t direction = input;
        std::int32_t kind = value;
        /** The enumeration's value names; empty for other kinds. */
        juce::StringArray values;
    };

    /** Each appends an entry of its kind with no values and answers its index. */
    int addTrigger (const juce::String& name, std::int32_t direction);
    int addLogic (const juce::String& name, std::int32_t direction);
    int addEnumeration (const juce::String& name, std::int32_t direction);
    int addValue (const juce::String& name, std::int32_t direction);

    /** Appends a value name to an entry; answers its index among the entry's values, or -1
        (nothing added) for an entry index out of range. */
    int addEnumerationValue (int entryIndex, const juce::String& text);

    int size() const noexcept { return static_cast<int> (entries.size()); }
    /** The entry at an index below size. */
    const Entry& operator[] (int index) const { return entries[static_cast<std::size_t> (index)]; }

    void clear() noexcept { entries.clear(); }

private:
    int add (const juce::String& name, std::int32_t direction, std::int32_t kind);

    std::vector<Entry> entries;
};

/** Builds and runs the real objects of one graph, identified by the ids the graph model gives
    them. The graph model drives it for every change and asks it what the objects allow. An
    engine belongs to the plug-in that created it and goes back to it (destroyEngine), never
    deleted by anyone else.

    Message thread only. */
class GraphEngine
{
public:
    explicit GraphEngine (GraphPlugin* creator) noexcept : plugin (creator) {}
    virtual ~GraphEngine() = default;

    /** The plug-in that created this engine and takes it back. */
    GraphPlugin* getPlugin() const noexcept { return plugin; }

    /** Builds an object of the class under the id; false when the class is refused. */
    virtual bool createObject (const juce::String& className, std::int64_t id) = 0;

    /** Gives an object's port a value in its text form; false when the object, the port or the
        text is refused. What the flag means is the engine's. */
    virtual bool setPortValue (std::int64_t objectId, const juce::String& portName, const juce::String& value,
                               bool flag) = 0;

    /** Whether an input port takes one flow connection only, so that a new one replaces it. */
    virtual bool takesOneConnectionPerInput() const = 0;

    virtual bool connect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                          const juce::String& destinationPort) = 0;
    /** False when the engine held no such connection. */
    virtual bool disconnect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                             const juce::String& destinationPort) = 0;

    /** None by default. */
    virtual bool canBeChild (std::int64_t objectId) const;

    /** None by default. When the object has a limit on its children and maximumCount is given,
        the limit is written there (0 or more); otherwise it is left as it was. */
    virtual bool acceptsChildren (std::int64_t objectId, int* maximumCount = nullptr) const;

    /** False by default: a child has one parent. */
    virtual bool allowsSeveralParents (std::int64_t childId) const;

    /** 0 by default. */
    virtual int getChildCount (std::int64_t objectId) const;

    /** Inserts the child after the parent's last child. */
    bool appendChild (std::int64_t parentId, std::int64_t childId);

    /** Inserts the child at the index, which the engine may change to the position it took.
        Refused by default. */
    virtual bool insertChild (std::int64_t parentId, std::int64_t childId, int& index);

    /** Fills the list (emptied first) with the object's ports. */
    virtual void describePorts (std::int64_t objectId, PortDescriptions& descriptions) = 0;

private:
    GraphPlugin* plugin;

    JUCE_DECLARE_NON_COPYABLE (GraphEngine)
};

/** The least every graph plug-in offers: its name and new engines. */
class GraphPluginBase
{
public:
    virtual ~GraphPluginBase() = default;

    virtual juce::String getName() const = 0;

    /** A new engine, or null when none can be made; it goes back through destroyEngine. */
    virtual GraphEngine* createEngine() = 0;
};

/** A graph plug-in: supplies the object classes of its graphs and creates the engines that
    build and run them. The chip graph of the controller mappings is one. Message thread only. */
class GraphPlugin : public GraphPluginBase
{
public:
    GraphPlugin() = default;

    /** The class names, asked afresh of fillClassNames at each call. */
    const juce::StringArray& getClassNames();

    /** Disposes of an engine this plug-in created. */
    virtual void destroyEngine (GraphEngine* engine) = 0;

protected:
    /** Adds the names of the classes this plug-in offers. */
    virtual void fillClassNames (juce::StringArray& names) = 0;

private:
    juce::StringArray classNames;

    JUCE_DECLARE_NON_COPYABLE (GraphPlugin)
};

} // namespace graph_plugin
