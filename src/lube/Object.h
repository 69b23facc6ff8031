#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace lube
{

class Object;

// The fifteen capabilities, in their fixed order (value types mirror it). They are declared in
// "lube/Interfaces.h".
class ClonableObject;
class Comparable;
class Composite;
class Configurable;
class Editable;
class Enumerable;
class Logic;
class Numeric;
class Presentable;
class PrettyPrintable;
class Classifiable;
class Searchable;
class Serializable;
class Storable;
class Variable;

// Applies X to each capability in the order above: the query members are declared and defined
// from this one list.
#define ZINDO_LUBE_FOR_EACH_CAPABILITY(X) \
    X (ClonableObject)              \
    X (Comparable)                  \
    X (Composite)                   \
    X (Configurable)                \
    X (Editable)                    \
    X (Enumerable)                  \
    X (Logic)                       \
    X (Numeric)                     \
    X (Presentable)                 \
    X (PrettyPrintable)             \
    X (Classifiable)                \
    X (Searchable)                  \
    X (Serializable)                \
    X (Storable)                    \
    X (Variable)

/** Hears that an object's content changed. Not owned by the object it listens to. */
class ObjectListener
{
public:
    virtual ~ObjectListener() = default;
    virtual void objectChanged (Object* source) = 0;
};

/** Base of every reflective object: tracks, rows, URIs, colours, tasks and the objects held in
    values. Generic code never knows the concrete class; it asks which capabilities the object
    has (answered from its dynamic type) and works through those interfaces.

    The reference count is a virtual base, so an object reached through several capability
    interfaces keeps one count. Capability queries may be called on any thread; listeners and
    notifications belong to the thread that owns the object (the message thread). */
class Object : public virtual core::RefCounted
{
public:
    Object() = default;

    /** A copy is a new object: it starts without listeners. */
    Object (const Object&);

    /** Assigning content keeps this object's own listeners. */
    Object& operator= (const Object&) noexcept { return *this; }

    /** Listeners are not told: a holder stops listening before it drops its reference. */
    ~Object() override;

    // For each capability C: isC tests the dynamic type, asC gives the capability part without
    // taking a reference (null when absent), getC gives it with one reference taken on the
    // object's single count (a null Ref, taking nothing, when absent). Using getC's result needs
    // "lube/Interfaces.h".
#define ZINDO_LUBE_CAPABILITY_QUERIES(C) \
    virtual bool is##C() const;           \
    virtual C* as##C();                   \
    virtual const C* as##C() const;       \
    virtual core::Ref<C> get##C();

    ZINDO_LUBE_FOR_EACH_CAPABILITY (ZINDO_LUBE_CAPABILITY_QUERIES)

#undef ZINDO_LUBE_CAPABILITY_QUERIES

    /** The class's name, a static text made on first call. "Object" here. */
    virtual const juce::String& getClassName() const;

    /** Listener changes follow core::Notifier: during a notification they wait for its end. */
    void addObjectListener (ObjectListener* listener);
    void removeObjectListener (ObjectListener* listener);
    bool hasObjectListener (const ObjectListener* listener) const noexcept;
    std::size_t getNumObjectListeners() const noexcept;

    /** Tells every listener that this object's content changed. */
    void notifyObjectChanged();

private:
    core::Notifier<Object, ObjectListener> changeNotifier;
};

} // namespace lube
