#include "velqa/krelix/Module.h"

#include "KrelixCallbacks.h"
#include "KrelixExports.h"
#include "core/OutsideText.h"
#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "trace/Traces.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <deque>

namespace krelix
{

namespace
{
core::ProcessSingleton<Module> instance;

// While unbound every operation points at one of these.
void idleInit() {}
int idleZero() { return 0; }
int idleType() { return -1; }
int idleSetCallbacks (KrelixCallbacks*) { return 0; }
const char* idleText() { return nullptr; }
int idleMessage (const unsigned char*) { return 0; }
int idleTitle (const char*, int) { return 0; }
int idleFx (const char*, int, int) { return 0; }
int idleValue (float, int) { return 0; }
int idleLocator (float, int, int) { return 0; }
int idlePeaks (const unsigned char*, int, int) { return 0; }

bool isQuitting()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->hasStopMessageBeenSent();
}

// The device texts belong to the library, which may free them on another thread: copied at once.
juce::String copyDeviceText (const char* text)
{
    if (text == nullptr)
        return {};

    const auto length = ::strnlen (text, 256);
    return core::strictUtf8Text (text, length).value_or (juce::String::createStringFromData (text, static_cast<int> (length)));
}

// The tablet's id lets it in without a question: the trace never shows it whole.
juce::String idForTrace (const juce::String& id) { return id.substring (0, 8) + (id.length() > 8 ? "..." : ""); }
} // namespace

struct Module::Item
{
    int kind = 0;
    std::vector<juce::uint8> data;
    float value = 0.0f;
    int deck = 0;
    int index = 0;
    juce::String text;

    // Value items stand for the latest state of one thing: a newer one replaces a queued one.
    bool isValue() const noexcept { return (kind >= 1 && kind <= 5) || kind == 8; }
    bool sameThing (const Item& other) const noexcept { return kind == other.kind && deck == other.deck && index == other.index; }
};

/** The library binding, the callback object handed to the library, the listener set and the
    sending thread. */
class Module::Impl : public KrelixCallbacks,
                     private juce::AsyncUpdater
{
public:
    explicit Impl (Module& m) : module (m), sender (*this) { resetSenders(); }

    ~Impl() override
    {
        *self = nullptr;
        cancelPendingUpdate();
    }

    /** Runs fn with this on the message thread later, unless the module is gone by then. */
    bool post (std::function<void (Impl&)> fn)
    {
        auto token = self;
        return juce::MessageManager::callAsync ([token, fn] {
            if (*token != nullptr)
                fn (**token);
        });
    }

    //==============================================================================================
    bool bind (juce::String& error)
    {
        const auto name = module.libraryFile.getFileName();

        // By its full path only: a bare name would search the library path and the working folder.
        if (! module.libraryFile.existsAsFile() || ! library.open (module.libraryFile.getFullPathName()))
        {
            error = "Can't find " + name + ".";
            return false;
        }

        for (const auto* exportName : requiredExports)
        {
            if (library.getFunction (exportName) == nullptr)
            {
                error = "Invalid " + name + ".";
                library.close();
                return false;
            }
        }

        initKrelix = reinterpret_cast<InitKrelixFunction> (library.getFunction ("initKrelix"));
        deleteKrelix = reinterpret_cast<DeleteKrelixFunction> (library.getFunction ("deleteKrelix"));
        waitForConnection = reinterpret_cast<WaitForIPadConnectionFunction> (library.getFunction ("waitForIPadConnection"));
        disconnectKrelix = reinterpret_cast<DisconnectKrelixFunction> (library.getFunction ("disconnectKrelix"));
        setCallbacks = reinterpret_cast<SetKrelixCallbacksFunction> (library.getFunction ("setKrelixCallbacks"));
        getDeviceName = reinterpret_cast<GetDeviceTextFunction> (library.getFunction ("getDeviceName"));
        getDeviceId = reinterpret_cast<GetDeviceTextFunction> (library.getFunction ("getDeviceId"));
        getDeviceType = reinterpret_cast<GetDeviceTypeFunction> (library.getFunction ("getDeviceType"));
        // Optional: without it the web server serves nobody.
        getDeviceAddress = reinterpret_cast<GetDeviceAddressFunction> (library.getFunction ("getDeviceAddress"));

        initKrelix.load()();
        setCallbacks.load() (this);
        module.bound = true;
        return true;
    }

    void unbind()
    {
        if (! module.bound)
            return;

        module.unloading = true;
        disconnectKrelix.load()();
        setCallbacks.load() (nullptr);
        deleteKrelix.load()();
        resetControls();
        resetSenders();
        {
            // A send still inside the library finishes before the library goes.
            const juce::ScopedLock sl (sender.callLock);
        }
        library.close();
        module.bound = false;
        module.unloading = false;
    }

    void carryOutPendingUnbinding()
    {
        if (isUpdatePending())
        {
            cancelPendingUpdate();
            handleAsyncUpdate();
        }
    }

    void resolveSenders()
    {
        auto get = [this] (const char* name) { return library.getFunction (name); };
        sendFx = reinterpret_cast<SendMidiSysexFxFunction> (get ("sendMidiSysexFx"));
        sendTitle = reinterpret_cast<SendMidiSysexTitleFunction> (get ("sendMidiSysexTitle"));
        sendBpm = reinterpret_cast<SendMidiSysexValueFunction> (get ("sendMidiSysexBpm"));
        sendTotalTime = reinterpret_cast<SendMidiSysexValueFunction> (get ("sendMidiSysexTotalTime"));
        sendPitch = reinterpret_cast<SendMidiSysexValueFunction> (get ("sendMidiSysexPitch"));
        sendElapsedTime = reinterpret_cast<SendMidiSysexValueFunction> (get ("sendMidiSysexElapsedTime"));
        sendLocatorTime = reinterpret_cast<SendMidiSysexLocatorFunction> (get ("sendMidiSysexLocatorTime"));
        sendLocatorLength = reinterpret_cast<SendMidiSysexLocatorFunction> (get ("sendMidiSysexLocatorLength"));
        sendPeaks = reinterpret_cast<SendMidiSysexPeaksFunction> (get ("sendMidiSysexPeaks"));
        sendMessage = reinterpret_cast<SendMidiMessageFunction> (get ("sendMidiMessage"));
    }

    void resetSenders()
    {
        sendFx = idleFx;
        sendTitle = idleTitle;
        sendBpm = sendTotalTime = sendPitch = sendElapsedTime = idleValue;
        sendLocatorTime = sendLocatorLength = idleLocator;
        sendPeaks = idlePeaks;
        sendMessage = idleMessage;
    }

    void resetControls()
    {
        initKrelix = idleInit;
        deleteKrelix = disconnectKrelix = idleZero;
        waitForConnection = idleZero;
        setCallbacks = idleSetCallbacks;
        getDeviceName = getDeviceId = idleText;
        getDeviceType = idleType;
        getDeviceAddress = nullptr;
    }

    //==============================================================================================
    // The library's threads.

    void messageReceived (const unsigned char* message, int length) override
    {
        if (message == nullptr || length < 1 || length > 3)
            return;

        const juce::MidiMessage midi (message, length, juce::Time::getMillisecondCounterHiRes() / 1000.0);
        const juce::ScopedLock sl (listenerLock);

        for (auto* listener : listeners)
            listener->midiMessageReceived (midi);
    }

    bool acceptConnection() override
    {
        if (isQuitting() || module.unloading)
            return false;

        // Copied here, before anything is posted: the library frees them at a disconnection.
        auto decision = std::make_shared<Decision>();
        decision->name = copyDeviceText (getDeviceName.load()());
        decision->id = copyDeviceText (getDeviceId.load()());
        decision->type = getDeviceType.load()();
        const auto address = getDeviceAddress.load();
        decision->address = address != nullptr ? copyDeviceText (address()) : juce::String();

        if (decision->name.isEmpty())
            decision->name = unknownDevice;

        if (decision->id.isEmpty())
            decision->id = unknownDevice;

        {
            const juce::ScopedLock sl (decisionLock);
            pendingDecision = decision;
        }

        const auto answer = [&]
        {
            if (! post ([decision] (Impl& i) { i.decide (*decision); }))
                return false;

            if (! decision->done.wait (module.decisionTimeoutMs))
            {
                const juce::ScopedLock sl (decisionLock);

                if (! decision->finished)
                {
                    decision->abandoned = true;
                    trace::trace (trace::here(), "No decision on the tablet \"" + decision->name + "\" in time: refused");
                    return false;
                }
            }

            const juce::ScopedLock sl (decisionLock);
            return decision->accepted;
        }();

        const juce::ScopedLock sl (decisionLock);

        if (pendingDecision == decision)
            pendingDecision.reset();

        return answer;
    }

    void connectionClosedByRemote() override { disconnectKrelix.load()(); }

    void disconnected() override
    {
        bool wasConnected = false;
        {
            // A tablet that hung up while the user was asked about it connects nobody, whatever
            // the user answers later: the question is dropped as a refusal.
            const juce::ScopedLock sl (decisionLock);

            if (pendingDecision != nullptr && ! pendingDecision->finished)
            {
                pendingDecision->abandoned = true;
                pendingDecision->done.signal();
                trace::trace (trace::here(), "The tablet \"" + pendingDecision->name + "\" left before it was allowed");
            }

            wasConnected = module.tabletConnected.exchange (false);
        }

        // The unbinding's own disconnection of a link without a tablet tells nobody.
        if (! isQuitting() && (wasConnected || ! module.unloading))
        {
            if (module.unloading)
                post ([] (Impl& i) { i.notifyDisconnected(); });
            else
                callAndWait();
        }

        if (! module.unloading)
        {
            if (module.disableRequested)
                triggerAsyncUpdate();
            else if (module.bound)
                waitForConnection.load()();
        }

        module.disableRequested = false;
    }

    //==============================================================================================
    // The message thread.

    struct Decision
    {
        juce::String name, id, address;
        int type = -1;
        juce::WaitableEvent done;
        // Guarded by decisionLock.
        bool finished = false, abandoned = false, accepted = false;
    };

    void decide (Decision& decision)
    {
        bool accepted = false;

        if (module.bound)
        {
            // Every device type takes 220 peaks.
            module.peakCount = 220;

            for (auto* listener : copyListeners())
                if (hasListener (listener) && listener->acceptDevice (decision.name, decision.id))
                {
                    accepted = true;
                    break;
                }
        }

        {
            // One lock with the disconnection: a tablet is either connected before its link
            // ends, and then told of the end, or dropped.
            const juce::ScopedLock sl (decisionLock);
            decision.finished = true;

            // The library thread stopped waiting, or the tablet left: it was refused meanwhile.
            if (decision.abandoned)
                accepted = false;

            decision.accepted = accepted;

            if (accepted)
                module.tabletConnected = true;
        }

        if (accepted)
        {
            {
                const juce::ScopedLock sl (addressLock);
                tabletAddress = decision.address;
            }

            trace::trace (trace::here(), "Tablet \"" + decision.name + "\" (" + idForTrace (decision.id) + ") accepted"
                                             + (decision.address.isEmpty() ? juce::String (", address unknown") : ""));
            resolveSenders();

            if (! sender.isThreadRunning())
                sender.startThread (juce::Thread::Priority::high);

            decision.done.signal();

            if (! isQuitting())
                for (auto* listener : copyListeners())
                    if (hasListener (listener))
                        listener->connected();

            return;
        }

        if (module.bound)
            trace::trace (trace::here(), "Tablet \"" + decision.name + "\" refused");

        // A late answer about a tablet that left leaves alone one connected meanwhile.
        if (! module.tabletConnected)
        {
            stopSender();
            sender.clear();
            resetSenders();
        }

        decision.done.signal();
    }

    void notifyDisconnected()
    {
        {
            const juce::ScopedLock sl (addressLock);
            tabletAddress = {};
        }

        for (auto* listener : copyListeners())
            if (hasListener (listener))
                listener->disconnected();
    }

    /** Tells the listeners of the disconnection on the message thread and waits for it. */
    void callAndWait()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();

        if (mm != nullptr && mm->isThisTheMessageThread())
        {
            notifyDisconnected();
            return;
        }

        auto done = std::make_shared<juce::WaitableEvent>();

        if (! post ([done] (Impl& i) { i.notifyDisconnected(); done->signal(); }))
            return;

        // An unbinding that starts meanwhile waits for this thread: it stops waiting then.
        while (! done->wait (50))
            if (module.unloading)
                return;
    }

    /** The sending thread stops between two items; a send inside the library fails at once
        after disconnectKrelix, so the wait ends. It is waited out, never killed. */
    void stopSender()
    {
        sender.signalThreadShouldExit();
        sender.notify();

        while (! sender.waitForThreadToExit (5000))
            trace::trace (trace::here(), "The tablet's sending thread is still inside the library; waiting");
    }

    void handleAsyncUpdate() override { unbind(); }

    std::vector<ModuleListener*> copyListeners() const
    {
        const juce::ScopedLock sl (listenerLock);
        return listeners;
    }

    bool hasListener (ModuleListener* listener) const
    {
        const juce::ScopedLock sl (listenerLock);
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    //==============================================================================================
    class Sender : public juce::Thread
    {
    public:
        explicit Sender (Impl& i) : juce::Thread ("KrelixMidiThread"), impl (i) {}

        void append (Item&& item, bool coalesce)
        {
            {
                const juce::ScopedLock sl (lock);

                if (coalesce && item.isValue())
                {
                    const auto same = std::find_if (items.begin(), items.end(), [&] (const Item& queued) { return queued.sameThing (item); });

                    if (same != items.end())
                    {
                        *same = std::move (item);
                        return;
                    }
                }

                if (static_cast<int> (items.size()) >= capacity)
                {
                    const auto dropped = items.size() - static_cast<std::size_t> (capacity) + 1;
                    items.erase (items.begin(), items.begin() + static_cast<std::ptrdiff_t> (dropped));

                    if (! overflowing)
                        trace::trace (trace::here(), "The tablet takes no data: the oldest queued items are dropped");

                    overflowing = true;
                }

                items.push_back (std::move (item));
            }

            notify();
        }

        void clear()
        {
            const juce::ScopedLock sl (lock);
            items.clear();
            overflowing = false;
        }

        int size() const
        {
            const juce::ScopedLock sl (lock);
            return static_cast<int> (items.size());
        }

        void setCapacity (int items_) { const juce::ScopedLock sl (lock); capacity = std::max (1, items_); }

        void run() override
        {
            while (! threadShouldExit())
            {
                Item item;
                bool have = false;
                {
                    const juce::ScopedLock sl (lock);

                    if (! items.empty())
                    {
                        item = std::move (items.front());
                        items.pop_front();
                        have = true;
                    }
                    else
                    {
                        overflowing = false;
                    }
                }

                if (! have)
                {
                    wait (-1);
                    continue;
                }

                {
                    const juce::ScopedLock sl (callLock);
                    send (item);
                }

                wait (1);
            }
        }

        juce::CriticalSection callLock;

    private:
        void send (const Item& item)
        {
            switch (item.kind)
            {
                case 0: impl.sendTitle.load() (item.text.toRawUTF8(), item.deck); break;
                case 1: impl.sendBpm.load() (item.value, item.deck); break;
                case 2: impl.sendTotalTime.load() (item.value, item.deck); break;
                case 3: impl.sendPitch.load() (item.value, item.deck); break;
                case 4: impl.sendElapsedTime.load() (item.value, item.deck); break;
                case 5:
                    if (item.index < 6)
                        impl.sendLocatorTime.load() (item.value, item.index, item.deck);
                    else
                        impl.sendLocatorLength.load() (item.value, item.index - 8, item.deck);
                    break;
                case 7: impl.sendMessage.load() (item.data.data()); break;
                case 8: impl.sendPeaks.load() (item.data.empty() ? nullptr : item.data.data(), static_cast<int> (item.data.size()), item.deck); break;
                case 9: impl.sendFx.load() (item.text.toRawUTF8(), item.index, item.deck); break;
                default: break;
            }
        }

        Impl& impl;
        juce::CriticalSection lock;
        std::deque<Item> items;
        int capacity = defaultQueueCapacity;
        bool overflowing = false;
    };

    Module& module;
    std::shared_ptr<Impl*> self = std::make_shared<Impl*> (this);
    juce::DynamicLibrary library;

    // Message thread writes; the library's threads and the sending thread read.
    std::atomic<InitKrelixFunction> initKrelix { idleInit };
    std::atomic<DeleteKrelixFunction> deleteKrelix { idleZero };
    std::atomic<WaitForIPadConnectionFunction> waitForConnection { idleZero };
    std::atomic<DisconnectKrelixFunction> disconnectKrelix { idleZero };
    std::atomic<SetKrelixCallbacksFunction> setCallbacks { idleSetCallbacks };
    std::atomic<GetDeviceTextFunction> getDeviceName { idleText }, getDeviceId { idleText };
    std::atomic<GetDeviceTypeFunction> getDeviceType { idleType };
    std::atomic<GetDeviceAddressFunction> getDeviceAddress { nullptr };
    std::atomic<SendMidiSysexFxFunction> sendFx { idleFx };
    std::atomic<SendMidiSysexTitleFunction> sendTitle { idleTitle };
    std::atomic<SendMidiSysexValueFunction> sendBpm { idleValue }, sendTotalTime { idleValue }, sendPitch { idleValue },
        sendElapsedTime { idleValue };
    std::atomic<SendMidiSysexLocatorFunction> sendLocatorTime { idleLocator }, sendLocatorLength { idleLocator };
    std::atomic<SendMidiSysexPeaksFunction> sendPeaks { idlePeaks };
    std::atomic<SendMidiMessageFunction> sendMessage { idleMessage };

    juce::CriticalSection listenerLock;
    std::vector<ModuleListener*> listeners;
    // The decision on the tablet the library waits for, and the connected flag's changes.
    juce::CriticalSection decisionLock;
    std::shared_ptr<Decision> pendingDecision;
    juce::CriticalSection addressLock;
    juce::String tabletAddress;
    Sender sender;
};

//==================================================================================================

Module* Module::getInstance()
{
    return instance.get ([] {
        core::logStandInCall ("krelix::Module::getInstance");
        return new Module();
    });
}

Module* Module::getInstanceIfExists()
{
    return instance.getWithoutCreating();
}

void Module::deleteInstance()
{
    core::logStandInCall ("krelix::Module::deleteInstance");
    instance.destroy();
}

void Module::resetInstanceForTesting()
{
    instance.resetForTesting();
}

namespace
{
// The program's own file: JUCE's executable location names the library JUCE itself lives in
// when that is a shared library.
juce::File programFile()
{
    const auto linked = juce::File ("/proc/self/exe").getLinkedTarget();
    return linked.existsAsFile() ? linked : juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace

Module::Module() : libraryFile (programFile().getSiblingFile (libraryFileName))
{
    for (auto& deck : locatorTimes)
        std::fill (std::begin (deck), std::end (deck), -666.0f);

    impl = std::make_unique<Impl> (*this);
}

Module::~Module()
{
    impl->unbind();
    impl->stopSender();
    impl->sender.clear();
}

bool Module::setEnabled (bool enable, juce::String& error)
{
    error = {};
    impl->carryOutPendingUnbinding();
    disableRequested = false;

    if (enable)
    {
        if (bound)
            return true;

        if (! impl->bind (error))
            return false;

        impl->waitForConnection.load()();
        return true;
    }

    if (! bound)
        return false;

    impl->disconnectKrelix.load()();
    disableRequested = true;
    return false;
}

juce::String Module::getTabletAddress() const
{
    const juce::ScopedLock sl (impl->addressLock);
    return impl->tabletAddress;
}

bool Module::isTabletWaitingForAnswer() const
{
    const juce::ScopedLock sl (impl->decisionLock);
    return impl->pendingDecision != nullptr && ! impl->pendingDecision->finished;
}

void Module::addListener (ModuleListener* listener)
{
    const juce::ScopedLock sl (impl->listenerLock);

    if (listener != nullptr && std::find (impl->listeners.begin(), impl->listeners.end(), listener) == impl->listeners.end())
        impl->listeners.push_back (listener);
}

void Module::removeListener (ModuleListener* listener)
{
    const juce::ScopedLock sl (impl->listenerLock);
    impl->listeners.erase (std::remove (impl->listeners.begin(), impl->listeners.end(), listener), impl->listeners.end());
}

bool Module::hasListener (ModuleListener* listener) const { return impl->hasListener (listener); }

void Module::setQueueCapacity (int items) noexcept { impl->sender.setCapacity (items); }

int Module::getQueuedItems() const { return impl->sender.size(); }

//==================================================================================================
// The cache and the queue.

void Module::queue (Item&& item, bool coalesce) { impl->sender.append (std::move (item), coalesce); }

void Module::queueIfConnected (Item&& item, bool coalesce)
{
    if (tabletConnected && impl->sender.isThreadRunning())
        queue (std::move (item), coalesce);
}

void Module::setTrackText (const juce::String& artist, const juce::String& title, const juce::String& duration, int slot)
{
    if (slot < 0 || slot > 2)
        return;

    texts[slot] = artist.isEmpty() && title.isEmpty() && duration.isEmpty() ? juce::String()
                                                                             : artist + " \n " + title + " : " + duration;
    Item item;
    item.kind = 0;
    item.text = texts[slot];
    item.deck = slot;
    queueIfConnected (std::move (item), true);
}

namespace
{
template <class ItemType>
ItemType valueItem (int kind, float value, int deck, int index = 0)
{
    ItemType item;
    item.kind = kind;
    item.value = value;
    item.deck = deck;
    item.index = index;
    return item;
}
} // namespace

void Module::setDeckValue (float (&cache)[2], int kind, float value, int deck)
{
    if (! isDeck (deck))
        return;

    cache[deck] = value;
    queueIfConnected (valueItem<Item> (kind, value, deck), true);
}

void Module::setBpm (float value, int deck) { setDeckValue (bpm, 1, value, deck); }
void Module::setTotalTime (float ms, int deck) { setDeckValue (totalSeconds, 2, ms / 1000.0f, deck); }
void Module::setPitch (float percent, int deck) { setDeckValue (pitch, 3, percent, deck); }
void Module::setElapsedTime (float ms, int deck) { setDeckValue (elapsedSeconds, 4, ms / 1000.0f, deck); }

void Module::setLocatorTime (float ms, int locator, int deck, bool valid)
{
    if (! isDeck (deck) || locator < 0 || locator > 7)
        return;

    auto& slot = locatorTimes[deck][locator + 2];
    slot = valid ? ms / 1000.0f : -666.0f;
    queueIfConnected (valueItem<Item> (5, slot, deck, locator), true);
}

void Module::setLocatorLength (float ms, int locator, int deck)
{
    if (! isDeck (deck) || locator < 1 || locator > 8)
        return;

    auto& slot = locatorLengths[deck][locator - 1 + 2];
    slot = ms / 1000.0f;
    queueIfConnected (valueItem<Item> (5, slot, deck, locator + 7), true);
}

void Module::setPeaks (const juce::uint8* data, int count, int deck)
{
    if (! isDeck (deck) || count < 0 || (data == nullptr && count != 0))
        return;

    if (data == nullptr)
        peaks[deck].clear();
    else
        peaks[deck].assign (data, data + count);

    peaksSet[deck] = true;

    if (tabletConnected)
        queuePeaks (deck);
}

void Module::queuePeaks (int deck)
{
    Item item;
    item.kind = 8;
    item.deck = deck;
    item.data = peaks[deck];
    queueIfConnected (std::move (item), true);
}

namespace
{
void rebuild (const Module::NamedFlags& list, std::map<juce::String, int>& values, std::map<juce::String, bool>& flags)
{
    values.clear();
    flags.clear();
    values[{}] = static_cast<int> (list.size());
    flags[{}] = false;
    int enabledSoFar = 0;

    for (const auto& [name, enabled] : list)
    {
        values[name] = enabled ? ++enabledSoFar : 0;
        flags[name] = enabled;
    }
}
} // namespace

void Module::setFxList (const NamedFlags& list, int deck)
{
    if (! isDeck (deck))
        return;

    rebuild (list, fxValues[deck], fxEnabled[deck]);

    // The list as it came, the entry with the empty name (its length) first.
    auto fxItem = [deck] (const juce::String& name, int value) {
        Item item;
        item.kind = 9;
        item.text = name;
        item.index = value;
        item.deck = deck;
        return item;
    };
    queueIfConnected (fxItem ({}, static_cast<int> (list.size())), false);

    for (const auto& [name, enabled] : list)
        queueIfConnected (fxItem (name, fxValues[deck][name]), false);
}

void Module::setInputModeList (const NamedFlags& list, int deck)
{
    if (isDeck (deck))
        rebuild (list, inputModeValues[deck], inputModeEnabled[deck]);
}

void Module::setPreviewState (bool on)
{
    previewOn = on;
    Item item;
    item.kind = 7;
    item.data = { 0x92, 0x12, juce::uint8 (on ? 0x7f : 0x00) };
    queueIfConnected (std::move (item), false);
}

void Module::sendMidiBuffer (const juce::MidiBuffer& buffer)
{
    if (! tabletConnected)
        return;

    for (const auto metadata : buffer)
    {
        const auto* bytes = metadata.data;
        const auto size = std::min (metadata.numBytes, 3);
        Item item;
        item.kind = 7;
        item.data.assign (3, 0);
        std::copy (bytes, bytes + size, item.data.begin());
        queueIfConnected (std::move (item), false);
    }
}

void Module::queueFx (int deck)
{
    // std::map keeps the names in ascending character order, the empty one first.
    for (const auto& [name, value] : fxValues[deck])
    {
        Item item;
        item.kind = 9;
        item.text = name;
        item.index = value;
        item.deck = deck;
        queue (std::move (item), false);
    }
}

void Module::resendState()
{
    if (! impl->sender.isThreadRunning())
        return;

    // The whole state in a fixed order, each item on its own: nothing of it is merged.
    Item preview;
    preview.kind = 7;
    preview.data = { 0x92, 0x12, juce::uint8 (previewOn ? 0x7f : 0x00) };
    queue (std::move (preview), false);

    queueFx (0);
    queueFx (1);

    for (int slot = 0; slot < 3; ++slot)
    {
        Item item;
        item.kind = 0;
        item.text = texts[slot];
        item.deck = slot;
        queue (std::move (item), false);
    }

    for (const auto& [kind, values] : { std::pair { 1, bpm }, std::pair { 2, totalSeconds }, std::pair { 3, pitch },
                                        std::pair { 4, elapsedSeconds } })
        for (int deck = 0; deck < 2; ++deck)
            queue (valueItem<Item> (kind, values[deck], deck), false);

    for (int deck = 0; deck < 2; ++deck)
        for (int s = -2; s <= 7; ++s)
        {
            queue (valueItem<Item> (5, locatorTimes[deck][s + 2], deck, s), false);
            queue (valueItem<Item> (5, locatorLengths[deck][s + 2], deck, s + 8), false);
        }

    for (int deck = 0; deck < 2; ++deck)
        if (peaksSet[deck])
        {
            Item item;
            item.kind = 8;
            item.deck = deck;
            item.data = peaks[deck];
            queue (std::move (item), false);
        }
}

Module::EntryState Module::getFxEntry (int deck, const juce::String& name) const
{
    if (! isDeck (deck) || fxValues[deck].count (name) == 0)
        return {};

    return { fxValues[deck].at (name), fxEnabled[deck].at (name) };
}

Module::EntryState Module::getInputMode (int deck, const juce::String& name) const
{
    if (! isDeck (deck) || inputModeValues[deck].count (name) == 0)
        return {};

    return { inputModeValues[deck].at (name), inputModeEnabled[deck].at (name) };
}

juce::String Module::getTrackText (int slot) const { return slot >= 0 && slot < 3 ? texts[slot] : juce::String(); }

} // namespace krelix
