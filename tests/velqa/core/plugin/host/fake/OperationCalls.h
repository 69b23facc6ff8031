#pragma once

#include <type_traits>

namespace fakeplugin
{

/** A value for an overriding fake to answer: default-made, or a lasting one for a reference. */
template <typename Result>
Result answer()
{
    if constexpr (std::is_void_v<Result>)
        return;
    else if constexpr (std::is_reference_v<Result>)
    {
        static std::remove_cvref_t<Result> value;
        return value;
    }
    else
        return Result {};
}

/** Calls one virtual operation through a base-class reference with default-made arguments. */
template <typename Base, typename Result, typename... Arguments>
void callWithDefaults (Base& object, Result (Base::*operation) (Arguments...))
{
    (object.*operation) (std::remove_cvref_t<Arguments> {}...);
}

} // namespace fakeplugin
