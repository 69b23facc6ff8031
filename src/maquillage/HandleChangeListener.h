#pragma once

namespace maquillage
{

/** Told when the native window of a heavy-weight element changes; the handle is null when the
    window is gone. */
class HandleChangeListener
{
public:
    virtual ~HandleChangeListener() = default;
    virtual void handleChanged (void* nativeHandle) = 0;
};

} // namespace maquillage
