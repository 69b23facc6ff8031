#include "support/TestTree.h"

#include <gtest/gtest.h>

namespace
{

TEST (RepositoryRegistries, AfterTeardownTheyAnswerNullAndAreNotMadeAgain)
{
    zindo::test::TestTreeShape shape;
    shape.nodes = { "Music" };
    zindo::test::registerTestScheme ("gone-tracks", shape);
    auto held = stuff::findRepository ({ "gone-tracks", "lib" }, true);
    ASSERT_NE (held, nullptr);

    stuff::RepositoryRegistry::deleteInstance();
    stuff::RepositorySchemeRegistry::deleteInstance();

    EXPECT_EQ (stuff::RepositoryRegistry::getInstance(), nullptr);
    EXPECT_EQ (stuff::RepositorySchemeRegistry::getInstance(), nullptr);
    EXPECT_EQ (stuff::findRepository ({ "gone-tracks", "lib" }, true), nullptr);
    EXPECT_EQ (stuff::findNode (stuff::Uri ("gone-tracks://lib/Music")), nullptr);
    EXPECT_EQ (stuff::RepositoryRegistry::getInstance(), nullptr) << "not made again";

    // A repository held beyond the registry is no longer watched by it.
    EXPECT_EQ (held->getOwner(), nullptr);
    held = nullptr;
}

} // namespace
