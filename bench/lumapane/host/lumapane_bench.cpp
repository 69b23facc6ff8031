// lumapane_bench: the real video plug-in in a small host of its own, without the program's main
// window. It loads LumapaneFull.so, wraps its object in the host object (on a skin with the six
// video windows), activates it and prints the time until the plug-in publishes
// "VideoEngineStarted" = true, the master window's colour, the frame rate after three seconds,
// and whether a "video::Core" thread is left once the plug-in is deactivated and destroyed. The
// desk under it is the session's decks A and B, their engines rendered by the Silent device, so
// that the plug-in is connected to real decks and runs beside a running audio engine.
// Run it on an X server: scripts/own-display.sh build/bench/lumapane/host/lumapane_bench
// Exit status 0 when the engine started within 3 s, the master showed black, the decks' engines
// kept rendering and no render thread was left.
#include "velqa/core/plugin/host/PluginLibrary.h"
#include "velqa/core/plugin/host/PluginShellHost.h"

#include "core/DisplaySession.h"
#include "core/Realtime.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vsp/Vsp.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "vice/HeavyWeightWindowComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace
{
using Clock = std::chrono::steady_clock;

const char* const skinText = "<application><head><style><desk width=\"1280\" height=\"720\"/>"
                             "<big width=\"640\" height=\"360\"/><small width=\"320\" height=\"180\"/></style></head>"
                             "<body class=\"desk\">"
                             "<native id=\"videoMaster\" class=\"big\"/>"
                             "<native id=\"videoMasterPreview\" class=\"small\"/>"
                             "<native id=\"videoPlayer1\" class=\"small\"/>"
                             "<native id=\"videoPlayer2\" class=\"small\"/>"
                             "<native id=\"videoSamplerC\" class=\"small\"/>"
                             "<native id=\"videoSamplerD\" class=\"small\"/>"
                             "</body></application>";

/** The host object, with the engine's start taken where the plug-in publishes it and the bench's
    window as the main window. */
class BenchHost : public velqa::PluginShellHost
{
public:
    BenchHost (pluginsdk::PluginInterface* object, maquillage::LayoutManager* layout, juce::Component& window)
        : PluginShellHost (object, nullptr, layout), mainWindow (window)
    {
    }

    void publishControlLogic (std::uint8_t family, std::uint8_t instance, int control, bool value) override
    {
        if (family == 9 && instance == 1 && control == 2)
        {
            if (value && ! started)
                startedAt = Clock::now();

            started = value;
        }

        PluginShellHost::publishControlLogic (family, instance, control, value);
    }

    juce::ComponentPeer* getFocusedPeer() override { return mainWindow.getPeer(); }

    void* attachNativeWindow (pluginsdk::ByteText id, void* window) override
    {
        attached.add (id);
        windowListener = window;
        return PluginShellHost::attachNativeWindow (id, window);
    }

    /** What taking the plug-in's skin patches away does in the program: the windows no longer
        tell the renderer of their moves. A deactivated plug-in leaves them attached. */
    void detachAll()
    {
        for (const auto& id : attached)
            PluginShellHost::detachNativeWindow (id.toRawUTF8(), windowListener);

        attached.clear();
    }

    juce::StringArray attached;
    void* windowListener = nullptr;

    juce::Component& mainWindow;
    bool started = false;
    Clock::time_point startedAt;
};

bool hasRenderThread()
{
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "video::Core")
            return true;

    return false;
}

/** The share of the window's pixels that are black (all channels below 16). */
double blackShare (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr || window == 0)
        return 0.0;

    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    double share = 0.0;

    if (auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap))
    {
        long black = 0, all = 0;

        for (int y = 0; y < attributes.height; y += 4)
            for (int x = 0; x < attributes.width; x += 4)
            {
                const auto pixel = XGetPixel (image, x, y);
                black += ((pixel >> 16) & 0xff) < 16 && ((pixel >> 8) & 0xff) < 16 && (pixel & 0xff) < 16 ? 1 : 0;
                ++all;
            }

        share = all > 0 ? (double) black / (double) all : 0.0;
        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return share;
}

/** The bench's main window: mid grey, so that a video window showing black stands out. */
struct GreyWindow : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
};

/** Decks A and B with their engines, rendered in every block of the sound card (the Silent
    device, paced like a card) into a scratch buffer. */
class SilentDesk : private juce::AudioIODeviceCallback
{
public:
    SilentDesk()
    {
        vsp::initialise();
        velqa::MediaFormatManager::getInstance();
        devices.addAudioDeviceType (std::make_unique<velqa::SilentAudioIODeviceType> (
            velqa::SilentAudioIODeviceType::Options { 0, 2, velqa::SilentAudioIODevice::Mode::paced }));
        devices.setCurrentAudioDeviceType (velqa::SilentAudioIODeviceType::typeName, true);
        error = devices.initialise (0, 2, nullptr, false);

        for (int deck = 0; deck < 2; ++deck)
        {
            engines[(size_t) deck] = std::make_unique<velqa::PlayerAudioProcessor> (deck);
            engines[(size_t) deck]->prepareToPlay (44100.0, velqa::SilentAudioIODevice::defaultBufferSize);
            decks.getPlayer (deck)->setAudioProcessor (engines[(size_t) deck].get());
        }

        devices.addAudioCallback (this);
    }

    ~SilentDesk() override
    {
        devices.removeAudioCallback (this);
        devices.closeAudioDevice();

        for (int deck = 0; deck < 2; ++deck)
        {
            decks.getPlayer (deck)->setAudioProcessor (nullptr);
            engines[(size_t) deck]->collectRetiredMedia();
        }
    }

    juce::String getDeviceName() const
    {
        auto* device = devices.getCurrentAudioDevice();
        return device != nullptr ? device->getName() : "none (" + error + ")";
    }

    int getBlocks() const noexcept { return blocks.load(); }

private:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) ZINDO_REALTIME override
    {
        for (auto& engine : engines)
        {
            scratch.clear();
            engine->processBlock (scratch, midi);
        }

        for (int channel = 0; channel < numOutputs; ++channel)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);

        blocks.fetch_add (1);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        scratch.setSize (2, device->getCurrentBufferSizeSamples());
    }

    void audioDeviceStopped() override {}

    juce::AudioDeviceManager devices;
    juce::String error;
    velqa::SessionDecks decks;
    std::array<std::unique_ptr<velqa::PlayerAudioProcessor>, 2> engines;
    juce::AudioBuffer<float> scratch { 2, velqa::SilentAudioIODevice::defaultBufferSize };
    juce::MidiBuffer midi;
    std::atomic<int> blocks { 0 };
};

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

int main()
{
    if (! core::openDisplaySession())
    {
        std::printf ("no X display: run it on one (scripts/own-display.sh)\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    auto skinFolder = juce::File::createTempFile ("lumapane-bench-skin");
    skinFolder.createDirectory();
    skinFolder.getChildFile ("application.xml").replaceWithText (skinText);

    int status = 0;

    {
        SilentDesk desk;
        std::printf ("sound card: %s\n", desk.getDeviceName().toRawUTF8());
        GreyWindow window;
        maquillage::LayoutManager layout;
        layout.scriptRunner = [] (const juce::String&, const juce::String&) {};
        layout.setHostComponent (&window);

        if (layout.load (skinFolder.getFullPathName(), true, true, true) != maquillage::skinBuilt)
        {
            std::printf ("the bench's skin did not build\n");
            skinFolder.deleteRecursively();
            return 2;
        }

        if (auto* m = layout.getComponentById ("videoMaster"))
            std::printf ("master window: %s\n", m->getScreenBounds().toString().toRawUTF8());
        window.addToDesktop (0);
        window.setVisible (true);
        pump (200);

        const auto loadStart = Clock::now();
        velqa::PluginLibrary library;
        auto* object = library.load (LUMAPANE_PATH);

        if (object == nullptr)
        {
            std::printf ("LumapaneFull.so did not load\n");
            skinFolder.deleteRecursively();
            return 2;
        }

        {
            BenchHost host (object, &layout, window);
            const auto loaded = Clock::now();
            host.controlsReady = true;

            const auto activation = Clock::now();
            object->activate();

            while (! host.started && Clock::now() - activation < std::chrono::seconds (10))
                pump (5);

            using ms = std::chrono::duration<double, std::milli>;
            std::printf ("load and connect: %.1f ms\n", ms (loaded - loadStart).count());

            if (host.started)
            {
                const double startMs = ms (host.startedAt - activation).count();
                std::printf ("VideoEngineStarted true after %.1f ms (target 3000 ms): %s\n", startMs,
                             startMs <= 3000.0 ? "met" : "missed");
                status |= startMs <= 3000.0 ? 0 : 1;
            }
            else
            {
                std::printf ("VideoEngineStarted never became true within 10 s\n");
                status |= 1;
            }

            const int blocksBefore = desk.getBlocks();
            pump (3000);
            std::printf ("frame rate: %.1f fps\n", object->getFrameRate());
            const int rendered = desk.getBlocks() - blocksBefore;
            std::printf ("audio blocks rendered meanwhile: %d (%.0f %% of the card's pace)\n", rendered,
                         100.0 * rendered * velqa::SilentAudioIODevice::defaultBufferSize / (3.0 * 44100.0));
            status |= rendered > 0 ? 0 : 16;

            auto* master = layout.getComponentById ("videoMaster");
            auto* heavy = master != nullptr ? dynamic_cast<vice::HeavyWeightWindowComponent*> (master->getContentComponent())
                                            : nullptr;
            const double black = heavy != nullptr ? blackShare ((unsigned long) heavy->getNativeWindowHandle()) : 0.0;
            const double around = blackShare ((unsigned long) window.getPeer()->getNativeHandle());
            std::printf ("master window black: %.0f %% of its pixels (the main window around it: %.0f %%)\n",
                         black * 100.0, around * 100.0);
            status |= black > 0.99 ? 0 : 4;

            object->deactivate();
            host.detachAll();
        }

        // The framework's threads are detached: one that has been waited for may still be on
        // its way out for a moment.
        bool left = hasRenderThread();
        for (int waited = 0; left && waited < 3000; waited += 50)
        {
            juce::Thread::sleep (50);
            left = hasRenderThread();
        }
        std::printf ("video::Core thread after deactivation and destruction: %s\n", left ? "still there" : "gone");
        status |= left ? 8 : 0;
        library.unload();
        window.removeFromDesktop();
    }

    skinFolder.deleteRecursively();
    return status;
}
