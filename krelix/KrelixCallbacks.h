#pragma once

// The interface through which the tablet-remote library calls its host. Both sides include
// this one header: the host implements it and hands the object to setKrelixCallbacks, the
// library calls it. The order of the virtual functions is part of the binary interface.

/** What the host hears from the tablet link.

    Called from the library's own threads (connection, TCP and UDP receiving, disconnection and
    the jog timer), several at once: an implementation must accept concurrent calls and should
    return quickly. The library never deletes the object; the host keeps it alive until
    deleteKrelix has returned (after it no library thread exists). */
class KrelixCallbacks
{
public:
    virtual ~KrelixCallbacks() = default;

    /** A three-byte message from the accepted tablet, or one made by the jog emulation.
        `length` is always 3. The bytes are valid only during the call. */
    virtual void messageReceived (const unsigned char* message, int length) = 0;

    /** The tablet has sent its name, identifier and type (getDeviceName, getDeviceId,
        getDeviceType). Return true to accept it; nothing of the tablet's reaches
        messageReceived before this has returned true. */
    virtual bool acceptConnection() = 0;

    /** The tablet sent its stop message; its TCP socket is closed. */
    virtual void connectionClosedByRemote() = 0;

    /** A disconnection has closed the sockets. The host may call waitForIPadConnection from
        here to listen again; it must not call deleteKrelix from here. */
    virtual void disconnected() = 0;
};
