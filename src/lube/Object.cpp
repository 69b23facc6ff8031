#include "lube/Object.h"

#include "lube/Interfaces.h"

namespace lube
{

Object::Object (const Object&) : core::RefCounted()
{
}

Object::~Object() = default;

#define ZINDO_LUBE_CAPABILITY_QUERIES(C)                                               \
    bool Object::is##C() const { return dynamic_cast<const C*> (this) != nullptr; }    \
    C* Object::as##C() { return dynamic_cast<C*> (this); }                             \
    const C* Object::as##C() const { return dynamic_cast<const C*> (this); }           \
    core::Ref<C> Object::get##C() { return core::Ref<C> (as##C()); }

ZINDO_LUBE_FOR_EACH_CAPABILITY (ZINDO_LUBE_CAPABILITY_QUERIES)

#undef ZINDO_LUBE_CAPABILITY_QUERIES

const juce::String& Object::getClassName() const
{
    static const juce::String name ("Object");
    return name;
}

void Object::addObjectListener (ObjectListener* listener)
{
    changeNotifier.addListener (listener);
}

void Object::removeObjectListener (ObjectListener* listener)
{
    changeNotifier.removeListener (listener);
}

bool Object::hasObjectListener (const ObjectListener* listener) const noexcept
{
    return changeNotifier.hasListener (listener);
}

std::size_t Object::getNumObjectListeners() const noexcept
{
    return changeNotifier.getNumListeners();
}

void Object::notifyObjectChanged()
{
    changeNotifier.notify (this, core::NullaryNotification<Object, ObjectListener, &ObjectListener::objectChanged>());
}

} // namespace lube
