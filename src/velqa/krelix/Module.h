#pragma once

#include <juce_core/juce_core.h>

namespace krelix
{

/** The tablet remote: binds the tablet-remote library and serves the tablet's requests. So far
    it loads nothing; the library binding comes with the tablet remote host.

    Program-wide: created on first use under a lock of its own, not again after deleteInstance
    (which deletes it under the same lock). Message thread only. Not copyable. */
class Module
{
public:
    static Module* getInstance();
    static void deleteInstance();

    ~Module();

private:
    Module();

    JUCE_DECLARE_NON_COPYABLE (Module)
};

} // namespace krelix
