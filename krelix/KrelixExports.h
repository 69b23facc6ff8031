#pragma once

// The exports of the tablet-remote library `Krelix`, as the host binds them by name with
// dlsym, and as the library defines them. Plain C functions with the C calling convention.

#include "KrelixCallbacks.h"

#if defined(KRELIX_BUILDING_LIBRARY)
 #define KRELIX_EXPORT __attribute__ ((visibility ("default")))
#else
 #define KRELIX_EXPORT
#endif

namespace krelix
{
/** The library's file name; the program loads it by absolute path from its own folder. */
inline constexpr const char* libraryFileName = "Krelix.so";
} // namespace krelix

extern "C"
{
/** Creates the library's state (endpoints, jog timers) and opens the Bonjour client library.
    Nothing listens yet. A second call while initialised does nothing. */
KRELIX_EXPORT void initKrelix();
/** Removes the Bonjour registrations, stops and joins every library thread and frees the
    state. Returns within a few seconds; never call it from a callback. Result: 0. */
KRELIX_EXPORT int deleteKrelix();
/** Stores the host's callback object (null to clear). Result: 0. */
KRELIX_EXPORT int setKrelixCallbacks (KrelixCallbacks* callbacks);
/** Starts listening for one tablet and announces the services. -1 when an attempt already
    runs (nothing else happens), else 0. */
KRELIX_EXPORT int waitForIPadConnection();
/** Forgets the device name and identifier and starts a disconnection unless one runs.
    Result: 0. */
KRELIX_EXPORT int disconnectKrelix();

/** The sends return the number of bytes written, or -1 without a usable connection. */
KRELIX_EXPORT int sendMidiMessage (const unsigned char* message);
KRELIX_EXPORT int sendAudio (int, int);
KRELIX_EXPORT int sendMidiSysexTitle (const char* text, int deck);
KRELIX_EXPORT int sendMidiSysexFx (const char* text, int effectIndex, int deck);
KRELIX_EXPORT int sendMidiSysexBpm (float tempo, int deck);
KRELIX_EXPORT int sendMidiSysexPitch (float pitch, int deck);
KRELIX_EXPORT int sendMidiSysexTotalTime (float seconds, int deck);
KRELIX_EXPORT int sendMidiSysexElapsedTime (float seconds, int deck);
KRELIX_EXPORT int sendMidiSysexLocatorTime (float seconds, int locatorIndex, int deck);
KRELIX_EXPORT int sendMidiSysexLocatorLength (float seconds, int locatorIndex, int deck);
KRELIX_EXPORT int sendMidiSysexPeaks (const unsigned char* peaks, int count, int deck);

/** The connected tablet's name and identifier as it sent them (at most 84 and 40 bytes, zero
    terminated, not decoded), or null while unknown. The pointers stay valid while the library
    is loaded; the text may change with the next tablet. */
KRELIX_EXPORT const char* getDeviceName();
KRELIX_EXPORT const char* getDeviceId();
/** The last tablet's type, -1 until one identified itself. */
KRELIX_EXPORT int getDeviceType();
/** The connected tablet's IPv4 address as dotted text, or null while none is connected. Not
    among the required exports: a host resolves it when present. The pointer stays valid while
    the library is loaded. */
KRELIX_EXPORT const char* getDeviceAddress();
}

namespace krelix
{
/** The export types, for the host's function pointers. */
using InitKrelixFunction = void (*)();
using DeleteKrelixFunction = int (*)();
using SetKrelixCallbacksFunction = int (*) (KrelixCallbacks*);
using WaitForIPadConnectionFunction = int (*)();
using DisconnectKrelixFunction = int (*)();
using SendMidiMessageFunction = int (*) (const unsigned char*);
using SendAudioFunction = int (*) (int, int);
using SendMidiSysexTitleFunction = int (*) (const char*, int);
using SendMidiSysexFxFunction = int (*) (const char*, int, int);
using SendMidiSysexValueFunction = int (*) (float, int);
using SendMidiSysexLocatorFunction = int (*) (float, int, int);
using SendMidiSysexPeaksFunction = int (*) (const unsigned char*, int, int);
using GetDeviceTextFunction = const char* (*) ();
using GetDeviceTypeFunction = int (*)();
using GetDeviceAddressFunction = const char* (*) ();

/** The 18 exports the host requires, in the order it looks them up (sendAudio is not among
    them). */
inline constexpr const char* requiredExports[] = {
    "initKrelix",
    "deleteKrelix",
    "waitForIPadConnection",
    "disconnectKrelix",
    "sendMidiSysexFx",
    "sendMidiSysexTitle",
    "sendMidiSysexBpm",
    "sendMidiSysexTotalTime",
    "sendMidiSysexPitch",
    "sendMidiSysexElapsedTime",
    "sendMidiSysexLocatorTime",
    "sendMidiSysexLocatorLength",
    "sendMidiSysexPeaks",
    "sendMidiMessage",
    "setKrelixCallbacks",
    "getDeviceName",
    "getDeviceId",
    "getDeviceType",
};
} // namespace krelix
