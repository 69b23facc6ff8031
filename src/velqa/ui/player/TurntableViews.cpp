#include "velqa/ui/player/TurntableViews.h"

#include "vmod/DeckAnimations.h"

#include "maquillage/LayoutManager.h"
#include "velqa/ui/player/DeckControlButton.h"
#include "velqa/ui/player/ExternalControlLayoutSwitcher.h"
#include "velqa/ui/player/ExternalControlMeters.h"
#include "velqa/engine/main/ControlMediaManager.h"

#include "settings/SettingsManager.h"
#include "velqa/ui/desk/PlayerRegistry.h"

namespace velqa
{

namespace
{
enum Key
{
    leftDeckView = static_cast<int> (0xff010000),
    rightDeckView = static_cast<int> (0xff010001),
    controlDeckLeft = static_cast<int> (0xff020030),
    controlDeckRight = static_cast<int> (0xff020031),
    leftDeckControlsA = static_cast<int> (0xff020045),
    leftDeckControlsB = static_cast<int> (0xff020046),
    rightDeckControlsA = static_cast<int> (0xff020047),
    rightDeckControlsB = static_cast<int> (0xff020048)
};

core::Ref<vmod::Player> registeredPlayer (int index)
{
    auto* registry = PlayerRegistry::getInstance();
    return registry != nullptr ? registry->getPlayer (index) : core::Ref<vmod::Player>();
}
} // namespace

//==================================================================================================
DeckComponent::DeckComponent (bool right, settings::SettingsManager& settingsStore)
    : Refreshable ("DeckComponent", true),
      rightSide (right),
      store (settingsStore)
{
    animation = std::make_unique<vmod::DeckComponent>();
    addAndMakeVisible (*animation);
    link = std::make_unique<PlayerArtworkLink>();

    animation->artwork.connectTo (link->artwork.artwork, true);
    // Listened to only once connected: the first value is the view's own, and storing it would
    // overwrite the user's stored choice before the settings are heard.
    viewIndex.setValue (vmod::AnimationViews::fullArtwork);
    viewIndex.connectTo (animation->viewId, true);
    viewIndex.getValue();
    viewIndex.addListener (this);

    // The settings are not read now: the turntable follows their changes only.
    store.addListener (this);
}

DeckComponent::~DeckComponent()
{
    cancelPendingUpdate();
    store.removeListener (this);
    viewIndex.removeListener (this);
    link.reset();
    viewIndex.disconnect();
    animation.reset();
}

void DeckComponent::setPhaseMeterDisplay (juce::Component* display)
{
    animation->setPhaseMeterDisplay (display);
}

void DeckComponent::setTimecodeState (const TimecodeState& state) noexcept
{
    if (state == lastWritten)
        return;

    lastWritten = state;
    const unsigned s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    angle.store (state.angle, std::memory_order_relaxed);
    remaining.store (state.remaining, std::memory_order_relaxed);
    firstFlag.store (state.firstFlag, std::memory_order_relaxed);
    thirdValue.store (state.thirdValue, std::memory_order_relaxed);
    secondFlag.store (state.secondFlag, std::memory_order_relaxed);
    sequence.store (s + 2, std::memory_order_release);

    // Off the refresh pass this only marks the view.
    requestRefresh();
}

DeckComponent::TimecodeState DeckComponent::readTimecodeState() const noexcept
{
    TimecodeState state;

    for (;;)
    {
        const unsigned before = sequence.load (std::memory_order_acquire);

        if ((before & 1u) != 0)
            continue;

        state.angle = angle.load (std::memory_order_relaxed);
        state.remaining = remaining.load (std::memory_order_relaxed);
        state.firstFlag = firstFlag.load (std::memory_order_relaxed);
        state.thirdValue = thirdValue.load (std::memory_order_relaxed);
        state.secondFlag = secondFlag.load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);

        if (sequence.load (std::memory_order_relaxed) == before)
            return state;
    }
}

void DeckComponent::setRunning (int running)
{
    pendingRunState.store (running, std::memory_order_relaxed);

    if (juce::MessageManager::existsAndIsCurrentThread())
        writeRunState();
    else
        triggerAsyncUpdate();
}

void DeckComponent::writeRunState()
{
    const int running = pendingRunState.exchange (-1, std::memory_order_relaxed);

    if (running >= 0)
        animation->runState.setValue (running);
}

void DeckComponent::setDeckColour (juce::Colour colour)
{
    animation->colour.setValue (colour);
    requestRefresh();
}

void DeckComponent::resized()
{
    animation->setBounds (getLocalBounds());
}

void DeckComponent::refresh (double)
{
    if (! isShowing())
        return;

    const auto state = readTimecodeState();
    animation->rotation.setValue (state.angle);
    animation->secondFloat.setValue (state.remaining);
    animation->firstFlag.setValue (state.firstFlag);
    animation->thirdFloat.setValue (state.thirdValue);
    animation->secondFlag.setValue (state.secondFlag);
}

void DeckComponent::selectPlayer (bool ownSide)
{
    const int index = ownSide == rightSide ? 1 : 0;
    link->track.player.setValue (registeredPlayer (index));
    setDeckColour (juce::Colour (index == 0 ? firstDeckColour : secondDeckColour));
}

void DeckComponent::settingChanged (settings::SettingsManager*, int key)
{
    switch (key)
    {
        case controlDeckLeft:
        case controlDeckRight:
        {
            if ((key == controlDeckRight) != rightSide)
                return;

            const bool on = store.getProperty (key).getBool();
            animation->externalControl.setValue (on);

            if (! on)
                animation->firstFlag.setValue (false);
            return;
        }
        case leftDeckControlsA:
        case rightDeckControlsB:
            if (store.getProperty (key).getBool())
                selectPlayer (true);
            return;
        case leftDeckControlsB:
        case rightDeckControlsA: selectPlayer (! store.getProperty (key).getBool()); return;
        case leftDeckView:
        case rightDeckView:
        {
            if ((key == rightDeckView) != rightSide)
                return;

            const int id = vmod::DeckComponent::getViewId (store.getProperty (key).getString());

            // A name the view itself just stored comes back equal and goes no further.
            if (animation->viewId.getValue() != id)
                animation->viewId.setValue (id);
            return;
        }
        default: return;
    }
}

void DeckComponent::portChanged (pipes::ConnectionPortBase* port)
{
    if (port != &viewIndex)
        return;

    viewIndexChanged.store (true, std::memory_order_relaxed);
    triggerAsyncUpdate();
}

void DeckComponent::handleAsyncUpdate()
{
    writeRunState();

    if (! viewIndexChanged.exchange (false, std::memory_order_relaxed))
        return;

    const auto name = vmod::DeckComponent::getViewName (viewIndex.getValue());
    store.setProperty (rightSide ? rightDeckView : leftDeckView, settings::PropertyValue (name));
}

//==================================================================================================
SimpleDeckArtworkComponent::SimpleDeckArtworkComponent (int playerIndex)
{
    artworkView = std::make_unique<vmod::FullArtworkComponent>();
    link = std::make_unique<PlayerArtworkLink>();
    link->track.player.setValue (registeredPlayer (playerIndex));
    artworkView->artwork.connectTo (link->artwork.artwork, true);
    addAndMakeVisible (*artworkView);
}

SimpleDeckArtworkComponent::~SimpleDeckArtworkComponent()
{
    artworkView.reset();
    link.reset();
}

void SimpleDeckArtworkComponent::resized()
{
    artworkView->setBounds (getLocalBounds());
}

//==============================================================================
ExternalControlHud::ExternalControlHud (int sideIndex, settings::SettingsManager& settingsStore, ControlMediaManager* mediaManager,
                                        AudioIO* audio)
    : side (sideIndex == 1 ? 1 : 0),
      store (settingsStore),
      manager (mediaManager),
      phaseMeter (std::make_unique<ExternalControlPhaseMeter> (static_cast<std::uint8_t> (side), store)),
      qualityMeter (std::make_unique<ExternalControlVuMeter> (static_cast<std::uint8_t> (side), store)),
      turntable (std::make_unique<DeckComponent> (side == 1, store))
{
    // The switcher is missing while it is made and after shutdown deleted it.
    if (auto* switcher = ExternalControlLayoutSwitcher::getInstance())
        switcher->attach (store);

    auto* layout = maquillage::LayoutManager::getInstance();

    if (audio != nullptr)
    {
        firstButton = std::make_unique<DeckControlButton> (static_cast<std::uint8_t> (side), true, store, *audio);
        secondButton = std::make_unique<DeckControlButton> (static_cast<std::uint8_t> (side), false, store, *audio);

        if (layout != nullptr)
        {
            layout->registerNativeComponent (firstButton.get(), buttonIdOf (side, true));
            layout->registerNativeComponent (secondButton.get(), buttonIdOf (side, false));
        }
    }

    if (manager != nullptr)
        manager->addPhaseMeterDisplay (phaseMeter.get(), side);

    if (layout != nullptr)
        layout->registerNativeComponent (qualityMeter.get(), qualityMeterIdOf (side));

    if (manager != nullptr)
        manager->setVuMeterListener (qualityMeter.get(), side);

    if (layout != nullptr)
        layout->registerNativeComponent (turntable.get(), elementIdOf (side));

    if (manager != nullptr)
        manager->registerTurntableView (turntable.get(), side);

    turntable->setPhaseMeterDisplay (phaseMeter.get());
}

ExternalControlHud::~ExternalControlHud()
{
    // First out of the audio thread's reach, then gone.
    if (manager != nullptr)
    {
        manager->removePhaseMeterDisplay (phaseMeter.get(), side);
        manager->setVuMeterListener (nullptr, side);
        manager->unregisterTurntableView (turntable.get());
    }

    if (auto* switcher = ExternalControlLayoutSwitcher::getInstanceWithoutCreating())
        switcher->detach (store);

    turntable->setPhaseMeterDisplay (nullptr);
    turntable.reset();
    firstButton.reset();
    secondButton.reset();
    qualityMeter.reset();
    phaseMeter.reset();
}

void ExternalControlHud::activeChanged (tracks_db::AutoPlaylistController*, bool running)
{
    for (auto* button : { firstButton.get(), secondButton.get() })
        if (button != nullptr)
            button->update (! running);
}

} // namespace velqa
