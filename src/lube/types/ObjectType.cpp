#include "lube/types/ObjectType.h"

namespace lube
{

namespace
{
// The capability part of the held object, without taking a reference; null when there is no
// object or it lacks the capability. The object's own accessor answers (an object may hand out
// a part of its own, or decline a capability its class carries), never a cast of ours.
template <class C>
C* capabilityOf (const ValueData& data);

#define ZINDO_LUBE_CAPABILITY_OF(C)                                   \
    template <>                                                       \
    C* capabilityOf<C> (const ValueData& data)                        \
    {                                                                 \
        auto* object = ObjectType::objectOf (data);                   \
        return object != nullptr ? object->as##C() : nullptr;         \
    }

ZINDO_LUBE_FOR_EACH_CAPABILITY (ZINDO_LUBE_CAPABILITY_OF)

#undef ZINDO_LUBE_CAPABILITY_OF
} // namespace

void ObjectType::addObjectListener (const ValueData& data, ObjectListener* listener) const
{
    if (auto* object = objectOf (data))
        object->addObjectListener (listener);
}

void ObjectType::removeObjectListener (const ValueData& data, ObjectListener* listener) const
{
    if (auto* object = objectOf (data))
        object->removeObjectListener (listener);
}

bool ObjectType::isComposite (const ValueData& data) const { return capabilityOf<Composite> (data) != nullptr; }
Composite* ObjectType::getComposite (const ValueData& data) const { return capabilityOf<Composite> (data); }

bool ObjectType::isClonable (const ValueData& data) const { return capabilityOf<ClonableObject> (data) != nullptr; }

ClonableObject* ObjectType::clone (const ValueData& data) const
{
    auto* clonable = capabilityOf<ClonableObject> (data);
    return clonable != nullptr ? clonable->clone() : nullptr;
}

bool ObjectType::isComparable (const ValueData& data) const { return capabilityOf<Comparable> (data) != nullptr; }

bool ObjectType::canCompare (const ValueData& a, const ValueData& b) const
{
    auto* first = capabilityOf<Comparable> (a);
    auto* second = capabilityOf<Comparable> (b);
    return first != nullptr && second != nullptr && first->canCompareWith (*second);
}

int ObjectType::compare (const ValueData& a, const ValueData& b) const
{
    auto* first = capabilityOf<Comparable> (a);
    auto* second = capabilityOf<Comparable> (b);
    return first != nullptr && second != nullptr ? first->compareTo (*second) : 0;
}

bool ObjectType::isConfigurable (const ValueData& data) const { return capabilityOf<Configurable> (data) != nullptr; }
Configurable* ObjectType::getConfigurable (const ValueData& data) const { return capabilityOf<Configurable> (data); }

bool ObjectType::isEditable (const ValueData& data) const { return capabilityOf<Editable> (data) != nullptr; }

ValueEditor* ObjectType::createEditor (const ValueData& data) const
{
    auto* editable = capabilityOf<Editable> (data);
    return editable != nullptr ? editable->createEditor() : nullptr;
}

bool ObjectType::isEditorFor (const ValueData& data, ValueEditor* editor) const
{
    auto* editable = capabilityOf<Editable> (data);
    return editable != nullptr && editable->isEditorFor (editor);
}

bool ObjectType::isEnumerable (const ValueData& data) const { return capabilityOf<Enumerable> (data) != nullptr; }

Index ObjectType::getItemCount (const ValueData& data) const
{
    auto* enumerable = capabilityOf<Enumerable> (data);
    return enumerable != nullptr ? enumerable->getItemCount() : EmptyType::getItemCount (data);
}

Index ObjectType::getItemIndex (const ValueData& data) const
{
    auto* enumerable = capabilityOf<Enumerable> (data);
    return enumerable != nullptr ? enumerable->getItemIndex() : EmptyType::getItemIndex (data);
}

void ObjectType::setItemIndex (ValueData& data, Index index) const
{
    if (auto* enumerable = capabilityOf<Enumerable> (data))
        enumerable->setItemIndex (index);
}

bool ObjectType::isLogic (const ValueData& data) const { return capabilityOf<Logic> (data) != nullptr; }

bool ObjectType::getLogic (const ValueData& data) const
{
    auto* logic = capabilityOf<Logic> (data);
    return logic != nullptr && logic->getLogic();
}

void ObjectType::setLogic (ValueData& data, bool state) const
{
    if (auto* logic = capabilityOf<Logic> (data))
        logic->setLogic (state);
}

bool ObjectType::isNumeric (const ValueData& data) const { return capabilityOf<Numeric> (data) != nullptr; }

void ObjectType::getNumericInfo (const ValueData& data, NumericInfo& info) const
{
    if (auto* numeric = capabilityOf<Numeric> (data))
        numeric->getNumericInfo (info);
}

double ObjectType::toDouble (const ValueData& data) const
{
    auto* numeric = capabilityOf<Numeric> (data);
    return numeric != nullptr ? numeric->toDouble() : 0.0;
}

bool ObjectType::fromDouble (ValueData& data, double number) const
{
    auto* numeric = capabilityOf<Numeric> (data);
    return numeric != nullptr && numeric->fromDouble (number);
}

NumberFormatter* ObjectType::createFormatter (const ValueData& data) const
{
    auto* numeric = capabilityOf<Numeric> (data);
    return numeric != nullptr ? numeric->createFormatter() : nullptr;
}

bool ObjectType::isPresentable (const ValueData& data) const { return capabilityOf<Presentable> (data) != nullptr; }

void ObjectType::getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const
{
    if (auto* presentable = capabilityOf<Presentable> (data))
        presentable->getPreferredWidths (widths, style);
}

void ObjectType::paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                        const Style& style) const
{
    if (auto* presentable = capabilityOf<Presentable> (data))
        presentable->paint (g, area, style);
}

juce::Component* ObjectType::createViewer (const ValueData& data) const
{
    auto* presentable = capabilityOf<Presentable> (data);
    return presentable != nullptr ? presentable->createViewer() : nullptr;
}

bool ObjectType::isPrettyPrintable (const ValueData& data) const { return capabilityOf<PrettyPrintable> (data) != nullptr; }

juce::String ObjectType::toString (const ValueData& data) const
{
    auto* printable = capabilityOf<PrettyPrintable> (data);
    return printable != nullptr ? printable->toString() : juce::String();
}

bool ObjectType::isClassifiable (const ValueData& data) const { return capabilityOf<Classifiable> (data) != nullptr; }

Classifier* ObjectType::getClassifier (const ValueData& data) const
{
    auto* classifiable = capabilityOf<Classifiable> (data);
    return classifiable != nullptr ? classifiable->getClassifier() : nullptr;
}

bool ObjectType::isSearchable (const ValueData& data) const { return capabilityOf<Searchable> (data) != nullptr; }

bool ObjectType::matches (const ValueData& data, const TextSearch& search) const
{
    auto* searchable = capabilityOf<Searchable> (data);
    return searchable != nullptr && searchable->matches (search);
}

bool ObjectType::isSerializable (const ValueData& data) const { return capabilityOf<Serializable> (data) != nullptr; }

juce::String ObjectType::serialize (const ValueData& data) const
{
    auto* serializable = capabilityOf<Serializable> (data);
    return serializable != nullptr ? serializable->serialize() : juce::String();
}

bool ObjectType::deserialize (ValueData& data, TokenStream& tokens) const
{
    auto* serializable = capabilityOf<Serializable> (data);
    return serializable != nullptr && serializable->deserialize (tokens);
}

bool ObjectType::isStorable (const ValueData& data) const { return capabilityOf<Storable> (data) != nullptr; }

bool ObjectType::storeTo (const ValueData& data, juce::OutputStream& stream) const
{
    auto* storable = capabilityOf<Storable> (data);
    return storable != nullptr && storable->storeTo (stream);
}

bool ObjectType::restoreFrom (ValueData& data, juce::InputStream& stream) const
{
    auto* storable = capabilityOf<Storable> (data);
    return storable != nullptr && storable->restoreFrom (stream);
}

bool ObjectType::isVariable (const ValueData& data) const { return capabilityOf<Variable> (data) != nullptr; }

juce::String ObjectType::getVariableName (const ValueData& data) const
{
    auto* variable = capabilityOf<Variable> (data);
    return variable != nullptr ? variable->getVariableName() : juce::String();
}

bool ObjectType::getVariableValue (const ValueData& data, Value& value) const
{
    auto* variable = capabilityOf<Variable> (data);
    return variable != nullptr && variable->getVariableValue (value);
}

bool ObjectType::setVariableValue (ValueData& data, const Value& value) const
{
    auto* variable = capabilityOf<Variable> (data);
    return variable != nullptr && variable->setVariableValue (value);
}

} // namespace lube
