#include "lube/Values.h"

#include <algorithm>

namespace lube
{

Values::Values (const Values& other)
    : core::RefCounted(), Object (other), ObjectInterface(), ClonableObject(), Serializable()
{
    items.reserve (other.items.size());

    for (const auto& item : other.items)
        items.push_back (std::make_unique<Value> (*item));
}

Values& Values::operator= (const Values& other)
{
    if (this != &other)
    {
        std::vector<std::unique_ptr<Value>> copies;
        copies.reserve (other.items.size());

        for (const auto& item : other.items)
            copies.push_back (std::make_unique<Value> (*item));

        items = std::move (copies);
    }

    return *this;
}

Values::~Values() = default;

const Value& Values::get (int index) const noexcept
{
    static const Value empty;

    if (index < 0 || index >= size())
        return empty;

    return *items[static_cast<std::size_t> (index)];
}

bool Values::add (const Value& value)
{
    items.push_back (std::make_unique<Value> (value));
    return true;
}

bool Values::insertFirst (const Value& value)
{
    items.insert (items.begin(), std::make_unique<Value> (value));
    return true;
}

bool Values::clear()
{
    items.clear();
    return true;
}

void Values::resize (int n)
{
    const auto wanted = static_cast<std::size_t> (std::max (n, 0));

    if (wanted <= items.size())
    {
        items.resize (wanted);
        return;
    }

    items.reserve (wanted);

    while (items.size() < wanted)
        items.push_back (std::make_unique<Value>());
}

bool Values::contains (const Value& value) const
{
    return std::any_of (items.begin(), items.end(), [&] (const auto& item) { return *item == value; });
}

void Values::sort()
{
    std::sort (items.begin(), items.end(), [] (const auto& a, const auto& b) { return *a < *b; });
}

void Values::removeDuplicates()
{
    const auto last = std::unique (items.begin(), items.end(), [] (const auto& a, const auto& b) { return *a == *b; });
    items.erase (last, items.end());
}

juce::String Values::serialize() const
{
    if (items.empty())
        return "{}";

    juce::String text ("{ ");

    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            text << ", ";

        text << items[i]->toDisplayString();
    }

    return text + " }";
}

bool Values::deserialize (TokenStream&)
{
    return false;
}

} // namespace lube
