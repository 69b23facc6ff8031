// The library's exported functions: thin calls into the one remote object.

#include "DeckFrames.h"
#include "KrelixExports.h"
#include "KrelixRemote.h"

#include <chrono>
#include <thread>
#include <vector>

using krelix::KrelixRemote;

namespace
{
// A host sends from the moment it accepted the tablet; the tablet must see the confirmation
// first. Bounded: a handshake that never ends does not hold a sender for long.
void waitForHandshake (KrelixRemote& remote)
{
    for (int i = 0; i < 2000 && remote.isConfirming(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

int sendFrame (const std::vector<std::uint8_t>& frame)
{
    auto* remote = KrelixRemote::get();

    if (remote == nullptr || frame.empty())
        return -1;

    waitForHandshake (*remote);
    return remote->getTcp().send (frame.data(), frame.size());
}
} // namespace

extern "C"
{
void initKrelix() { KrelixRemote::create(); }

int deleteKrelix()
{
    KrelixRemote::destroy();
    return 0;
}

int setKrelixCallbacks (KrelixCallbacks* callbacks)
{
    if (auto* remote = KrelixRemote::get())
        remote->setCallbacks (callbacks);

    return 0;
}

int waitForIPadConnection()
{
    auto* remote = KrelixRemote::get();
    return remote != nullptr ? remote->waitForConnection() : -1;
}

int disconnectKrelix()
{
    if (auto* remote = KrelixRemote::get())
        remote->disconnect();
    else
        krelix::DeviceState::get().forget();

    return 0;
}

int sendMidiMessage (const unsigned char* message)
{
    auto* remote = KrelixRemote::get();

    if (remote == nullptr || message == nullptr)
        return -1;

    waitForHandshake (*remote);
    return remote->getTcp().send (message, 3);
}

int sendAudio (int, int) { return 0; }

int sendMidiSysexTitle (const char* text, int deck) { return sendFrame (krelix::frames::title (text, deck)); }

int sendMidiSysexFx (const char* text, int effectIndex, int deck)
{
    return sendFrame (krelix::frames::effect (text, effectIndex, deck));
}

int sendMidiSysexBpm (float tempo, int deck) { return sendFrame (krelix::frames::bpm (tempo, deck)); }

int sendMidiSysexPitch (float pitch, int deck) { return sendFrame (krelix::frames::pitch (pitch, deck)); }

int sendMidiSysexTotalTime (float seconds, int deck) { return sendFrame (krelix::frames::totalTime (seconds, deck)); }

int sendMidiSysexElapsedTime (float seconds, int deck) { return sendFrame (krelix::frames::elapsedTime (seconds, deck)); }

int sendMidiSysexLocatorTime (float seconds, int locatorIndex, int deck)
{
    return sendFrame (krelix::frames::locatorTime (seconds, locatorIndex, deck));
}

int sendMidiSysexLocatorLength (float seconds, int locatorIndex, int deck)
{
    return sendFrame (krelix::frames::locatorLength (seconds, locatorIndex, deck));
}

int sendMidiSysexPeaks (const unsigned char* peaks, int count, int deck)
{
    return sendFrame (krelix::frames::peaks (peaks, count, deck));
}

const char* getDeviceName()
{
    auto& device = krelix::DeviceState::get();
    const std::lock_guard lock (device.mutex);
    return device.nameKnown ? device.name : nullptr;
}

const char* getDeviceId()
{
    auto& device = krelix::DeviceState::get();
    const std::lock_guard lock (device.mutex);
    return device.idKnown ? device.id : nullptr;
}

int getDeviceType() { return krelix::DeviceState::get().type.load(); }

const char* getDeviceAddress()
{
    auto& device = krelix::DeviceState::get();
    const std::lock_guard lock (device.mutex);
    return device.addressKnown ? device.address : nullptr;
}
}
