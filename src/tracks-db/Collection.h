#pragma once

#include "core/RefCounted.h"

namespace tracks_db
{

/** The open collection, shared by everything that shows or changes it; the program holds the
    current one in its collection input port. Only its shared-object part exists so far. */
class Collection : public core::RefCounted
{
public:
    ~Collection() override = default;
};

} // namespace tracks_db
