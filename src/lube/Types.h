#pragma once

#include "lube/Id.h"
#include "lube/Type.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace lube
{

/** The registry of value types: gives each type object a name and an id, so that types can be
    found from stored data. Construction registers the 31 built-in types (ids 0 to 30, "void"
    to "LimitedText"); other modules then register their own from id 32 on.

    Filled on the message thread during start-up, only read afterwards. The type objects are
    static and not owned. */
class Types
{
public:
    Types();
    virtual ~Types();

    Types (const Types&) = delete;
    Types& operator= (const Types&) = delete;

    /** The program-wide registry, created on first use; null once the program's teardown
        deleted it (it is never created again). */
    static Types* getInstance();
    /** Deletes the program-wide registry for good. */
    static void deleteInstance();

    /** Appends the type; a later registration under the same name or id replaces the earlier
        lookup entries while the list keeps both. */
    void registerType (const Type& type, const juce::String& name, Id id);

    /** The type registered under the id or name, or null. */
    const Type* getType (Id id) const;
    const Type* getType (const juce::String& name) const;

    /** The name and id of a registered type (empty text and the invalid id when unknown). */
    juce::String getName (const Type& type) const;
    Id getId (const Type& type) const;

    /** Every registration, in order. */
    const std::vector<const Type*>& getTypes() const noexcept;

private:
    struct Record;
    std::unique_ptr<Record> record;
};

} // namespace lube
