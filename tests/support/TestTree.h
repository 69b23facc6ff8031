#pragma once

// A small repository tree for the tests of everything that browses: a scheme whose
// repositories build their nodes from a list of paths, nodes that count their populations,
// and rows that hold plain values. Header-only: only tests that link the browsing framework
// include it.

#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Repository.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Row.h"

#include "lube/Value.h"

#include <functional>
#include <map>

namespace zindo::test
{

/** A row with an id and values kept by property id; doSetValue answers whether the value
    changed. */
class TestRow : public stuff::Row
{
public:
    explicit TestRow (lube::Id rowId, stuff::Rows* owner = nullptr) : stuff::Row (owner), id (rowId) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = displayText.isNotEmpty() ? displayText : "row " + juce::String (id.getValue()); }
    bool isPropertyEditable (lube::Id) const override { return editable; }

    const lube::Value& getValue (lube::Id property) const override
    {
        const auto it = values.find (property.getValue());
        return it != values.end() ? it->second : getRowsValue (property);
    }

    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        auto& held = values[property.getValue()];

        if (! held.isUndefined() && held == value)
            return false;

        held = value;
        return true;
    }

    /** Shown instead of "row <id>" when set. */
    juce::String displayText;
    bool editable = true;

private:
    lube::Id id;
    std::map<std::uint64_t, lube::Value> values;
};

/** Rows that accept insertions (a row whose id is held already is found, not copied) and
    removals, and whose columns come from a function that may add nothing. */
class TestRows : public stuff::NodeRows
{
public:
    explicit TestRows (stuff::Node* node = nullptr) : stuff::NodeRows (node) {}

    void getNames (juce::String& plural, juce::String& singular) const override
    {
        plural = pluralName;
        singular = singularName;
    }

    void fillColumns (lube::Columns& columns) override
    {
        ++fillCount;

        if (columnFiller)
            columnFiller (columns);
    }

    bool canInsert() const override { return insertable; }
    bool canRemove() const override { return removable; }
    lube::Id getOrderColumn() const override { return orderColumn; }
    void beginInsert() override { ++insertBrackets; }
    void endInsert() override { --insertBrackets; }

    stuff::RowInsertionResult insertRow (const stuff::RowRequest& request) override
    {
        if (onInsert)
            onInsert (request);

        const auto id = request.row->getId();

        if (findRow (id) != nullptr)
            return { true, false, id };

        addRow (new TestRow (id, this));
        return { true, true, id };
    }

    bool removeRow (const stuff::RowRequest& request) override
    {
        if (onRemove)
            onRemove (request);

        auto* held = findRow (request.row->getId());

        if (held == nullptr)
            return false;

        dropRow (held);
        return true;
    }

    std::function<void (lube::Columns&)> columnFiller;
    juce::String pluralName = "Rows", singularName = "Row";
    /** Called before each insertion or removal is handled. */
    std::function<void (const stuff::RowRequest&)> onInsert, onRemove;
    int fillCount = 0;
    bool insertable = true;
    bool removable = true;
    lube::Id orderColumn;
    /** Insertion brackets open. */
    int insertBrackets = 0;
};

/** A node with a name and an id that counts how often it populated; its children are added by
    whoever builds the tree (populateWith), and a root answers where paths end. */
class TestNode : public stuff::Node
{
public:
    TestNode (stuff::Repository* repository, const juce::String& nodeName, lube::Id nodeId, bool isRoot = false)
        : stuff::Node (repository), name (nodeName), id (nodeId), root (isRoot)
    {
    }

    juce::String getName() const override { return name; }
    lube::Id getId() const override { return id; }

    bool appendToPath (stuff::Path& path) const override
    {
        if (! root)
            return stuff::Node::appendToPath (path);

        path.setAnchor (stuff::Path::absolute);
        return false;
    }

    bool numbersChildren() const override { return numbered; }
    bool isInitiallyOpen() const override { return initiallyOpen; }
    juce::StringArray getMarks() const override { return marks; }

    std::function<void (TestNode&)> populateWith;
    int populateCount = 0;
    bool acceptsNames = true;
    /** The tree numbers the children ("02 - Name"). */
    bool numbered = false;
    bool initiallyOpen = false;
    /** The tags a tree draws after the name. */
    juce::StringArray marks;

protected:
    void populate() override
    {
        ++populateCount;

        if (populateWith)
            populateWith (*this);
    }

    bool setName (const juce::String& newName) override
    {
        if (! acceptsNames)
            return false;

        name = newName;
        return true;
    }

    stuff::NodeRows* createRows() override { return new TestRows (this); }

private:
    juce::String name;
    lube::Id id;
    bool root;
};

/** What the repositories of one test scheme build and how they behave. */
struct TestTreeShape
{
    /** Absolute paths of the nodes below the root, parents before children ("Music",
        "Music/AllMusic"). */
    juce::StringArray nodes;
    juce::String homePath = "/";
    /** Authorities whose opening fails. */
    juce::StringArray failingAuthorities;

    int created = 0;
    int opened = 0;
    int closed = 0;
};

inline std::map<juce::String, TestTreeShape>& testTreeShapes()
{
    static std::map<juce::String, TestTreeShape> shapes;
    return shapes;
}

/** Builds the tree of its scheme's shape when it opens. */
class TestRepository : public stuff::Repository
{
public:
    explicit TestRepository (const juce::String& schemeName) : scheme (schemeName) {}

    using stuff::Repository::open;

    TestRepository* clone() const override { return new TestRepository (scheme); }

    stuff::Path getHomePath() const override { return stuff::Path (shape().homePath); }

    TestTreeShape& shape() const { return testTreeShapes()[scheme]; }

protected:
    bool open (const juce::String& authority) override
    {
        if (shape().failingAuthorities.contains (authority))
            return false;

        ++shape().opened;
        core::Ref<TestNode> rootNode (new TestNode (this, "root", lube::Id (1), true));
        rootNode->populateWith = [paths = shape().nodes, this] (TestNode& self) { populateFrom (self, paths, this, {}); };
        setRootNode (rootNode);
        return true;
    }

    void doClose() override
    {
        ++shape().closed;
        setRootNode (nullptr);
    }

public:
    static void populateFrom (TestNode& self, const juce::StringArray& paths, stuff::Repository* repository, const juce::String& prefix)
    {
        std::uint64_t nextId = 100;

        for (const auto& path : paths)
        {
            if (! path.startsWith (prefix) || path.substring (prefix.length()).containsChar ('/'))
                continue;

            core::Ref<TestNode> child (new TestNode (repository, path.substring (prefix.length()), lube::Id (nextId++)));
            const auto childPrefix = path + "/";
            child->populateWith = [paths, repository, childPrefix] (TestNode& grand)
            { populateFrom (grand, paths, repository, childPrefix); };
            self.addChild (child, false);
        }
    }

private:
    juce::String scheme;
};

/** The scheme of TestRepository under a name chosen by the test. */
class TestRepositoryScheme : public stuff::RepositoryScheme
{
public:
    juce::String getName() const override { return name; }

    stuff::Repository* createRepository() const override
    {
        ++testTreeShapes()[name].created;
        return new TestRepository (name);
    }

    juce::String name;
};

/** Registers a test scheme with the shape (replacing a former shape of that name). */
inline void registerTestScheme (const juce::String& name, const TestTreeShape& shape)
{
    testTreeShapes()[name] = shape;

    if (auto* schemes = stuff::RepositorySchemeRegistry::getInstance())
    {
        auto scheme = schemes->registerScheme<TestRepositoryScheme> (name);

        if (auto* testScheme = dynamic_cast<TestRepositoryScheme*> (scheme.get()))
            testScheme->name = name;
    }
}

} // namespace zindo::test
