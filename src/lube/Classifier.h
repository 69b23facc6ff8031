#pragma once

namespace lube
{

class Value;
class Values;

/** Collects the distinct classes of a set of values (the distinct texts of a column, say), so
    that a browser can offer them as a list. Classifiable value types hand one out
    (getClassifier); the caller owns it. One thread at a time. */
class Classifier
{
public:
    virtual ~Classifier() = default;

    virtual void addValue (const Value& value) = 0;
    /** One value per class, in the classifier's order; valid until the classifier changes. */
    virtual const Values& getClasses() = 0;
    /** Replaces every class by the classes of the list. */
    virtual void setClasses (const Values& classes) = 0;
    virtual bool containsValue (const Value& value) const = 0;
};

} // namespace lube
