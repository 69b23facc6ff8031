#include "maquillage/GuiActionManager.h"

#include "control/AliasTranslator.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "maquillage/ComponentScriptObject.h"
#include "maquillage/DataSourceScriptObject.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/NativeScriptFunctions.h"
#include "maquillage/ScriptObjectHolder.h"
#include "maquillage/ScriptMemory.h"
#include "maquillage/Dialogs.h"
#include "trace/Traces.h"

#include <libplatform/libplatform.h>
#include <v8.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace maquillage
{

namespace
{
// V8 is initialised once per process and never disposed: it cannot start again.
void initialiseV8()
{
    static std::once_flag once;
    std::call_once (once, []
    {
        v8::V8::InitializeICUDefaultLocation ("");
        static auto platform = v8::platform::NewDefaultPlatform();
        v8::V8::InitializePlatform (platform.get());
        v8::V8::Initialize();
    });
}

// Ends a top-level run that takes longer than its budget. The budget is the processor time of
// the thread that runs the script, so a run the system merely kept waiting (a loaded machine, a
// slow disk elsewhere) is not stopped for it; a run that waits without working (a native that
// blocks) is still stopped once it has taken wallBudgetFactor budgets of clock time. That clock
// time leaves out what the thread spent ready to run but waiting for a processor: on a machine
// busier than its cores a thread that ran a moment's work can wait seconds for its next turn,
// which is no fault of the script. The thread only asks V8 to terminate; everything else stays
// on the message thread.
class Watchdog
{
public:
    using Duration = std::chrono::steady_clock::duration;
    static constexpr int wallBudgetFactor = 10;

    explicit Watchdog (v8::Isolate& isolateToWatch) : isolate (isolateToWatch), thread ([this] { run(); }) {}

    ~Watchdog()
    {
        {
            const std::lock_guard lock (mutex);
            quit = true;
            idle = false;
        }
        wake.notify_one();
        thread.join();
    }

    void arm (int budgetMs) { armFor (std::chrono::milliseconds (budgetMs)); }

    /** Starts the clock of a run on the calling thread. */
    void armFor (Duration budget)
    {
        clockid_t clock {};
        const bool hasClock = pthread_getcpuclockid (pthread_self(), &clock) == 0;
        const auto thread = (pid_t) ::gettid();
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard lock (mutex);
        armed = true;
        fired = false;
        scriptClock = clock;
        hasScriptClock = hasClock;
        scriptThread = thread;
        queuedAtFirstLook.reset();
        cpuAtStart = hasClock ? cpuTime (clock) : Duration::zero();
        cpuBudget = budget;
        startedAt = now;
        wallDeadline = now + budget * wallBudgetFactor;
        deadline = now + budget;

        // Waking the thread for every short run would cost more than the run: while it waits
        // for an earlier deadline it finds this one when that one passes. A deadline before
        // the one it sleeps for must wake it, or a short budget would last as long as the
        // longer one armed before it.
        if (idle || deadline < sleepingUntil)
        {
            idle = false;
            wake.notify_one();
        }
    }

    /** Stops the clock of the armed run and answers the time it had left (armFor goes on
        with it); nothing when the run was terminated already. */
    std::optional<Duration> pause()
    {
        const std::lock_guard lock (mutex);

        if (! armed)
            return std::nullopt;

        armed = false;
        return juce::jmax (cpuBudget - usedLocked(), Duration::zero());
    }

    /** True when the run was terminated for its time. */
    bool disarm()
    {
        const std::lock_guard lock (mutex);
        armed = false;
        return std::exchange (fired, false);
    }

private:
    static Duration cpuTime (clockid_t clock)
    {
        timespec t {};

        if (clock_gettime (clock, &t) != 0)
            return Duration::zero();

        return std::chrono::duration_cast<Duration> (std::chrono::seconds (t.tv_sec) + std::chrono::nanoseconds (t.tv_nsec));
    }

    /** The time the thread has spent ready to run but waiting for a processor, as the kernel's
        scheduler statistics count it; nothing where the system keeps none. */
    static std::optional<Duration> timeWaitingForProcessor (pid_t thread)
    {
        char path[64];
        std::snprintf (path, sizeof (path), "/proc/self/task/%d/schedstat", (int) thread);
        const int fd = ::open (path, O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return std::nullopt;

        // "<time on a processor> <time waiting for one> <periods run>", in nanoseconds.
        char text[96];
        const auto got = ::read (fd, text, sizeof (text) - 1);
        ::close (fd);

        if (got <= 0)
            return std::nullopt;

        text[got] = '\0';
        char* end = nullptr;
        std::strtoull (text, &end, 10);

        if (end == text || *end != ' ')
            return std::nullopt;

        const char* waiting = end + 1;
        const auto nanoseconds = std::strtoull (waiting, &end, 10);

        if (end == waiting)
            return std::nullopt;

        return std::chrono::duration_cast<Duration> (std::chrono::nanoseconds (nanoseconds));
    }

    /** How much of the armed run's clock time the thread waited for a processor, counted from
        the watchdog's first look at the run (its budget's end: a run that ends within its
        budget costs no look), so the wait before that look counts as clock time. */
    Duration keptFromProcessorLocked()
    {
        const auto waited = timeWaitingForProcessor (scriptThread);

        if (! waited.has_value())
            return Duration::zero();

        if (! queuedAtFirstLook.has_value())
            queuedAtFirstLook = *waited;

        return juce::jmax (*waited - *queuedAtFirstLook, Duration::zero());
    }

    /** The processor time the armed run has taken; clock time where the thread has no clock. */
    Duration usedLocked() const
    {
        if (hasScriptClock)
            return cpuTime (scriptClock) - cpuAtStart;

        return std::chrono::steady_clock::now() - startedAt;
    }

    void run()
    {
        std::unique_lock lock (mutex);

        while (! quit)
        {
            if (! armed)
            {
                idle = true;
                sleepingUntil = std::chrono::steady_clock::time_point::max();
                wake.wait (lock, [this] { return quit || ! idle; });
                continue;
            }

            sleepingUntil = deadline;
            wake.wait_until (lock, deadline);
            sleepingUntil = std::chrono::steady_clock::time_point::max();

            const auto now = std::chrono::steady_clock::now();

            if (quit || ! armed || now < deadline)
                continue;

            const auto left = cpuBudget - usedLocked();
            const auto clockBound = wallDeadline + keptFromProcessorLocked();

            if (left > Duration::zero() && now < clockBound)
            {
                // Kept waiting rather than working: look again once the rest could be used up.
                deadline = juce::jmin (now + juce::jmax (left, Duration (std::chrono::milliseconds (1))), clockBound);
                continue;
            }

            // Under the lock: disarm sees the flag of a termination it may have to cancel.
            isolate.TerminateExecution();
            fired = true;
            armed = false;
        }
    }

    v8::Isolate& isolate;
    std::mutex mutex;
    std::condition_variable wake;
    bool armed = false, fired = false, quit = false, idle = false, hasScriptClock = false;
    clockid_t scriptClock {};
    pid_t scriptThread = 0;
    std::optional<Duration> queuedAtFirstLook;
    Duration cpuAtStart {}, cpuBudget {};
    std::chrono::steady_clock::time_point startedAt, deadline, wallDeadline;
    std::chrono::steady_clock::time_point sleepingUntil = std::chrono::steady_clock::time_point::max();
    std::thread thread;
};

using scriptobjects::textOf;
using scriptobjects::toV8;

using Info = v8::FunctionCallbackInfo<v8::Value>;

// The engine's string conversion: a missing argument reads "undefined", a number its decimal text.
juce::String textArg (const Info& info, int index)
{
    return textOf (info.GetIsolate(), info[index]);
}

double numberArg (const Info& info, int index)
{
    return info[index]->NumberValue (info.GetIsolate()->GetCurrentContext()).FromMaybe (0.0);
}

int intArg (const Info& info, int index)
{
    return info[index]->Int32Value (info.GetIsolate()->GetCurrentContext()).FromMaybe (0);
}

bool flagArg (const Info& info, int index, bool whenUndefined)
{
    return info[index]->IsUndefined() ? whenUndefined : info[index]->BooleanValue (info.GetIsolate());
}

// No C++ exception may cross a V8 frame: a native that throws answers undefined.
template <typename Body>
void guarded (const Info& info, Body&& body)
{
    auto* host = GuiActionManager::instance;

    if (host == nullptr)
        return;

    try
    {
        body (*host, info, info.GetReturnValue());
    }
    catch (...)
    {
        info.GetReturnValue().SetUndefined();
    }
}

#define ZINDO_NATIVE(name) [] (const Info& info) { guarded (info, [] (GuiActionManager& host, const Info& args, auto result) { name }); }

struct Native
{
    const char* name;
    v8::FunctionCallback callback;
};

const Native natives[] = {
    { "alert", scriptNatives::alert },
    { "log", scriptNatives::doNothing },
    { "assert", scriptNatives::doNothing },
    { "logStack", scriptNatives::doNothing },
    { "getMonitorCount", scriptNatives::getMonitorCount },
    { "giveAwayFocus", scriptNatives::giveAwayFocus },
    { "fileChooser", scriptNatives::fileChooser },
    { "setTimeout", scriptNatives::setTimeout },
    { "clearTimeout", scriptNatives::clearTimeout },
    { "setSettingValue", scriptNatives::setSettingValue },
    { "getSettingValue", scriptNatives::getSettingValue },
    { "getComponent", ComponentScriptObject::getComponent },
    { "getComponents", ComponentScriptObject::getComponents },
    { "createDatasource", DataSourceScriptObject::createDatasource },
    { "getFirstSelectedIndexFromDataSource", scriptNatives::getFirstSelectedIndexFromDataSource },
    { "dispatchStringControl", ZINDO_NATIVE (host.dispatchStringControl (textArg (args, 0), textArg (args, 1)); juce::ignoreUnused (result);) },
    { "dispatchNormalControl", ZINDO_NATIVE (host.dispatchNormalControl (textArg (args, 0), numberArg (args, 1)); juce::ignoreUnused (result);) },
    { "dispatchIntegerControl", ZINDO_NATIVE (host.dispatchIntegerControl (textArg (args, 0), intArg (args, 1)); juce::ignoreUnused (result);) },
    { "dispatchLogicControl", ZINDO_NATIVE (host.dispatchLogicControl (textArg (args, 0), flagArg (args, 1, false)); juce::ignoreUnused (result);) },
    { "dispatchTriggerControl", ZINDO_NATIVE (host.dispatchTriggerControl (textArg (args, 0)); juce::ignoreUnused (result);) },
    { "getStringControlState", ZINDO_NATIVE (result.Set (toV8 (args.GetIsolate(), host.getStringControlState (textArg (args, 0))));) },
    { "getNormalControlState", ZINDO_NATIVE (result.Set (host.getNormalControlState (textArg (args, 0)));) },
    { "getIntegerControlState", ZINDO_NATIVE (result.Set (host.getIntegerControlState (textArg (args, 0)));) },
    { "getLogicControlState", ZINDO_NATIVE (result.Set (host.getLogicControlState (textArg (args, 0)));) },
    { "getAnswerFromRequest", ZINDO_NATIVE (result.Set (host.getAnswerFromRequest (textArg (args, 0), textArg (args, 1)));) },
    { "hasClass", ZINDO_NATIVE (result.Set (host.hasClass (textArg (args, 0), textArg (args, 1)));) },
    { "addClass", ZINDO_NATIVE (host.addClass (textArg (args, 0), textArg (args, 1), flagArg (args, 2, true), flagArg (args, 3, false)); juce::ignoreUnused (result);) },
    { "removeClass", ZINDO_NATIVE (host.removeClass (textArg (args, 0), textArg (args, 1), flagArg (args, 2, true), flagArg (args, 3, false)); juce::ignoreUnused (result);) },
    { "modifyClasses", ZINDO_NATIVE (host.modifyClasses (textArg (args, 0), textArg (args, 1), textArg (args, 2), flagArg (args, 3, true), flagArg (args, 4, false)); juce::ignoreUnused (result);) },
    { "appendChild", ZINDO_NATIVE (host.appendChild (textArg (args, 0), textArg (args, 1)); juce::ignoreUnused (result);) },
    { "removeChild", ZINDO_NATIVE (host.removeChild (textArg (args, 0), intArg (args, 1)); juce::ignoreUnused (result);) },
    { "moveComponent", scriptNatives::moveComponent },
    { "switchCase", ZINDO_NATIVE (host.switchCase (textArg (args, 0), textArg (args, 1)); juce::ignoreUnused (result);) },
    { "updateLayout", scriptNatives::updateLayout },
    { "preventLayoutUpdate", ZINDO_NATIVE (host.preventLayoutUpdate (flagArg (args, 0, false)); juce::ignoreUnused (result);) },
    { "preventComponentMotion", ZINDO_NATIVE (host.preventComponentMotion (flagArg (args, 0, false)); juce::ignoreUnused (result);) },
    { "isModalComponentPresent", scriptNatives::isModalComponentPresent },
    { "isMouseOver", scriptNatives::isMouseOver },
    { "isCopyModifierKeyDown", scriptNatives::isCopyModifierKeyDown },
    { "registerKeyPressHandler", scriptNatives::registerKeyPressHandler },
    { "unregisterKeyPressHandler", scriptNatives::unregisterKeyPressHandler },
    { "registerCommandHandler", scriptNatives::registerCommandHandler },
    { "unregisterCommandHandler", scriptNatives::unregisterCommandHandler },
    { "invokeMethod", scriptNatives::invokeMethod },
};

#undef ZINDO_NATIVE

static_assert (std::size (natives) == 44);

constexpr const char* fillGuard = R"js((function () {
    'use strict';
    const fill = Array.prototype.fill, from = Array.from, apply = Reflect.apply, bound = 16777216;
    const lengthOf = function (object) {
        return Math.min (Math.max (Math.trunc (Number (object.length)) || 0, 0), Number.MAX_SAFE_INTEGER);
    };
    const index = function (value, length, otherwise) {
        if (value === undefined) return otherwise;
        const number = Math.trunc (Number (value)) || 0;
        return number < 0 ? Math.max (length + number, 0) : Math.min (number, length);
    };
    const refuse = function (name) { throw new RangeError (name + ': more than ' + bound + ' elements'); };
    const define = function (target, name, value) {
        Object.defineProperty (target, name, { configurable: true, writable: true, value: value });
    };
    define (Array.prototype, 'fill', function (value) {
        const object = Object (this);
        const length = lengthOf (object);
        if (index (arguments[2], length, length) - index (arguments[1], length, 0) > bound) refuse ('fill');
        return apply (fill, object, arguments);
    });
    define (Array, 'from', function (items) {
        if (items != null && typeof items[Symbol.iterator] !== 'function' && lengthOf (Object (items)) > bound) refuse ('from');
        return apply (from, this, arguments);
    });
}) ();)js";

// Handlers are kept by key code alone: the modifiers of a registration play no part in the
// match, and among equal codes the multimap keeps the order of registration.
bool keyLess (const juce::KeyPress& a, const juce::KeyPress& b)
{
    return a.getKeyCode() < b.getKeyCode();
}
} // namespace

//==================================================================================================
struct GuiActionManager::Engine
{
    // V8 ends the process when one allocation finds no room under its heap's hard bound (it
    // asks the near-limit callback only about gradual growth), and one string or array may
    // take about a gigabyte at once. So the engine's hard bound lies that far above the
    // skin's, and the skin's bound is kept by stopping the script once a collection finds
    // it passed.
    static constexpr std::size_t largestSingleAllocation = std::size_t (1100) << 20;

    explicit Engine (const Limits& limits) : heapBound (limits.heapLimitBytes)
    {
        initialiseV8();
        allocator = scriptmemory::makeCappedAllocator (limits.arrayBufferLimitBytes);
        v8::Isolate::CreateParams params;
        params.array_buffer_allocator = allocator.get();
        params.constraints.ConfigureDefaultsFromHeapSize (0, limits.heapLimitBytes + largestSingleAllocation);
        isolate = v8::Isolate::New (params);
        isolate->AddNearHeapLimitCallback (nearHeapLimit, this);
        isolate->AddGCEpilogueCallback (afterCollection, this);
        // A wait on shared memory that nobody can notify would hold the message thread.
        isolate->SetAllowAtomicsWait (false);
        watchdog = std::make_unique<Watchdog> (*isolate);
    }

    ~Engine()
    {
        watchdog.reset();
        dropContext();
        isolate->Dispose();
    }

    std::size_t usedHeap() const
    {
        v8::HeapStatistics statistics;
        isolate->GetHeapStatistics (&statistics);
        return statistics.used_heap_size();
    }

    // Only a running script is stopped: a collection between runs must not end the next one.
    static void afterCollection (v8::Isolate*, v8::GCType, v8::GCCallbackFlags, void* data)
    {
        auto& engine = *static_cast<Engine*> (data);

        if (engine.depth > 0 && ! engine.outOfMemory && engine.usedHeap() > engine.heapBound)
        {
            engine.outOfMemory = true;
            engine.isolate->TerminateExecution();
        }
    }

    // Reached only when the heap grew past the hard bound regardless: stop the script and
    // give it room to unwind rather than let V8 abort the program.
    static size_t nearHeapLimit (void* data, size_t currentLimit, size_t)
    {
        auto& engine = *static_cast<Engine*> (data);
        engine.outOfMemory = true;
        engine.isolate->TerminateExecution();
        return currentLimit + largestSingleAllocation;
    }

    void dropContext()
    {
        if (! context.IsEmpty())
        {
            const v8::Isolate::Scope isolateScope (isolate);
            const v8::HandleScope handles (isolate);
            context.Get (isolate)->DetachGlobal();
        }

        context.Reset();
        globalTemplate.Reset();
    }

    void makeContext()
    {
        auto global = v8::ObjectTemplate::New (isolate);

        for (const auto& native : natives)
            global->Set (isolate, native.name, v8::FunctionTemplate::New (isolate, native.callback));

        globalTemplate.Reset (isolate, global);
        const auto made = v8::Context::New (isolate, nullptr, global);

        // WebAssembly memories are reserved outside every bound of ours, and a skin has no use
        // for them.
        {
            const v8::Context::Scope scope (made);
            juce::ignoreUnused (made->Global()->Delete (made, toV8 (isolate, juce::String ("WebAssembly"))));

            // Filling a sparse array, or making an array of an array-like object, element by
            // element is one loop inside the engine that no termination reaches, and it grows
            // the heap without end: "new Array (1e8).fill (0)" would take gigabytes and a
            // minute before it could be stopped.
            const v8::TryCatch ignored (isolate);
            v8::Local<v8::Script> guard;

            if (v8::Script::Compile (made, toV8 (isolate, juce::String (fillGuard))).ToLocal (&guard))
                juce::ignoreUnused (guard->Run (made));
        }

        context.Reset (isolate, made);
    }

    std::unique_ptr<v8::ArrayBuffer::Allocator> allocator;
    v8::Isolate* isolate = nullptr;
    std::unique_ptr<Watchdog> watchdog;
    v8::Global<v8::ObjectTemplate> globalTemplate;
    v8::Global<v8::Context> context;
    const std::size_t heapBound;
    int depth = 0;
    int openDialogs = 0;
    int alertsThisRun = 0;
    bool outOfMemory = false;
};

//==================================================================================================
GuiActionManager::GuiActionManager() : keyPressHandlers (keyLess)
{
    instance = this;
    ScriptHost::setCurrent (this);

    controlCenter = control::ControlCenter::getInstance();

    if (controlCenter != nullptr)
    {
        controlCenter->addStateChangeListener (this);
        controlCenter->addTakeOverListener (this);
    }
}

void GuiActionManager::watchComponent (LayoutComponent& component)
{
    component.addListener (this);

    if (component.getScript (LayoutComponent::onResized).isNotEmpty()
        || component.getScript (LayoutComponent::onVisibilityChanged).isNotEmpty())
        component.addComponentListener (this);

    // Components of earlier builds that are gone make room first.
    watchedComponents.erase (std::remove_if (watchedComponents.begin(), watchedComponents.end(),
                                             [] (const auto& watched) { return watched == nullptr; }),
                             watchedComponents.end());
    watchedComponents.emplace_back (&component);
}

GuiActionManager::~GuiActionManager()
{
    *alive = false;

    // The skin's components may outlive the host (they stay in their window until it closes):
    // none may call it afterwards.
    for (auto& watched : watchedComponents)
    {
        if (auto* component = watched.getComponent())
        {
            component->removeListener (this);
            component->removeComponentListener (this);

            if (auto* content = component->getContentComponent())
            {
                if (auto* button = dynamic_cast<juce::Button*> (content))
                    button->removeListener (this);
                if (auto* slider = dynamic_cast<juce::Slider*> (content))
                    slider->removeListener (this);
                if (auto* editor = dynamic_cast<juce::TextEditor*> (content))
                    editor->removeListener (this);
            }
        }
    }

    // A centre that went first has nothing to leave.
    if (controlCenter != nullptr && control::ControlCenter::getInstance() == controlCenter)
    {
        controlCenter->removeStateChangeListener (this);
        controlCenter->removeTakeOverListener (this);
    }

    for (const auto& [id, text] : pendingTimeouts)
        stopTimer ((int) id);

    engine.reset();

    if (instance == this)
        instance = nullptr;

    if (ScriptHost::getCurrent() == this)
        ScriptHost::setCurrent (nullptr);
}

void GuiActionManager::setAliasTranslator (control::AliasTranslator* translator)
{
    aliasTranslator = translator;
    bindPendingControlHandlers();
}

const juce::StringArray& GuiActionManager::getNativeNames()
{
    static const auto names = []
    {
        juce::StringArray list;

        for (const auto& native : natives)
            list.add (native.name);

        return list;
    }();

    return names;
}

bool GuiActionManager::hasContext() const noexcept
{
    return engine != nullptr && ! engine->context.IsEmpty();
}

juce::String GuiActionManager::escapeQuotes (const juce::String& text)
{
    return maquillage::escapeQuotes (text);
}

juce::String GuiActionManager::quotedCallSuffix (const juce::String& text)
{
    return "('" + escapeQuotes (text) + "');";
}

//==================================================================================================
void GuiActionManager::runScript (const juce::String& source, const juce::String& name)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        jassertfalse; // the isolate belongs to the message thread
        return;
    }

    if (engine == nullptr)
        engine = std::make_unique<Engine> (limits);

    if (engine->globalTemplate.IsEmpty())
    {
        const v8::Isolate::Scope isolateScope (engine->isolate);
        const v8::HandleScope handles (engine->isolate);
        engine->makeContext();
    }

    juce::String ignored;
    runOnce (source, name, ignored, limits.scriptElementBudgetMs);
}

bool GuiActionManager::runCompiled (const juce::String& source, const juce::String& name, juce::String& result)
{
    return runOnce (source, name, result, limits.snippetBudgetMs);
}

bool GuiActionManager::runOnce (const juce::String& source, const juce::String& name, juce::String& result, int budgetMs)
{
    if (! hasContext() || ! juce::MessageManager::existsAndIsCurrentThread())
        return false;

    bool succeeded = false, dropState = false;
    juce::String failure;
    int line = 0;
    auto* isolate = engine->isolate;

    {
    const v8::Isolate::Scope isolateScope (isolate);
    const v8::HandleScope handles (isolate);
    const auto context = engine->context.Get (isolate);
    const v8::Context::Scope contextScope (context);

    // Only the outermost run is timed; a nested one (a snippet run by a native) is part of it.
    const bool topLevel = engine->depth == 0;
    const juce::ScopedValueSetter<int> nesting (engine->depth, engine->depth + 1);

    if (topLevel)
    {
        engine->outOfMemory = false;
        lastRunStopped = false;

        // The runs a message box's modal loop starts belong to the run that opened it.
        if (engine->openDialogs == 0)
            engine->alertsThisRun = 0;

        engine->watchdog->arm (budgetMs);
    }

    {
        const v8::TryCatch catcher (isolate);
        v8::ScriptOrigin origin (isolate, toV8 (isolate, name));
        v8::Local<v8::Script> script;
        v8::Local<v8::Value> value;

        if (v8::Script::Compile (context, toV8 (isolate, source), &origin).ToLocal (&script)
            && script->Run (context).ToLocal (&value))
        {
            succeeded = true;

            if (! value->IsUndefined())
                result = textOf (isolate, value);
        }
        else if (catcher.HasTerminated())
        {
            failure = "stopped";
        }
        else if (catcher.HasCaught())
        {
            failure = textOf (isolate, catcher.Exception());

            if (const auto message = catcher.Message(); ! message.IsEmpty())
                line = message->GetLineNumber (context).FromMaybe (0);
        }
    }

    if (topLevel)
    {
        const bool timedOut = engine->watchdog->disarm();

        if (timedOut || engine->outOfMemory || isolate->IsExecutionTerminating())
        {
            isolate->CancelTerminateExecution();

            // A run that ended in a builtin no termination reaches has succeeded all the same.
            failure = timedOut ? "stopped after " + juce::String (budgetMs) + " ms"
                               : juce::String ("stopped: out of script memory");

            const bool outOfMemory = engine->outOfMemory;

            if (outOfMemory)
            {
                isolate->RestoreOriginalHeapLimit();
                isolate->LowMemoryNotification();
            }

            succeeded = false;
            lastRunStopped = true;
            engine->outOfMemory = false;

            // What the script filled may still be reachable from the skin's globals: the next
            // script would then find no room.
            dropState = outOfMemory && engine->openDialogs == 0 && engine->usedHeap() > engine->heapBound / 2;

            if (dropState)
                failure << "; the skin's script state was dropped";

            reportSkinTrouble (outOfMemory ? "memory" : "time",
                               juce::translate ("A skin script was stopped (%s).")
                                   .replace ("%s", name + ": " + failure));
        }
    }
    }

    if (dropState)
    {
        // Outside every scope of the run: the skin's scripts go on in a fresh context.
        for (const auto& [id, text] : pendingTimeouts)
            stopTimer ((int) id);

        pendingTimeouts.clear();
        engine->dropContext();
        isolate->LowMemoryNotification();

        const v8::Isolate::Scope isolateScope (isolate);
        const v8::HandleScope handles (isolate);
        engine->makeContext();
    }

    if (! succeeded)
    {
        if (failure.isEmpty())
            failure = "failed";

        lastError = name + (line > 0 ? ":" + juce::String (line) : juce::String()) + ": " + failure;
        trace::trace (trace::here(), "Skin script " + lastError);
    }

    return succeeded;
}

int GuiActionManager::executeSnippet (const juce::String& text, juce::String& result, int delayMs)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        jassertfalse; // postSnippet runs a text from another thread
        return -1;
    }

    auto* manager = getLayoutManager();

    if (! hasContext() || manager == nullptr || ! manager->hasLoaded())
        return -1;

    const auto source = text + "\n";

    if (delayMs != 0)
    {
        if (timeoutsStopped)
            return -1;

        const auto id = timeoutCounter++;
        pendingTimeouts[id] = source;
        startTimer ((int) id, juce::jmax (1, delayMs));
        return (int) id;
    }

    return runCompiled (source, "console", result) ? 0 : -1;
}

void GuiActionManager::postSnippet (const juce::String& text)
{
    juce::MessageManager::callAsync ([weak = std::weak_ptr<bool> (alive), this, text]
    {
        if (const auto token = weak.lock(); token != nullptr && *token)
        {
            juce::String ignored;
            executeSnippet (text, ignored, 0);
        }
    });
}

bool GuiActionManager::runModalDialog (const std::function<void()>& showDialog)
{
    // Outside a script run there is no budget to hold.
    if (engine == nullptr || engine->depth == 0)
    {
        showDialog();
        return true;
    }

    if (engine->outOfMemory)
        return false;

    const auto left = engine->watchdog->pause();

    if (! left.has_value())
        return false;

    // Runs the modal loop starts are top-level runs with budgets of their own. The waiting run
    // gets its depth and its time back however the dialog ends, unless the host went meanwhile.
    struct Resume
    {
        ~Resume()
        {
            if (const auto token = hostAlive.lock(); token != nullptr && *token)
            {
                engine.depth = depth;
                engine.watchdog->armFor (left);
            }
        }

        Engine& engine;
        int depth;
        std::chrono::steady_clock::duration left;
        std::weak_ptr<bool> hostAlive;
    };

    const Resume resume { *engine, std::exchange (engine->depth, 0), *left, alive };
    const juce::ScopedValueSetter<int> open (engine->openDialogs, engine->openDialogs + 1);
    showDialog();
    return true;
}

bool GuiActionManager::admitAlert()
{
    if (engine == nullptr || engine->alertsThisRun < limits.alertsPerRun)
    {
        if (engine != nullptr)
            ++engine->alertsThisRun;

        return true;
    }

    if (engine->alertsThisRun++ == limits.alertsPerRun)
        reportSkinTrouble ("alerts", juce::translate ("A skin script asked for more than %d message boxes in one run: "
                                                      "the others were not shown.")
                                         .replace ("%d", juce::String (limits.alertsPerRun)));

    return false;
}

void GuiActionManager::reportSkinTrouble (const juce::String& kind, const juce::String& message)
{
    maquillage::reportSkinTrouble (troublesReported, kind, message);
}

void GuiActionManager::resetScripts()
{
    for (const auto& [id, text] : pendingTimeouts)
        stopTimer ((int) id);

    pendingTimeouts.clear();
    keyPressHandlers.clear();
    timeoutsStopped = false;
    stoppedTimeoutsInARow = 0;
    troublesReported.clearQuick();

    // Control handlers name functions of the scripts being dropped: the next skin's scripts
    // register their own again, so keeping these would call each of them once more per reload
    // and call functions of a skin that is gone.
    controlHandlers.clear();
    pendingControlHandlers.clear();

    if (engine != nullptr)
        engine->dropContext();
}

//==================================================================================================
control::ControlAddress GuiActionManager::translate (const juce::String& alias) const
{
    control::ControlAddress address;

    if (aliasTranslator != nullptr)
        aliasTranslator->getAddressForAlias (alias, address);

    return address;
}

void GuiActionManager::dispatch (const juce::String& alias, const control::ControlAction& action)
{
    const auto address = translate (alias);

    // A nil address reaches no control.
    if (address.getSpace() == control::ControlAddress::nilSpace)
        return;

    if (auto* centre = control::ControlCenter::getInstance())
        centre->perform (control::ControlCommand (address, action), control::Modifiers());
}

void GuiActionManager::dispatchStringControl (const juce::String& alias, const juce::String& text)
{
    dispatch (alias, control::ControlAction (control::ControlAction::setString, control::ControlValue::makeString (text)));
}

void GuiActionManager::dispatchNormalControl (const juce::String& alias, double value)
{
    dispatch (alias, control::ControlAction (control::ControlAction::setNormal, control::ControlValue::makeNormal (value)));
}

void GuiActionManager::dispatchIntegerControl (const juce::String& alias, int value)
{
    dispatch (alias, control::ControlAction (control::ControlAction::setInteger, control::ControlValue::makeInteger (value)));
}

void GuiActionManager::dispatchLogicControl (const juce::String& alias, bool value)
{
    dispatch (alias, control::ControlAction (control::ControlAction::setLogic, control::ControlValue::makeLogic (value)));
}

void GuiActionManager::dispatchTriggerControl (const juce::String& alias)
{
    dispatch (alias, control::ControlAction (control::ControlAction::trigger));
}

control::ControlValue GuiActionManager::readValue (const juce::String& alias) const
{
    control::ControlValue value;
    const auto address = translate (alias);

    if (address.getSpace() != control::ControlAddress::nilSpace)
        if (auto* centre = control::ControlCenter::getInstance())
            centre->getValue (address, value);

    return value;
}

juce::String GuiActionManager::getStringControlState (const juce::String& alias)
{
    const auto value = readValue (alias);
    return value.isString() ? value.getText() : juce::String();
}

double GuiActionManager::getNormalControlState (const juce::String& alias)
{
    const auto value = readValue (alias);
    return value.isNormal() ? value.getDouble() : 0.0;
}

int GuiActionManager::getIntegerControlState (const juce::String& alias)
{
    const auto value = readValue (alias);
    return value.isInteger() ? (int) value.getInteger() : 0;
}

bool GuiActionManager::getLogicControlState (const juce::String& alias)
{
    const auto value = readValue (alias);
    return value.isLogic() && value.getLogic();
}

bool GuiActionManager::getAnswerFromRequest (const juce::String& name, const juce::String& argument)
{
    auto* manager = getLayoutManager();
    return manager != nullptr && manager->answerRequest (name, argument);
}

//==================================================================================================
void GuiActionManager::updateComponentLayout (LayoutComponent* component, bool animate)
{
    if (auto* manager = getLayoutManager())
        manager->updateComponentLayout (component, animate);
}

void GuiActionManager::updateLayout (const juce::String& id, bool animate)
{
    if (auto* manager = getLayoutManager())
        manager->updateComponentLayout (manager->getComponentById (id), animate);
}

void GuiActionManager::preventLayoutUpdate (bool prevent)
{
    if (auto* manager = getLayoutManager())
        manager->setLayoutUpdatesSuspended (prevent);
}

void GuiActionManager::preventComponentMotion (bool prevent)
{
    if (auto* manager = getLayoutManager())
        manager->setComponentMotionPrevented (prevent);
}

bool GuiActionManager::hasClass (const juce::String& id, const juce::String& className)
{
    auto* manager = getLayoutManager();
    return manager != nullptr && manager->hasClass (id, className);
}

void GuiActionManager::invokeMethod (const juce::String& id, const juce::String& method, const juce::String& argument)
{
    if (auto* manager = getLayoutManager())
        manager->invokeMethod (id, method, argument);
}

void GuiActionManager::addClass (const juce::String& id, const juce::String& classNames, bool update, bool animate)
{
    if (auto* manager = getLayoutManager())
        manager->addClass (id, classNames, update, animate);
}

void GuiActionManager::removeClass (const juce::String& id, const juce::String& classNames, bool update, bool animate)
{
    if (auto* manager = getLayoutManager())
        manager->removeClass (id, classNames, update, animate);
}

void GuiActionManager::modifyClasses (const juce::String& id, const juce::String& toRemove, const juce::String& toAdd,
                                      bool update, bool animate)
{
    if (auto* manager = getLayoutManager())
        manager->modifyClasses (id, toRemove, toAdd, update, animate);
}

void GuiActionManager::appendChild (const juce::String& id, const juce::String& markup)
{
    if (auto* manager = getLayoutManager())
        manager->appendChild (id, markup);
}

void GuiActionManager::removeChild (const juce::String& id, int fadeOutMs)
{
    if (auto* manager = getLayoutManager())
        manager->removeChild (id, fadeOutMs);
}

void GuiActionManager::moveComponent (const juce::String& id, const juce::String& targetId, const juce::String& afterId)
{
    if (auto* manager = getLayoutManager())
        manager->moveComponent (id, targetId, afterId);
}

bool GuiActionManager::isMouseOver (const juce::String& id)
{
    auto* manager = getLayoutManager();
    return manager != nullptr && manager->isMouseOver (id);
}

void GuiActionManager::switchCase (const juce::String& switchId, const juce::String& caseId)
{
    if (auto* manager = getLayoutManager())
        manager->switchCase (switchId, caseId);
}

} // namespace maquillage
