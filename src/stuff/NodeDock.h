#pragma once

namespace stuff
{

class Uri;

/** The dock of browser entries that a node can be shown in. The browser views give the real
    dock; this is what the browsing commands ask of it. */
class NodeDock
{
public:
    virtual ~NodeDock() = default;

    /** Selects the dock entry that holds the address (or a suitable one, given the address)
        and moves its browser there; true when an entry took it. */
    virtual bool cd (const Uri& address) = 0;
};

} // namespace stuff
