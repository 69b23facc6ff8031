#pragma once

#include "vsp/Vsp.h"

namespace zindo::test
{

/** Installs a back end for the scope of a test and puts the previous one back. */
class ScopedBackend
{
public:
    explicit ScopedBackend (int id) : previous (vsp::getContext()->getBackendId())
    {
        vsp::selectBackend (vsp::getContext(), id);
    }

    ~ScopedBackend()
    {
        if (previous != vsp::noBackend)
            vsp::selectBackend (vsp::getContext(), previous);
    }

    ScopedBackend (const ScopedBackend&) = delete;
    ScopedBackend& operator= (const ScopedBackend&) = delete;

private:
    vsp::BackendId previous;
};

} // namespace zindo::test
