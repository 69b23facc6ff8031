#include "GlFixture.h"

#include "video/GraphicsAdapter.h"

#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreGpuProgramParams.h>
#include <OgreTechnique.h>

#include <GL/gl.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace zindo::test
{

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

bool TestRenderTree::createPlanes()
{
    glVendor = reinterpret_cast<const char*> (::glGetString (GL_VENDOR));
    glRenderer = reinterpret_cast<const char*> (::glGetString (GL_RENDERER));
    adapterTextOnRenderThread = video::queryGraphicsAdapter();

    if (treePlanes)
        return video::CoreRenderTree::createPlanes();

    auto* scene = getSceneManager (masterWindow);

    if (scene == nullptr)
        return true;

    auto material = Ogre::MaterialManager::getSingleton().create ("TestQuad", "General");
    auto* pass = material->getTechnique (0)->getPass (0);
    pass->setLightingEnabled (false);
    pass->setDepthCheckEnabled (false);
    pass->setCullingMode (Ogre::CULL_NONE);
    pass->setVertexColourTracking (Ogre::TVC_DIFFUSE);
    // The solid-colour program of the embedded archive paints it: a compiled program for the
    // engine's program cache, and proof that the archive's programs reach the engine.
    pass->setFragmentProgram ("brelvox_colors_glsl");
    pass->getFragmentProgramParameters()->setNamedConstant ("colour", Ogre::ColourValue (1, 0, 0, 1));

    // The left half of the screen, in clip space: not symmetric, so a mirrored picture shows.
    auto* quad = scene->createManualObject ("TestQuad");
    quad->setUseIdentityProjection (true);
    quad->setUseIdentityView (true);
    quad->begin ("TestQuad", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    const Ogre::ColourValue red (1, 0, 0, 1);
    for (const auto& corner : { Ogre::Vector3 (-1, -1, 0), Ogre::Vector3 (0, -1, 0), Ogre::Vector3 (0, 1, 0),
                                Ogre::Vector3 (-1, -1, 0), Ogre::Vector3 (0, 1, 0), Ogre::Vector3 (-1, 1, 0) })
    {
        quad->position (corner);
        quad->colour (red);
    }
    quad->end();
    Ogre::AxisAlignedBox infinite;
    infinite.setInfinite();
    quad->setBoundingBox (infinite);
    scene->getRootSceneNode()->attachObject (quad);
    return true;
}

bool TestRenderTree::updateWindows()
{
    ++iterations;
    return video::CoreRenderTree::updateWindows() && onScreen;
}

bool TestRenderTree::update (bool force)
{
    ++updates;
    return video::CoreRenderTree::update (force) || ! treePlanes;
}

void TestRenderTree::layoutChanged()
{
    video::CoreRenderTree::layoutChanged();
    ++layoutChanges;
}

bool TestRenderTree::processMessage (const video::ControlMessage& message)
{
    if (message.getKind() == jobKind)
    {
        std::deque<std::function<void()>> toRun;
        {
            const std::lock_guard<std::mutex> guard (jobsLock);
            toRun.swap (jobs);
        }
        for (auto& job : toRun)
            job();
        return false;
    }

    {
        const std::lock_guard<std::mutex> guard (timesLock);
        messages.push_back (now());
    }
    return messagesChangeThePicture;
}

void TestRenderTree::frameStarted (const Ogre::FrameEvent&)
{
    {
        const std::lock_guard<std::mutex> guard (timesLock);
        starts.push_back (now());
    }

    if (const int slow = slowFrameMs.exchange (0); slow > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (slow));

    // A recording reads the frame it took at the last frame's end here, before it is drawn again.
    finishRecordingFrame();
}

void TestRenderTree::frameEnded (const Ogre::FrameEvent& event)
{
    {
        const std::lock_guard<std::mutex> guard (timesLock);
        ends.push_back (now());
    }

    // A recording takes its frame here.
    CoreRenderTree::frameEnded (event);
}

bool TestRenderTree::runOnRenderThread (video::Core& core, const std::function<void()>& job, int timeoutMs)
{
    auto done = std::make_shared<juce::WaitableEvent>();
    {
        const std::lock_guard<std::mutex> guard (jobsLock);
        jobs.push_back ([job, done] { job(); done->signal(); });
    }
    core.postMessage ({ 0, jobKind });
    return done->wait (timeoutMs);
}

std::vector<double> TestRenderTree::frameStarts() const
{
    const std::lock_guard<std::mutex> guard (timesLock);
    return starts;
}

std::vector<double> TestRenderTree::frameEnds() const
{
    const std::lock_guard<std::mutex> guard (timesLock);
    return ends;
}

std::vector<double> TestRenderTree::messageTimes() const
{
    const std::lock_guard<std::mutex> guard (timesLock);
    return messages;
}

void TestRenderTree::forgetTimes()
{
    const std::lock_guard<std::mutex> guard (timesLock);
    starts.clear();
    ends.clear();
    messages.clear();
}

void GlTest::SetUp()
{
    display = ::XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "no X display";

    const int screen = DefaultScreen (display);
    topLevel = ::XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 640, 400, 0, 0, 0);
    master = ::XCreateSimpleWindow (display, topLevel, 0, 0, 320, 180, 0, 0, 0);
    preview = ::XCreateSimpleWindow (display, topLevel, 330, 0, 160, 90, 0, 0, 0);
    ::XMapWindow (display, master);
    ::XMapWindow (display, preview);
    ::XMapWindow (display, topLevel);
    ::XSync (display, False);

    folder = juce::File::createTempFile ("videocore");
    ASSERT_TRUE (folder.createDirectory());
    const auto runtime = folder.getChildFile ("runtime");
    ASSERT_TRUE (runtime.createDirectory());
    ASSERT_TRUE (runtime.setExecutePermission (true));
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    environment.set ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8());

    core = std::make_unique<video::Core> ([this] (video::Core& owner, video::DataSourceRegistrar& registrar)
    {
        auto made = std::make_unique<TestRenderTree> (&owner, &registrar);
        testTree = made.get();
        return made;
    });
    core->setEngineLogFile (folder.getChildFile ("engine.log"));
    core->settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
    core->setWindowHandles (master, preview, 0, 0, 0, 0);
}

void GlTest::TearDown()
{
    if (core != nullptr)
    {
        core->stop();

        // A failed test shows the render system's own messages.
        if (HasFailure())
            std::fprintf (stderr, "engine log:\n%s\n", folder.getChildFile ("engine.log").loadFileAsString().toRawUTF8());
    }

    core.reset();
    folder.deleteRecursively();

    if (display != nullptr)
    {
        ::XDestroyWindow (display, topLevel);
        ::XCloseDisplay (display);
    }
}

void GlTest::startAndWaitUntilReady (video::Core& toStart)
{
    toStart.start();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return toStart.isReady(); }, 30000)) << "the core never became ready";
}

void GlTest::expectSoftwareRenderer()
{
    ASSERT_TRUE (tree().glRenderer.contains ("llvmpipe"))
        << "GL_RENDERER is \"" << tree().glRenderer << "\": the pixel checks are made for llvmpipe";
}

std::vector<std::uint32_t> GlTest::readMasterWindow()
{
    std::vector<std::uint32_t> pixels;
    tree().runOnRenderThread (*core, [&]
    {
        auto* window = tree().getRenderWindow (video::CoreRenderTree::masterWindow);
        window->update (false);
        pixels.resize ((size_t) window->getWidth() * window->getHeight());
        Ogre::PixelBox box (window->getWidth(), window->getHeight(), 1, Ogre::PF_A8R8G8B8, pixels.data());
        window->copyContentsToMemory (box, box, Ogre::RenderTarget::FB_BACK);
    });
    return pixels;
}

} // namespace zindo::test
