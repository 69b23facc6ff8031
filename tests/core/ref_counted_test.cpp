#include "core/Ref.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Counts its own destructions so a test sees exactly when an object is deleted.
struct Tracked : core::RefCounted
{
    explicit Tracked (int* deletions) : deleted (deletions) {}
    ~Tracked() override { ++*deleted; }
    int* deleted;
};

struct RecordingOwner : core::RefCountedOwner
{
    void lastReferenceLeft (core::RefCounted* object) override { calls.push_back (object); }
    std::vector<core::RefCounted*> calls;
};

// Reached through two bases that share one virtual RefCounted.
struct VirtualA : virtual core::RefCounted { int a = 1; };
struct VirtualB : virtual core::RefCounted { int b = 2; };
struct Diamond final : VirtualA, VirtualB
{
    explicit Diamond (int* deletions) : deleted (deletions) {}
    ~Diamond() override { ++*deleted; }
    int* deleted;
};

// Holds the only reference to a child, so assigning the child over the parent drops the
// parent while the child must survive.
struct Parent : core::RefCounted
{
    core::Ref<core::RefCounted> child;
};

TEST (RefCounted, LastRefDeletesAndCountsFollowRefs)
{
    int deletions = 0;
    auto* object = new Tracked (&deletions);
    EXPECT_EQ (object->getReferenceCount(), 0);
    {
        core::Ref<Tracked> first (object);
        EXPECT_EQ (object->getReferenceCount(), 1);
        {
            core::Ref<Tracked> second = first;
            core::Ref<core::RefCounted> asBase = first;
            EXPECT_EQ (object->getReferenceCount(), 3);
        }
        EXPECT_EQ (object->getReferenceCount(), 1);
        EXPECT_EQ (deletions, 0);
    }
    EXPECT_EQ (deletions, 1);
}

TEST (RefCounted, SelfAssignmentKeepsObjectAndCount)
{
    int deletions = 0;
    core::Ref<Tracked> ref (new Tracked (&deletions));
    auto& alias = ref;
    ref = alias;
    ref = ref.get();
    EXPECT_EQ (deletions, 0);
    EXPECT_EQ (ref->getReferenceCount(), 1);
}

TEST (RefCounted, AssigningAnObjectKeptAliveOnlyByTheOldReferenceIsSafe)
{
    int deletions = 0;
    auto* child = new Tracked (&deletions);
    core::Ref<core::RefCounted> ref (new Parent);
    static_cast<Parent*> (ref.get())->child = child;

    ref = static_cast<Parent*> (ref.get())->child; // deletes the parent, which drops its own reference
    EXPECT_EQ (ref.get(), child);
    EXPECT_EQ (child->getReferenceCount(), 1);
    EXPECT_EQ (deletions, 0);
    ref.reset();
    EXPECT_EQ (deletions, 1);
}

TEST (RefCounted, CopyOfAnObjectStartsFreshWithoutOwner)
{
    int deletions = 0;
    RecordingOwner owner;
    Tracked original (&deletions);
    original.addReference();
    original.setOwner (&owner);

    Tracked copy (original);
    EXPECT_EQ (copy.getReferenceCount(), 0);
    EXPECT_EQ (copy.getOwner(), nullptr);

    EXPECT_TRUE (original.release());
}

TEST (RefCounted, OwnerHearsOnceWhenOneReferenceIsLeft)
{
    int deletions = 0;
    RecordingOwner owner;
    auto* object = new Tracked (&deletions);
    object->setOwner (&owner);

    core::Ref<Tracked> cached (object);
    {
        core::Ref<Tracked> a (object), b (object);
        b.reset(); // 3 -> 2: not yet
        EXPECT_TRUE (owner.calls.empty());
    } // 2 -> 1: the owner hears
    ASSERT_EQ (owner.calls.size(), 1u);
    EXPECT_EQ (owner.calls[0], object);

    cached.reset(); // 1 -> 0: deleted, the owner is not told
    EXPECT_EQ (owner.calls.size(), 1u);
    EXPECT_EQ (deletions, 1);
}

TEST (RefCounted, ReleaseResultsWithoutOwner)
{
    int deletions = 0;
    Tracked object (&deletions);
    object.addReference();
    object.addReference();
    EXPECT_FALSE (object.release()); // 2 -> 1
    EXPECT_TRUE (object.release());  // 1 -> 0: the caller would delete
    EXPECT_EQ (object.getReferenceCount(), 0);

    // A release too many is the caller's error: the count goes negative, nothing is deleted.
    EXPECT_FALSE (object.release());
    EXPECT_EQ (object.getReferenceCount(), -1);
    object.addReference();
}

TEST (RefCounted, DropReferenceEndsATemporarySelfReference)
{
    int deletions = 0;
    RecordingOwner owner;
    Tracked object (&deletions);
    object.setOwner (&owner);
    object.addReference();
    object.addReference();
    EXPECT_FALSE (object.dropReference());
    EXPECT_TRUE (object.dropReference());
    EXPECT_TRUE (owner.calls.empty());
    EXPECT_EQ (deletions, 0);
}

TEST (RefCounted, DestroyingAReferencedObjectReportsAndCompletes)
{
    int deletions = 0;
    testing::internal::CaptureStdout();
    {
        Tracked object (&deletions);
        object.addReference();
    }
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "~RefCounted: count != 0 !!!");
    EXPECT_EQ (deletions, 1);

    testing::internal::CaptureStdout();
    {
        Tracked object (&deletions);
    }
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
}

TEST (RefCounted, VirtualBaseSharesOneCountAndDeletesTheWholeObject)
{
    int deletions = 0;
    auto* object = new Diamond (&deletions);
    {
        core::Ref<VirtualA> viaA (object);
        core::Ref<VirtualB> viaB (object);
        core::Ref<Diamond> whole (object);
        EXPECT_EQ (object->getReferenceCount(), 3);
        whole.reset();
        viaA.reset();
        EXPECT_EQ (deletions, 0);
        EXPECT_EQ (viaB->b, 2);
    }
    EXPECT_EQ (deletions, 1);
}

TEST (RefCounted, ReferencesFromManyThreadsBalanceExactly)
{
    int deletions = 0;
    core::Ref<Tracked> root (new Tracked (&deletions));
    std::vector<std::thread> threads;
    std::atomic<bool> go { false };

    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([&] {
            while (! go.load()) {}
            for (int i = 0; i < 20000; ++i)
            {
                core::Ref<Tracked> copy = root;
                core::Ref<Tracked> another = copy;
            }
        });

    go = true;
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (root->getReferenceCount(), 1);
    root.reset();
    EXPECT_EQ (deletions, 1);
}

} // namespace
