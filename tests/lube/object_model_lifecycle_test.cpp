// Its own program: shutting the object model down is final for the rest of the process.

#include "lube/IdRegistry.h"
#include "lube/ObjectFactory.h"
#include "lube/Types.h"

#include <gtest/gtest.h>

namespace
{

using namespace lube;

TEST (ObjectModelLifecycle, ShutdownDeletesTheInstancesAndOnlyTheIdRegistryComesBack)
{
    initialiseObjectModel();
    ASSERT_NE (ObjectFactory::getInstance(), nullptr);
    ASSERT_NE (Types::getInstance(), nullptr);
    ASSERT_NE (IdRegistry::getInstance(), nullptr);

    shutdownObjectModel();
    EXPECT_EQ (ObjectFactory::getInstance(), nullptr);
    EXPECT_EQ (Types::getInstance(), nullptr);

    // Starting again cannot bring the factory or the type registry back.
    initialiseObjectModel();
    EXPECT_EQ (ObjectFactory::getInstance(), nullptr);
    EXPECT_EQ (Types::getInstance(), nullptr);
    EXPECT_NE (IdRegistry::getInstance(), nullptr);

    shutdownObjectModel();
}

} // namespace
