#pragma once

// The test's handle on the scripted tablet-remote library (tests/support/krelix/fake_krelix.cpp): the same file the
// module binds, opened once more so that its log outlives the module's unbinding.

#include "support/MessageLoop.h"
#include "velqa/krelix/Module.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace zindo::test
{

class FakeKrelix
{
public:
    explicit FakeKrelix (const char* path = ZINDO_FAKE_KRELIX) : file (path)
    {
        handle = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE (handle, nullptr) << ::dlerror();
        clearLog();
        setSendDelay (0);
    }

    ~FakeKrelix()
    {
        if (handle != nullptr)
        {
            call<void (*)()> ("fakeKrelixJoin")();
            ::dlclose (handle);
        }
    }

    juce::File getFile() const { return file; }

    juce::StringArray getLog() const
    {
        auto lines = juce::StringArray::fromLines (call<const char* (*) ()> ("fakeKrelixLog")());
        lines.removeEmptyStrings();
        return lines;
    }

    void clearLog() const { call<void (*)()> ("fakeKrelixClearLog")(); }

    /** The log lines that begin with "send" (the deck data and messages the tablet got). */
    juce::StringArray getSends() const
    {
        juce::StringArray sends;

        for (const auto& line : getLog())
            if (line.startsWith ("send"))
                sends.add (line);

        return sends;
    }

    /** Runs the message loop until count sends have arrived (or 5 s). */
    juce::StringArray waitForSends (int count) const
    {
        runMessageLoopUntil ([&] { return getSends().size() >= count; }, 5000);
        return getSends();
    }

    /** A tablet introduces itself; the message loop runs until the library has its answer.
        A null text stands for one the tablet did not send. */
    int connect (const char* name, const char* id, const char* address = "127.0.0.1", int type = 0, bool runLoop = true) const
    {
        call<void (*) (const char*, const char*, const char*, int)> ("fakeKrelixConnect") (name, id, address, type);

        if (runLoop)
            runMessageLoopUntil ([&] { return connectResult() >= 0; }, 10000);

        return connectResult();
    }

    int connectResult() const { return call<int (*)()> ("fakeKrelixConnectResult")(); }

    void receive (std::initializer_list<unsigned char> bytes) const
    {
        std::vector<unsigned char> copy (bytes);
        call<void (*) (const unsigned char*, int)> ("fakeKrelixReceive") (copy.data(), static_cast<int> (copy.size()));
    }

    void closeByRemote() const { call<void (*)()> ("fakeKrelixCloseByRemote")(); }
    void setSendDelay (int ms) const { call<void (*) (int)> ("fakeKrelixSetSendDelay") (ms); }
    int sendsInProgress() const { return call<int (*)()> ("fakeKrelixSendsInProgress")(); }

private:
    template <class Function>
    Function call (const char* name) const
    {
        auto* f = handle != nullptr ? ::dlsym (handle, name) : nullptr;

        if (f == nullptr)
            throw std::runtime_error (std::string ("fake library without ") + name);

        return reinterpret_cast<Function> (f);
    }

    juce::File file;
    void* handle = nullptr;
};

/** A module listener that answers the accept question as told and records what it heard. */
struct RecordingModuleListener : krelix::ModuleListener
{
    bool answer = false;
    std::function<void()> onConnected;
    juce::StringArray asked;
    int connections = 0, disconnections = 0;
    juce::CriticalSection lock;
    std::vector<juce::MidiMessage> messages;

    bool acceptDevice (const juce::String& name, const juce::String& id) override
    {
        asked.add (name + "|" + id);
        return answer;
    }

    void connected() override
    {
        ++connections;

        if (onConnected)
            onConnected();
    }

    void disconnected() override { ++disconnections; }

    void midiMessageReceived (juce::MidiMessage m) override
    {
        const juce::ScopedLock sl (lock);
        messages.push_back (m);
    }
};

/** A module bound to the fake library with one tablet accepted, for tests of the module's
    callers: they read what reached the tablet in the fake's log. Ends the link when it goes. */
class TabletSession
{
public:
    explicit TabletSession (krelix::Module& m, bool resendOnConnection = false, const char* address = "127.0.0.1") : module (m)
    {
        module.setLibraryFile (fake.getFile());
        juce::String error;
        EXPECT_TRUE (module.setEnabled (true, error)) << error;
        acceptor.answer = true;

        if (resendOnConnection)
            acceptor.onConnected = [this] { module.resendState(); };

        module.addListener (&acceptor);
        EXPECT_EQ (fake.connect ("Pad", "0123456789abcdef", address), 1);
    }

    ~TabletSession()
    {
        fake.closeByRemote();
        runMessageLoopUntil ([this] { return acceptor.disconnections > 0; });
        module.removeListener (&acceptor);
    }

    /** Runs the message loop until what was queued has reached the library. */
    juce::StringArray drainedSends()
    {
        runMessageLoopUntil ([this] { return module.getQueuedItems() == 0 && fake.sendsInProgress() == 0; });
        runMessageLoopFor (20);
        return fake.getSends();
    }

    krelix::Module& module;
    FakeKrelix fake;
    RecordingModuleListener acceptor;
};

} // namespace zindo::test
