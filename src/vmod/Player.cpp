#include "vmod/Player.h"

#include "core/DisplaySession.h"
#include "tracks-db/CollectionTrack.h"

#include <algorithm>

namespace vmod
{

//==============================================================================
PlayerListener::~PlayerListener()
{
    for (auto& p : players)
        if (p != nullptr)
            p->removeListener (this);
}

int PlayerListener::slotOfMask (int mask) noexcept
{
    switch (mask)
    {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
    }
}

void PlayerListener::setPlayer (Player* player, int mask)
{
    const auto slot = static_cast<std::size_t> (slotOfMask (mask));

    if (players.size() <= slot)
        players.resize (slot + 1);

    if (players[slot].get() == player)
        return;

    if (players[slot] != nullptr)
        players[slot]->removeListener (this);

    players[slot] = player;

    if (player != nullptr)
        player->addListener (this);
}

bool PlayerListener::hasPlayer (int mask) const { return getPlayer (mask) != nullptr; }

Player* PlayerListener::getPlayer (int mask) const
{
    const auto slot = static_cast<std::size_t> (slotOfMask (mask));
    return slot < players.size() ? players[slot].get() : nullptr;
}

//==============================================================================
namespace
{
/** A notification that runs a call on each listener. */
template <typename Call>
class CallNotification final : public core::Notification<Player, PlayerListener>
{
public:
    explicit CallNotification (Call& c) : call_ (c) {}
    void call (Player* source, PlayerListener* listener) const override { call_ (source, listener); }

private:
    Call& call_;
};

void assertMessageThread()
{
    JUCE_ASSERT_MESSAGE_THREAD
}
} // namespace

Player::Player (int code) : ownerCode (code) {}

Player::~Player()
{
    if (loadErrorAlert != nullptr && loadErrorAlert->isCurrentlyModal())
        loadErrorAlert->exitModalState (0);

    loadErrorAlert.reset();
}

juce::String Player::getDeckLetter() const
{
    switch (ownerCode)
    {
        case 1: return "A";
        case 2: return "B";
        case 4: return "C";
        case 8: return "D";
        default: return {};
    }
}

tracks_db::CollectionTrack* Player::getTrack()
{
    // The player keeps its own reference while the track is loaded.
    return dynamic_cast<tracks_db::CollectionTrack*> (getLoadedTrack().get());
}

void Player::setState (int code, bool notify)
{
    state = code;

    if (notify)
    {
        triggerAsyncUpdate();
        auto call = [code] (Player* p, PlayerListener* l) { l->stateChanged (p, code); };
        notifier.notify (this, CallNotification<decltype (call)> (call));
    }
}

juce::String Player::getErrorText (int code) const
{
    switch (code)
    {
        case 0: return {};
        case 1: return "File too big to be loaded into memory";
        case 2: return "Unknown Format";
        case 3: return "Invalid File";
        case missingTrackState: return "File not found";
        case busyState: return "Check your audio settings";
        case 7: return "Unreachable remote stream. Check your internet connection";
        case 8: return "Remote stream not found (404)";
        case 9: return "User canceled";
        default: return "Unspecified Error";
    }
}

juce::String Player::describeState (int code) const
{
    return code == 0 ? TRANS ("No Error") : TRANS (getErrorText (code));
}

juce::String Player::buildLoadErrorMessage (const juce::String& reason)
{
    if (reason.isEmpty())
        return TRANS ("Can't load track.");

    return TRANS ("Can't load track") + TRANS (":") + " " + reason + ".";
}

void Player::handleAsyncUpdate()
{
    if (state == getNoErrorState())
        return;

    showLoadError (buildLoadErrorMessage (describeState (state)));
    previousState = state;
    state = getNoErrorState();
}

void Player::showLoadError (const juce::String& message)
{
    // A window needs a prepared display (the alert window opens its native window at once):
    // a headless run keeps the message only.
    if (! core::isDisplaySessionOpen())
    {
        if (loadErrorMessage.isEmpty() || previousState != state)
            loadErrorMessage = message.substring (0, 2048);
        return;
    }

    if (loadErrorAlert == nullptr)
    {
        loadErrorMessage = message;
        loadErrorAlert = std::make_unique<juce::AlertWindow> (TRANS ("Track Loading Error"), message, juce::MessageBoxIconType::WarningIcon);
        loadErrorAlert->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    }
    else if (previousState != state)
    {
        loadErrorMessage = message.substring (0, 2048);
        loadErrorAlert->setMessage (loadErrorMessage);
    }

    if (! loadErrorAlert->isCurrentlyModal())
        loadErrorAlert->enterModalState (true, nullptr, false);
}

void Player::hideLoadErrorIfDismissed()
{
    if (loadErrorAlert != nullptr && ! loadErrorAlert->isCurrentlyModal())
        loadErrorAlert->setVisible (false);
}

void Player::syncLoadedItem() { ++loadedItemSyncs; }

void Player::addController (PlayerController* controller)
{
    if (controller != nullptr && std::find (controllers.begin(), controllers.end(), controller) == controllers.end())
        controllers.push_back (controller);
}

void Player::removeController (PlayerController* controller) { std::erase (controllers, controller); }

void Player::addListener (PlayerListener* listener)
{
    assertMessageThread();

    if (listener == nullptr)
        return;

    notifier.addListener (listener);
    lengthNotifier.addListener (listener);
}

void Player::removeListener (PlayerListener* listener)
{
    assertMessageThread();
    notifier.removeListener (listener);
    lengthNotifier.removeListener (listener);
}

template <typename Call>
void Player::notifyExcluding (PlayerController* initiator, Notifier& target, Call&& call)
{
    assertMessageThread();

    // The initiator does not hear of its own action; it is back in the list afterwards (queued
    // when a notification is still running), even when someone else removed it meanwhile.
    PlayerListener* self = initiator;
    const bool removed = self != nullptr && target.hasListener (self);

    if (removed)
        target.removeListener (self);

    target.notify (this, CallNotification<std::remove_reference_t<Call>> (call));

    if (removed)
        target.addListener (self);
}

void Player::notifyTrackLoaded (PlayerController* requester, tracks::Track* track)
{
    core::Ref<tracks::Track> held (track);
    notifyExcluding (requester, notifier, [&] (Player* p, PlayerListener* l) { l->trackLoaded (p, requester, held.get()); });
}

void Player::notifyTrackLoadDone (PlayerController* requester, tracks::Track* track)
{
    core::Ref<tracks::Track> held (track);
    notifyExcluding (requester, notifier, [&] (Player* p, PlayerListener* l) { l->trackLoadDone (p, requester, held.get()); });
}

void Player::notifyTrackUnloaded (PlayerController* requester, tracks::Track* track)
{
    core::Ref<tracks::Track> held (track);
    notifyExcluding (requester, notifier, [&] (Player* p, PlayerListener* l) { l->trackUnloaded (p, requester, held.get()); });
}

void Player::notifyTrackStarted (PlayerController* initiator, tracks::Track* track, double value)
{
    core::Ref<tracks::Track> held (track);
    notifyExcluding (initiator, notifier, [&] (Player* p, PlayerListener* l) { l->trackStarted (p, held.get(), value); });
}

void Player::notifyTrackEnded (PlayerController* sender)
{
    notifyExcluding (sender, notifier, [&] (Player* p, PlayerListener* l) { l->trackEnded (p, sender); });
}

void Player::notifyPositionChanged (PlayerController* requester)
{
    notifyExcluding (requester, notifier, [&] (Player* p, PlayerListener* l) { l->positionChanged (p, requester); });
}

void Player::notifyTrackLengthChanged (PlayerController* requester)
{
    notifyExcluding (requester, lengthNotifier, [&] (Player* p, PlayerListener* l) { l->trackLengthChanged (p, requester); });
}

} // namespace vmod
