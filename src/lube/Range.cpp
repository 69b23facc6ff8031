#include "lube/Range.h"

#include "lube/types/ValueTexts.h"

namespace lube
{

template <class T>
juce::String Range<T>::LeftLimit::serialize() const
{
    return (this->exclusive ? "]" : "[") + toValueText (this->value);
}

template <class T>
juce::String Range<T>::RightLimit::serialize() const
{
    return toValueText (this->value) + (this->exclusive ? "[" : "]");
}

template <class T>
juce::String Range<T>::serialize() const
{
    return left.serialize() + ", " + right.serialize();
}

template class Range<double>;
template class Range<std::int64_t>;

} // namespace lube
