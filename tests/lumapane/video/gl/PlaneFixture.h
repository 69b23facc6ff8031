#pragma once

#include "GlFixture.h"
#include "TestPrograms.h"

#include "video/Plane.h"

#include <memory>
#include <vector>

namespace zindo::test
{

/** A running core whose master window shows nothing but the planes a test makes there (the
    fixture's own quad is hidden), with the test programs installed. The planes are made and
    deleted on the render thread. */
class PlaneTest : public GlTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Runs the job on the render thread and fails the test when it does not end. */
    void onRenderThread (const std::function<void()>& job);

    Ogre::SceneManager* masterScene() const;
    Ogre::Viewport* masterMain() const;
    Ogre::Viewport* masterBackground() const;

    template <typename PlaneType>
    PlaneType* makePlane (const juce::String& name)
    {
        PlaneType* made = nullptr;
        onRenderThread ([&]
        {
            auto plane = std::make_unique<PlaneType> (name, masterScene(), masterMain(), masterBackground(), core->lock);
            made = plane.get();
            planes.push_back (std::move (plane));
        });
        return made;
    }

    /** Updates the active effect stages of the plane, in order, then reads the master window. */
    std::vector<std::uint32_t> drawThroughStages (video::SourcePlane* plane);
    /** The pixel at a fraction of the master window's width and height. */
    std::uint32_t pixelAt (const std::vector<std::uint32_t>& pixels, float x, float y) const;

    std::vector<std::unique_ptr<video::Modifier>> planes;
};

} // namespace zindo::test
