// An address from outside (a command line, a hand-over, a remote track's location) as the
// online services read it: its service name, and the offer to the services (fake ones here,
// which open nothing), live ones first.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"

namespace
{
remote_media::ServiceManager& services()
{
    static remote_media::ServiceManager manager (zindo::test::makeFakePlugins ({
        zindo::test::makeFakeService ("SoundCloud", { "mp3" }, 2),
        zindo::test::makeFakeService ("Youtube", { "mp4" }, 4),
    }));
    static const bool kept = [] { return manager.getService ("SoundCloud", true) != nullptr; }();
    zindo::fuzz::keep (kept);
    return manager;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    const auto address = core::utf8OrLatin1Text (data, size);
    const auto name = remote_media::serviceNameFromUri (address);
    zindo::fuzz::keep (name.length());
    zindo::fuzz::keep (services().handleUrl (address));
    zindo::fuzz::keep (services().openRemoteTrack (address, true, nullptr) == nullptr);
    return 0;
}
