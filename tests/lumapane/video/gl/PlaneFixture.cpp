#include "PlaneFixture.h"

#include <OgreManualObject.h>
#include <OgreRenderTarget.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>

namespace zindo::test
{

void PlaneTest::SetUp()
{
    GlTest::SetUp();
    if (HasFatalFailure())
        return;

    startAndWaitUntilReady (*core);
    if (HasFatalFailure())
        return;

    onRenderThread ([this]
    {
        TestProgramArchive::install();
        if (auto* scene = masterScene(); scene != nullptr && scene->hasManualObject ("TestQuad"))
            scene->getManualObject ("TestQuad")->setVisible (false);
    });
}

void PlaneTest::TearDown()
{
    if (core != nullptr && core->isRendering())
        tree().runOnRenderThread (*core, [this] { planes.clear(); });

    planes.clear();
    GlTest::TearDown();
}

void PlaneTest::onRenderThread (const std::function<void()>& job)
{
    juce::String thrown;
    ASSERT_TRUE (tree().runOnRenderThread (*core, [&]
    {
        // An engine exception would end the render thread's batch: it fails the test instead.
        try
        {
            job();
        }
        catch (const std::exception& error)
        {
            thrown = error.what();
        }
    })) << "the render thread did not run the job";
    EXPECT_TRUE (thrown.isEmpty()) << thrown;
}

Ogre::SceneManager* PlaneTest::masterScene() const
{
    return tree().getSceneManager (video::CoreRenderTree::masterWindow);
}

Ogre::Viewport* PlaneTest::masterMain() const
{
    return tree().getRenderWindow (video::CoreRenderTree::masterWindow)->getViewportByZOrder (1);
}

Ogre::Viewport* PlaneTest::masterBackground() const
{
    return tree().getRenderWindow (video::CoreRenderTree::masterWindow)->getViewportByZOrder (0);
}

std::vector<std::uint32_t> PlaneTest::drawThroughStages (video::SourcePlane* plane)
{
    onRenderThread ([plane]
    {
        for (int stage = 0; stage < video::SourcePlane::stageCount; ++stage)
            if (plane->isStageActive (stage))
                plane->getStageTarget (stage)->update (false);
    });
    return readMasterWindow();
}

std::uint32_t PlaneTest::pixelAt (const std::vector<std::uint32_t>& pixels, float x, float y) const
{
    auto* window = tree().getRenderWindow (video::CoreRenderTree::masterWindow);
    const int width = (int) window->getWidth(), height = (int) window->getHeight();
    const int column = juce::jlimit (0, width - 1, (int) (x * (float) width));
    const int row = juce::jlimit (0, height - 1, (int) (y * (float) height));
    return pixels[(size_t) (row * width + column)];
}

} // namespace zindo::test
