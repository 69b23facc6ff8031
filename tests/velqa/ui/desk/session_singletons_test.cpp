// The session's once-only singletons: this program is the only user of them in its process, so
// it can see their whole life.

#include "support/TestCollectionPlayer.h"
#include "velqa/ui/desk/PlayerRegistry.h"
#include "velqa/ui/player/WaveformColours.h"

#include <gtest/gtest.h>

namespace
{

struct CountingPlayer : zindo::test::TestCollectionPlayer
{
    ~CountingPlayer() override { ++deleted; }

    static inline int deleted = 0;
};

TEST (SessionSingletons, ThePlayerRegistryAndTheColourServerAreMadeOnceAndNeverAgainAfterTheirDeletion)
{
    auto* registry = velqa::PlayerRegistry::getInstance();
    ASSERT_NE (registry, nullptr);
    EXPECT_EQ (velqa::PlayerRegistry::getInstance(), registry);

    registry->add (new CountingPlayer());
    registry->add (new CountingPlayer());
    EXPECT_EQ (registry->size(), 2);
    EXPECT_NE (registry->getPlayer (1), nullptr);
    EXPECT_EQ (registry->getPlayer (2), nullptr);

    // The registry's references are the players' last ones.
    velqa::PlayerRegistry::deleteInstance();
    EXPECT_EQ (CountingPlayer::deleted, 2);
    EXPECT_EQ (velqa::PlayerRegistry::getInstance(), nullptr);
    EXPECT_EQ (velqa::PlayerRegistry::getInstance(), nullptr);

    auto* server = velqa::WaveformColoursServer::getInstance();
    ASSERT_NE (server, nullptr);
    EXPECT_EQ (velqa::WaveformColoursServer::getInstance(), server);
    velqa::WaveformColoursServer::deleteInstance();
    EXPECT_EQ (velqa::WaveformColoursServer::getInstance(), nullptr);
}

} // namespace
