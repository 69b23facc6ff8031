// The render tree's control messages, channels and recording on a real GL context: what each
// message kind answers and changes in the planes, FX box, titlers and registrar; channel loads
// of real video files (parked and reused sources); who deletes a source a message carries.

#include "GlFixture.h"

#include "../VideoFixtures.h"

#include "video/ControlMessageQueue.h"
#include "video/FxBox.h"
#include "video/ImageTitler.h"
#include "video/Plane.h"
#include "video/Recorder.h"
#include "video/SourceEmpty.h"
#include "video/SourceHandle.h"
#include "video/SourceVideoClientThreaded.h"
#include "video/TextTitler.h"
#include "video/VideoDriver.h"

#include <OgreCamera.h>
#include <OgreTexture.h>
#include <OgreViewport.h>

#include <map>
#include <mutex>
#include <set>

namespace zindo::test
{
namespace
{

using video::ControlMessage;

/** A mixer plane that remembers the last value and flags of every constant it was given. */
class RecordingMixerPlane : public video::MixerPlane
{
public:
    using video::MixerPlane::MixerPlane;

    struct Write
    {
        float value = 0;
        bool remember = false, force = false;
        int count = 0;
    };

    void setParam (const juce::String& constant, float value, bool remember, bool force) override
    {
        auto& write = writes[constant];
        write = { value, remember, force, write.count + 1 };
        video::MixerPlane::setParam (constant, value, remember, force);
    }

    void setVector3Param (const juce::String& constant, float x, float y, float z) override
    {
        vectors[constant] = { x, y, z };
        video::MixerPlane::setVector3Param (constant, x, y, z);
    }

    std::map<juce::String, Write> writes;
    std::map<juce::String, std::array<float, 3>> vectors;
};

class RecordingTree : public TestRenderTree
{
public:
    using TestRenderTree::TestRenderTree;

    bool processMessage (const ControlMessage& message) override
    {
        if (message.getKind() == jobKind)
            return TestRenderTree::processMessage (message);

        return video::CoreRenderTree::processMessage (message);
    }

    RecordingMixerPlane* recordingPlane (int index) const { return dynamic_cast<RecordingMixerPlane*> (getPlane (index)); }

protected:
    std::unique_ptr<video::MixerPlane> makeMixerPlane (const juce::String& name, int index) override
    {
        return std::make_unique<RecordingMixerPlane> (name, getSceneManager (index), windows[(size_t) index].mainViewport,
                                                      windows[(size_t) index].backgroundViewport, getCore()->lock);
    }
};

/** A source that keeps count of its kind: which objects live, and a second deletion of one. */
class CountedSource : public video::SourceEmpty
{
public:
    CountedSource()
    {
        const std::lock_guard<std::mutex> guard (lock());
        live().insert (this);
    }

    ~CountedSource() override
    {
        const std::lock_guard<std::mutex> guard (lock());
        if (live().erase (this) == 0)
            ++doubleDeletions();
    }

    juce::String getTypeName() const override { return "SourceCounted"; }
    void setPosition (double milliseconds) override { position = milliseconds; }

    double position = -2;

    /** The sources alive now: made here while the render thread deletes others. */
    static size_t liveCount()
    {
        const std::lock_guard<std::mutex> guard (lock());
        return live().size();
    }

    static void forgetAll()
    {
        const std::lock_guard<std::mutex> guard (lock());
        live().clear();
        doubleDeletions() = 0;
    }

    static int deletedTwice()
    {
        const std::lock_guard<std::mutex> guard (lock());
        return doubleDeletions();
    }

private:
    static std::mutex& lock()
    {
        static std::mutex mutex;
        return mutex;
    }

    static std::set<const CountedSource*>& live()
    {
        static std::set<const CountedSource*> objects;
        return objects;
    }

    static int& doubleDeletions()
    {
        static int count = 0;
        return count;
    }
};

class RenderTreeMessages : public GlTest
{
protected:
    void SetUp() override
    {
        TestRenderTree::treePlanes = true;
        GlTest::SetUp();

        // The same windows, with the tree that records what its mixer planes are told.
        core = std::make_unique<video::Core> ([this] (video::Core& owner, video::DataSourceRegistrar& registrar)
        {
            auto made = std::make_unique<RecordingTree> (&owner, &registrar);
            testTree = made.get();
            recordingTree = made.get();
            return made;
        });
        core->setEngineLogFile (folder.getChildFile ("engine.log"));
        core->settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
        imageSettings = video::ImageTitler::settings();
    }

    void TearDown() override
    {
        GlTest::TearDown();
        TestRenderTree::treePlanes = false;
        video::ImageTitler::settings() = imageSettings;
    }

    /** Deck windows, and sampler windows when asked; then the core starts. */
    void start (bool samplers)
    {
        for (int i = 0; i < 4; ++i)
        {
            extra[i] = ::XCreateSimpleWindow (display, topLevel, 10 + 80 * i, 200, 64, 36, 0, 0, 0);
            ::XMapWindow (display, extra[i]);
        }
        ::XSync (display, False);
        core->setWindowHandles (master, preview, extra[0], extra[1], samplers ? extra[2] : 0, samplers ? extra[3] : 0);
        startAndWaitUntilReady (*core);
    }

    void onRenderThread (const std::function<void()>& job)
    {
        ASSERT_TRUE (tree().runOnRenderThread (*core, job)) << "the render thread did not run the job";
    }

    /** Posts the message and waits until the render thread has handled it. */
    void send (const ControlMessage& message)
    {
        core->postMessage (message);
        onRenderThread ([] {});
    }

    /** Pumps the message loop until the condition, read on the render thread, holds. */
    bool renderThreadSees (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        return runMessageLoopUntil ([&]
        {
            bool seen = false;
            tree().runOnRenderThread (*core, [&] { seen = condition(); });
            return seen;
        }, timeoutMs);
    }

    RecordingTree* recordingTree = nullptr;
    video::ImageTitler::Settings imageSettings;
    Window extra[4] {};
};

TEST_F (RenderTreeMessages, EveryKindAnswersWhetherAFrameIsDue)
{
    start (true);
    const std::set<int> noFrame { 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 28, 34, 35, 36, 44, 55 };

    onRenderThread ([&]
    {
        for (int kind = 0; kind <= 60; ++kind)
        {
            const bool expected = kind <= 58 && noFrame.count (kind) == 0;
            EXPECT_EQ (tree().processMessage ({ 0, kind }), expected) << "kind " << kind;
        }

        // Also with the arguments the kinds expect, when they change nothing.
        EXPECT_TRUE (tree().processMessage ({ -1, ControlMessage::TransitionProgress, tree().getProgress() }));
        EXPECT_TRUE (tree().processMessage ({ -1, ControlMessage::InputRoute, 0, tree().getInputRoute (0) }));

        // A batch of source events alone renders nothing; a partial-track event does.
        video::ControlMessageQueue batch;
        for (const int kind : { (int) ControlMessage::CuePositionChanged, (int) ControlMessage::LocatorPositionChanged,
                                (int) ControlMessage::LoopStarted, (int) ControlMessage::LoopChanged,
                                (int) ControlMessage::LoopStopped, (int) ControlMessage::SamplerDPadLoopStarted })
            batch.post ({ 0, kind, 1000.0, 2000.0, 3000.0, 4000.0 });
        EXPECT_FALSE (batch.drain ([&] (const ControlMessage& m) { return tree().processMessage (m); }));

        batch.post ({ 0, ControlMessage::LoopStarted, 1000.0, 2000.0, 3000.0 });
        batch.post ({ 0, ControlMessage::PartialTrack, 0.0, 5000.0 });
        EXPECT_TRUE (batch.drain ([&] (const ControlMessage& m) { return tree().processMessage (m); }));
    });
}

TEST_F (RenderTreeMessages, InputsWithoutAWindowAndTheMasterAlpha)
{
    start (false);
    auto* mixer = recordingTree->recordingPlane (video::CoreRenderTree::masterWindow);
    ASSERT_NE (mixer, nullptr);

    // Input C has no window: it shows nothing and keeps no route, so the same route again is
    // carried out again rather than skipped.
    onRenderThread ([&] { mixer->writes.clear(); });
    send ({ -1, ControlMessage::InputRoute, 2, 1 });
    send ({ -1, ControlMessage::InputRoute, 2, 1 });
    onRenderThread ([&]
    {
        EXPECT_EQ (mixer->writes["alphaC"].value, 0.0f);
        EXPECT_EQ (mixer->writes["alphaC"].count, 2);
        EXPECT_EQ (mixer->writes.count ("routeC"), 0u);
        EXPECT_EQ (tree().getInputRoute (2), -1);
    });

    // Input B has one: a route it already has is skipped, a new one is taken.
    send ({ -1, ControlMessage::InputRoute, 1, 1 });
    onRenderThread ([&] { EXPECT_EQ (mixer->writes.count ("routeB"), 0u); });
    send ({ -1, ControlMessage::InputRoute, 1, 0 });
    onRenderThread ([&] { EXPECT_EQ (mixer->writes["routeB"].value, 0.0f); EXPECT_EQ (tree().getInputRoute (1), 0); });

    send ({ 10, ControlMessage::TextTitlerContent, "Live" });
    send ({ -1, ControlMessage::InputAlpha, 0.25 });
    send ({ 0, ControlMessage::InputAlpha, 0.5 });
    send ({ 3, ControlMessage::InputAlpha, 0.75 });
    send ({ 10, ControlMessage::ImageTitlerPath, "/nonexistent.png" });
    onRenderThread ([&]
    {
        EXPECT_EQ (mixer->writes["alphaM"].value, 0.25f);
        EXPECT_TRUE (mixer->writes["alphaM"].force);
        EXPECT_EQ (mixer->getAlphaM(), 0.25f);
        EXPECT_EQ (tree().getMasterAlpha(), 0.25);
        EXPECT_EQ (tree().getTextTitler()->getMasterAlpha(), 0.25);
        EXPECT_EQ (tree().getImageTitler()->getMasterAlpha(), 0.25) << "a titler made later reads it too";
        EXPECT_EQ (mixer->writes["alphaA"].value, 0.5f);
        EXPECT_NE (mixer->writes["alphaD"].value, 0.75f) << "input D has no window";
    });
}

TEST_F (RenderTreeMessages, StoringATitlerPresetWritesTheSelectedEntryOrSelectsNewPreset)
{
    start (false);
    auto& texts = *core->getRegistrar().getList ("data://video/titler/text");
    send ({ 10, ControlMessage::TextTitlerContent, "Live" });
    send ({ 10, ControlMessage::TextTitlerColour, "ff00ff00" });

    send ({ 10, ControlMessage::StoreTextTitlerPreset });
    EXPECT_EQ (texts.getFirstSelectedIndex(), 0) << "no preset selected: New Preset";

    juce::PropertySet preset;
    preset.setValue ("default", "Opening");
    texts.addItem (preset, false);
    texts.setSelected (3, true, false);
    send ({ 10, ControlMessage::StoreTextTitlerPreset });
    EXPECT_EQ (texts.getItemText (3, "textContent"), "Live");
    EXPECT_EQ (texts.getItemText (3, "textColor"), "ff00ff00");
    EXPECT_TRUE (texts.getItem (3).getBoolValue ("userEditableEntryType", false));
}

TEST_F (RenderTreeMessages, SamplerPadKeysUseTheSameNamesOnBothSamplerPlanes)
{
    start (true);

    for (const int sampler : { 2, 3 })
    {
        auto* plane = recordingTree->recordingPlane (sampler);
        ASSERT_NE (plane, nullptr);
        const int kind = sampler == 2 ? ControlMessage::SamplerCPadKey : ControlMessage::SamplerDPadKey;

        send ({ 1, kind, 0, (int) 0xff20c040u, 0.1, 0.3 });
        onRenderThread ([&]
        {
            const auto active = plane->writes["samplerKeyBIsActive"];
            EXPECT_EQ (active.value, 1.0f);
            EXPECT_FALSE (active.remember);
            EXPECT_TRUE (active.force);
            const auto colour = plane->vectors["samplerKeyB"];
            EXPECT_NEAR (colour[0], 0x20 / 255.0f, 1e-6);
            EXPECT_NEAR (colour[1], 0xc0 / 255.0f, 1e-6);
            EXPECT_NEAR (colour[2], 0x40 / 255.0f, 1e-6);
            EXPECT_FLOAT_EQ (plane->writes["samplerKeyBToleranceParam1"].value, 0.1f);
            EXPECT_FLOAT_EQ (plane->writes["samplerKeyBToleranceParam2"].value, 0.3f);
            plane->writes.clear();
            plane->vectors.clear();
        });

        // The default colour switches the key off and touches nothing else.
        send ({ 1, kind, 0, 0, 0.5, 0.5 });
        onRenderThread ([&]
        {
            EXPECT_EQ (plane->writes["samplerKeyBIsActive"].value, 0.0f);
            EXPECT_EQ (plane->writes.size(), 1u);
            EXPECT_TRUE (plane->vectors.empty());
        });
    }
}

TEST_F (RenderTreeMessages, TransitionAndMixerTypeNumbersWrapThroughTheRegistrar)
{
    start (true);
    juce::StringArray transitions;
    for (int i = 0; i < 40; ++i)
        transitions.add (i == 0 ? "brelvox_transition_compress/" : (i == 39 ? "brelvox_transition_flash/" : "brelvox_transition_fade/"));

    send ({ -1, ControlMessage::TransitionProgress, 0.3 });

    auto* mixer = dynamic_cast<video::MixerPlane*> (tree().getPlane (4));
    ASSERT_NE (mixer, nullptr);
    core->getRegistrar().setItems ("data://video/transitions", transitions);

    send ({ -1, ControlMessage::Transition, 40 });
    EXPECT_TRUE (renderThreadSees ([&] { return mixer->getBaseShaderName() == "brelvox_transition_compress"; }));
    EXPECT_EQ (core->getTransitionIndex(), 0);

    send ({ -1, ControlMessage::Transition, -1 });
    EXPECT_TRUE (renderThreadSees ([&] { return mixer->getBaseShaderName() == "brelvox_transition_flash"; }));
    EXPECT_EQ (core->getTransitionIndex(), 39);
    onRenderThread ([&]
    {
        EXPECT_FLOAT_EQ (recordingTree->recordingPlane (4)->writes["progress"].value, 0.3f)
            << "a new transition starts at the crossfader's place";
    });

    core->getRegistrar().setItems ("data://video/sampler2/mixerType",
                                  { "brelvox_sampler_mixer_split/", "brelvox_sampler_mixer_blended/", "brelvox_sampler_mixer_layered/" });
    auto* samplerD = dynamic_cast<video::MixerPlane*> (tree().getPlane (3));
    send ({ 6, ControlMessage::SamplerMixerType, -1 });
    EXPECT_TRUE (renderThreadSees ([&] { return samplerD->getBaseShaderName() == "brelvox_sampler_mixer_layered"; }));
    EXPECT_EQ (core->getSamplerMixerTypeIndex (1), 2);
}

TEST_F (RenderTreeMessages, FxUnitsTargetTheMixerAndRunTheBoxTimerWhileOn)
{
    start (false);
    send ({ 1, ControlMessage::FxUnitTarget, -1 });
    send ({ 1, ControlMessage::FxUnitOn, true });
    onRenderThread ([&] { EXPECT_EQ (tree().getFxBox().getModel (1)->getTarget(), 4); });
    EXPECT_TRUE (tree().getFxBox().isForceTimerRunning());

    send ({ 0, ControlMessage::FxUnitOn, true });
    send ({ 1, ControlMessage::FxUnitOn, false });
    EXPECT_TRUE (tree().getFxBox().isForceTimerRunning()) << "unit 0 is still on";
    send ({ 0, ControlMessage::FxUnitOn, false });
    EXPECT_FALSE (tree().getFxBox().isForceTimerRunning());
}

TEST_F (RenderTreeMessages, ImageTitlerSettingsBeforeAnyTitlerGoToTheNextOne)
{
    start (false);
    send ({ 10, ControlMessage::ImageTitlerSize, 0.4 });
    send ({ 10, ControlMessage::ImageTitlerTransparency, 0.6 });
    onRenderThread ([&] { EXPECT_EQ (tree().getImageTitler(), nullptr); });
    EXPECT_EQ (video::ImageTitler::settings().size, 0.4);

    send ({ 10, ControlMessage::ImageTitlerPath, "/nonexistent.png" });
    send ({ 10, ControlMessage::ImageTitlerSize, 0.7 });
    EXPECT_EQ (video::ImageTitler::settings().size, 0.7);
    EXPECT_EQ (video::ImageTitler::settings().transparency, 0.6);
}

TEST_F (RenderTreeMessages, ARecordingDrawsThePreviewAtItsSizeUntilTheChannelIsBoundAgain)
{
    start (false);
    const auto previewSize = [&]
    {
        juce::Point<int> size;
        onRenderThread ([&]
        {
            const auto& texture = tree().getPlane (video::CoreRenderTree::masterPreviewWindow)->getRenderTexture (0);
            size = texture ? juce::Point<int> ((int) texture->getWidth(), (int) texture->getHeight()) : juce::Point<int>();
        });
        return size;
    };
    juce::Point<int> own;
    onRenderThread ([&]
    {
        auto* viewport = tree().getCamera (video::CoreRenderTree::masterWindow)->getViewport();
        own = { viewport->getActualWidth(), viewport->getActualHeight() };
    });
    ASSERT_GT (own.x, 0);

    core->settingChanged ("VideoRecordingMode", "3");
    send ({ -1, ControlMessage::RecordFolder, folder.getFullPathName() });
    send ({ -1, ControlMessage::StartRecording });
    EXPECT_EQ (previewSize(), juce::Point<int> (1280, 720));
    EXPECT_TRUE (core->isRenderingContinuously());

    send ({ -1, ControlMessage::StopRecording });
    onRenderThread ([&]
    {
        EXPECT_TRUE (tree().getRecorder()->isStopRequested());
        tree().bindChannel (0, false);
    });
    EXPECT_EQ (previewSize(), own);
}

TEST_F (RenderTreeMessages, ARecordingCapturesTheMasterAndMuxesItWithTheHostsAudio)
{
    start (false);
    const auto audio = folder.getChildFile ("mix.ogg");
    ASSERT_TRUE (video::test::run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=10", "-c:a", "libvorbis",
                                     audio.getFullPathName() }));

    core->settingChanged ("VideoRecordingMode", "1");
    send ({ -1, ControlMessage::RecordFolder, folder.getFullPathName() });
    send ({ -1, ControlMessage::RecordFileName, "take" });
    send ({ -1, ControlMessage::RecordInfo, "artist;title;" + audio.getFullPathName() });
    send ({ -1, ControlMessage::StartRecording });

    juce::String videoPath;
    onRenderThread ([&] { videoPath = tree().getRecorder()->getVideoPath(); });
    ASSERT_TRUE (videoPath.isNotEmpty());

    // The core renders continuously while recording (25 frames a second at most): the
    // recording stops once it took 25 frames, a second on a quiet machine, longer on a busy one
    // (the mix lasts 10 s).
    int accepted = 0;

    for (int i = 0; i < 800 && accepted < 25; ++i)
    {
        juce::Thread::sleep (10);
        onRenderThread ([&] { accepted = tree().getRecorder()->getFramesAccepted(); });
    }

    ASSERT_GE (accepted, 25) << "frames taken in 8 s";
    send ({ -1, ControlMessage::StopRecording });

    video::Recorder* recorder = nullptr;
    onRenderThread ([&] { recorder = tree().getRecorder(); });

    for (int i = 0; i < 6000 && recorder->isRecording(); ++i)
        juce::Thread::sleep (10);

    ASSERT_FALSE (recorder->isRecording());
    const juce::File video (videoPath);
    ASSERT_TRUE (video.existsAsFile());
    EXPECT_FALSE (audio.exists()) << "the audio went into the recording";
    EXPECT_FALSE (video.getSiblingFile (video.getFileNameWithoutExtension() + "_mux.webm").exists());

    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (juce::StringArray { "ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                                  "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0",
                                                  video.getFullPathName() }));
    const auto streams = juce::StringArray::fromLines (probe.readAllProcessOutput().trim());
    ASSERT_EQ (streams.size(), 2) << streams.joinIntoString ("|");
    EXPECT_TRUE (streams[0].startsWith ("vp9,640,360,")) << streams[0];
    EXPECT_GE (streams[0].fromLastOccurrenceOf (",", false, false).getIntValue(), 20) << streams[0];
    EXPECT_TRUE (streams[1].startsWith ("vorbis")) << streams[1];
}

/** Real video files in the deck channel. */
class RenderTreeChannels : public RenderTreeMessages
{
protected:
    void SetUp() override
    {
        RenderTreeMessages::SetUp();
        clipA = video::test::makeClip (files.file ("a.mp4"), 160, 90, 25, 4, { "-c:v", "mpeg4" });
        clipB = video::test::makeClip (files.file ("b.mp4"), 160, 90, 25, 4, { "-c:v", "mpeg4" });
        ASSERT_TRUE (clipA.existsAsFile() && clipB.existsAsFile()) << "ffmpeg made no clips";
    }

    juce::String typeShown (int channel)
    {
        juce::String type;
        onRenderThread ([&] { type = tree().getChannelSource (channel) != nullptr ? tree().getChannelSource (channel)->getTypeName() : "none"; });
        return type;
    }

    video::test::TempFolder files;
    juce::File clipA, clipB;
};

TEST_F (RenderTreeChannels, AnEmptyLoadParksTheVideoAndTheNextVideoReusesIt)
{
    start (false);
    EXPECT_TRUE (core->isSlotFree (0)) << "the placeholder counts as free";
    EXPECT_FALSE (core->isRenderingContinuously());

    ASSERT_TRUE (core->setSource (0, clipA.getFullPathName(), 1, false, false));
    ASSERT_TRUE (renderThreadSees ([&] { return tree().getChannelSource (0)->getUri() == clipA.getFullPathName(); }));
    EXPECT_EQ (typeShown (0), "SourceVideoClientThreaded");
    EXPECT_FALSE (core->isSlotFree (0));
    EXPECT_TRUE (core->isRenderingContinuously()) << "a channel that is no longer empty renders every period";

    video::Source* video = nullptr;
    onRenderThread ([&] { video = tree().getChannelSource (0); });

    EXPECT_FALSE (core->setSource (0, {}, 0, false, false)) << "no new source was made";
    ASSERT_TRUE (renderThreadSees ([&] { return tree().getChannelSource (0) == tree().getPlaceholder (0); }));
    EXPECT_TRUE (core->isSlotFree (0));
    onRenderThread ([&] { EXPECT_EQ (tree().getParkedSource (0), video); });

    ASSERT_TRUE (core->setSource (0, clipB.getFullPathName(), 2, false, false));
    ASSERT_TRUE (renderThreadSees ([&] { return tree().getChannelSource (0)->getUri() == clipB.getFullPathName(); }));
    onRenderThread ([&]
    {
        EXPECT_EQ (tree().getChannelSource (0), video) << "the parked source was used again";
        EXPECT_EQ (tree().getParkedSource (0), nullptr);
    });

    // The same file again while it shows: the shown source stays.
    EXPECT_TRUE (core->setSource (0, clipB.getFullPathName(), 3, false, false));
    ASSERT_TRUE (renderThreadSees ([&] { return tree().getChannelSource (0) == video; }));

    // Another file while a video shows: a new source, opened while the old one still draws,
    // replaces it (the old one would have to open the file inside the core lock).
    ASSERT_TRUE (core->setSource (0, clipA.getFullPathName(), 4, false, false));
    ASSERT_TRUE (renderThreadSees ([&] { return tree().getChannelSource (0)->getUri() == clipA.getFullPathName(); }));
    onRenderThread ([&]
    {
        EXPECT_EQ (tree().getChannelSource (0)->getTypeName(), "SourceVideoClientThreaded");
        EXPECT_EQ (tree().getParkedSource (0), nullptr);
    });
}

TEST_F (RenderTreeChannels, ACameraAfterAVideoDeletesTheParkedVideo)
{
    start (false);
    ASSERT_TRUE (core->setSource (0, clipA.getFullPathName(), 1, false, false));
    ASSERT_TRUE (renderThreadSees ([&] { return tree().getChannelSource (0)->getUri() == clipA.getFullPathName(); }));
    core->setSource (0, {}, 0, false, false);
    ASSERT_TRUE (renderThreadSees ([&] { return tree().getParkedSource (0) != nullptr; }));

    // No camera exists here: the camera opens nothing, and the channel keeps its placeholder.
    EXPECT_FALSE (core->setSource (0, "device://video0", 0, false, false));
    onRenderThread ([&]
    {
        EXPECT_EQ (tree().getParkedSource (0), nullptr);
        EXPECT_EQ (tree().getChannelSource (0), tree().getPlaceholder (0));
    });
}

TEST_F (RenderTreeChannels, ALoadIntoAChannelWithoutAWindowChangesNothing)
{
    start (false);
    EXPECT_FALSE (core->setSource (2, clipA.getFullPathName(), 1, false, true));
    onRenderThread ([&] { EXPECT_EQ (tree().getChannelSource (2), tree().getPlaceholder (2)); });
}

/** The real texture writes of a video client, each noted with the frame number of the picture
    it wrote (the colour-coded clips carry it in every pixel). */
class CountingDriver : public video::VideoDriverFast
{
public:
    void upload (const void* pixels, std::size_t byteCount) override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            frames.push_back (pixels != nullptr && byteCount > 0 ? video::test::frameNumberOf ((const std::uint8_t*) pixels, 100) : -1);
            sources.push_back (pixels);
        }
        video::VideoDriverFast::upload (pixels, byteCount);
    }

    std::vector<int> written() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return frames;
    }

    /** Writes of the same cached frame as the write before: the same slot, with the same frame
        number in it (a slot filled again holds another frame). */
    int repeatedWrites() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        int repeated = 0;
        for (size_t k = 1; k < frames.size(); ++k)
            repeated += frames[k] == frames[k - 1] && sources[k] == sources[k - 1] ? 1 : 0;
        return repeated;
    }

private:
    mutable std::mutex lock;
    std::vector<int> frames;
    std::vector<const void*> sources;
};

// A playing deck's beat clock wakes the render loop many times a second, in the middle of frame
// periods; each wake-up draws a frame at the period's end, but the picture a wake-up brings is
// the one the texture already holds, so nothing is written again: every write is a new frame of
// the clip. Counted in writes and messages, not wall time.
TEST_F (RenderTreeChannels, APlayingClipWritesEachPictureOnceHoweverOftenTheLoopIsWoken)
{
    struct PlayingDeck : video::SyncClock
    {
        double getChannelMediaTime (int channel) override
        {
            return channel == 0 ? juce::Time::getMillisecondCounterHiRes() - started : -1.0;
        }

        std::atomic<double> started { juce::Time::getMillisecondCounterHiRes() };
    } deck;

    start (false);

    auto made = std::make_unique<CountingDriver>();
    auto* driver = made.get();
    auto client = std::make_unique<video::SourceVideoClientThreaded> (std::move (made));
    onRenderThread ([&] { client->setBlockCaches (tree().getFrameCache (0, 0), tree().getFrameCache (0, 1)); });
    ASSERT_TRUE (client->open (clipA.getFullPathName(), 1));
    auto* shown = client.get();
    send ({ 0, ControlMessage::ChannelSource, video::SourceHandle::owning (std::move (client)) });
    onRenderThread ([&] { ASSERT_EQ (tree().getChannelSource (0), shown); });
    core->requestRender();

    deck.started = juce::Time::getMillisecondCounterHiRes();
    core->setSyncClock (&deck);

    // The host's beat-clock value for the deck, sent far more often than the clip has frames.
    int wakeUps = 0;
    const auto played = [&]
    {
        core->postMessage ({ 0, ControlMessage::FxSyncValues, 0.5, 0.25, false });
        ++wakeUps;
        const auto frames = driver->written();
        std::set<int> distinct (frames.begin(), frames.end());
        return wakeUps >= 300 && distinct.size() >= 15;
    };
    const bool enough = runMessageLoopUntil (played, 120000);
    core->stop();

    const auto frames = driver->written();
    ASSERT_TRUE (enough) << "the clip showed " << std::set<int> (frames.begin(), frames.end()).size()
                         << " frames in " << wakeUps << " wake-ups";

    // A forced update (the layout change that shows the channel) may write a picture once more.
    EXPECT_LE (driver->repeatedWrites(), 2) << frames.size() << " writes for " << wakeUps << " wake-ups";
}

TEST_F (RenderTreeMessages, EveryChannelFollowsTheMediaTimeOfItsOwnNumber)
{
    struct Clock : video::SyncClock
    {
        double getChannelMediaTime (int channel) override { return 1000.0 * channel + 5; }
    } clock;

    start (true);
    auto made = std::make_unique<CountedSource>();
    auto* shown = made.get();
    send ({ 7, ControlMessage::ChannelSource, video::SourceHandle::owning (std::move (made)) });
    onRenderThread ([&]
    {
        ASSERT_EQ (tree().getChannelSource (7), shown);
        tree().applySyncClock (&clock);
        EXPECT_EQ (shown->position, 7005.0);
    });
}

TEST_F (RenderTreeMessages, AMessagesSourceIsDeletedOnceWhetherItIsShownOrNot)
{
    CountedSource::forgetAll();

    // Messages the render thread never handles: the queues emptied at stop delete their sources.
    for (int i = 0; i < 100; ++i)
        core->postMessage ({ 0, ControlMessage::ChannelSource, video::SourceHandle::owning (std::make_unique<CountedSource>()) });
    EXPECT_EQ (CountedSource::liveCount(), 100u);
    core->stop();
    EXPECT_EQ (CountedSource::liveCount(), 0u);

    // A thousand while rendering: shown ones replace one another, unshown ones (no such
    // channel) go with their messages, and the last shown one goes with the tree.
    start (false);
    for (int i = 0; i < 1000; ++i)
    {
        const int channel = i % 3 == 0 ? -1 : 0;
        core->postMessage ({ channel, ControlMessage::ChannelSource, video::SourceHandle::owning (std::make_unique<CountedSource>()) });

        if (i % 50 == 0)
            onRenderThread ([] {});
    }
    onRenderThread ([&] { EXPECT_LE (CountedSource::liveCount(), 1u); });

    // A lent source is never deleted by its message.
    onRenderThread ([&]
    {
        auto* placeholder = tree().getPlaceholder (1);
        { const ControlMessage lent (1, ControlMessage::ChannelSource, video::SourceHandle::lent (placeholder)); }
        EXPECT_EQ (tree().getPlaceholder (1), placeholder);
    });

    for (int i = 0; i < 20; ++i)
        core->postMessage ({ 0, ControlMessage::ChannelSource, video::SourceHandle::owning (std::make_unique<CountedSource>()) });
    core->stop();
    core.reset();
    EXPECT_EQ (CountedSource::liveCount(), 0u);
    EXPECT_EQ (CountedSource::deletedTwice(), 0);
}

} // namespace
} // namespace zindo::test
