#pragma once

namespace core
{

/** Something that can copy itself without the caller knowing its class: prototypes of a
    PrototypeFactory, values that own a private copy of an object. */
template <class T>
class Clonable
{
public:
    virtual ~Clonable() = default;

    /** An independent copy, owned by the caller. A reference-counted copy starts at count 0, so
        the caller's first Ref takes ownership. */
    virtual T* clone() const = 0;
};

} // namespace core
