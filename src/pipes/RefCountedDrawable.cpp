#include "pipes/RefCountedDrawable.h"

namespace pipes
{

RefCountedDrawable::RefCountedDrawable (std::unique_ptr<juce::Drawable> drawableToOwn)
    : drawable (std::move (drawableToOwn))
{
}

RefCountedDrawable::~RefCountedDrawable() = default;

} // namespace pipes
