#include "velqa/core/audio/DeviceMapper.h"

#include "control/ControlCommand.h"
#include "control/Modifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using control::ControlAddress;

/** Everything the panels were sent, in order: "<panel>:<instance sent>". */
std::vector<std::string> journal;

/** A device panel that notes what reaches it and answers as told. */
class Panel : public control::Controlled
{
public:
    explicit Panel (std::string panelName) : name (std::move (panelName)) {}

    bool perform (const control::ControlCommand& command, const control::Modifiers&) override
    {
        journal.push_back (name + ":" + std::to_string (command.getAddress().getInstance()));
        return answer;
    }

    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifiers) override
    {
        journal.push_back ("action ");
        return perform (command, modifiers);
    }

    bool describe (const ControlAddress& address, control::ControlDescription& description) const override
    {
        description.routed = routed;
        description.name = juce::String (name) + ":" + juce::String (address.getInstance());
        return true;
    }

    int getNumControls() const override { return controls; }

    bool getControlDescription (int index, control::ControlDescription& description) const override
    {
        description.name = juce::String (name) + "#" + juce::String (index);
        return true;
    }

    std::string name;
    bool answer = true, routed = false;
    int controls = 2;
};

control::ControlCommand command (std::uint8_t family, std::uint8_t instance)
{
    return control::ControlCommand (ControlAddress (family, instance, 0x12), control::ControlAction (control::ControlAction::trigger));
}

class DeviceMapperTest : public ::testing::Test
{
protected:
    DeviceMapperTest()
    {
        journal.clear();
        for (int i = 0; i < 4; ++i)
            mapper.addDevice (&decks[i], ControlAddress::player, static_cast<std::uint8_t> (i + 1));
        mapper.addDevice (&effects[0], ControlAddress::fx, 1);
        mapper.addDevice (&effects[1], ControlAddress::fx, 2);
        mapper.addDevice (&samplers[1], ControlAddress::sampler, 2);
        mapper.addDevice (&samplers[0], ControlAddress::sampler, 1);
        mapper.addDevice (&mixer, ControlAddress::mixer, 1);
    }

    bool send (std::uint8_t family, std::uint8_t instance) { return mapper.perform (command (family, instance), modifiers); }

    Panel decks[4] { Panel ("deck1"), Panel ("deck2"), Panel ("deck3"), Panel ("deck4") };
    Panel effects[2] { Panel ("fx1"), Panel ("fx2") };
    Panel samplers[2] { Panel ("sampler1"), Panel ("sampler2") };
    Panel mixer { "mixer" };
    Panel video { "video" };
    control::Modifiers modifiers;
    velqa::DeviceMapper mapper;
};

TEST_F (DeviceMapperTest, AllDecksAreAskedInOrderUntilOneRefuses)
{
    EXPECT_TRUE (send (ControlAddress::player, ControlAddress::allByte));
    EXPECT_EQ (journal, (std::vector<std::string> { "deck1:1", "deck2:2", "deck3:3", "deck4:4" }));

    journal.clear();
    decks[1].answer = false;
    EXPECT_FALSE (send (ControlAddress::player, ControlAddress::allByte));
    EXPECT_EQ (journal, (std::vector<std::string> { "deck1:1", "deck2:2" }));

    // Every registered panel has the mapper behind it.
    EXPECT_EQ (decks[2].getNextControllable(), &mapper);
}

TEST_F (DeviceMapperTest, CurrentRoutedAndPlainAddressesEachReachTheirPanel)
{
    struct Case
    {
        std::uint8_t family, instance;
        bool answer;
        std::vector<std::string> reached;
    };

    mapper.setCurrentEffect (2);
    mapper.setCurrentPlayer (3);
    const Case cases[] = {
        { ControlAddress::fx, ControlAddress::currentByte, true, { "fx2:2" } },
        { ControlAddress::player, ControlAddress::currentByte, true, { "deck3:3" } },
        { ControlAddress::mixer, ControlAddress::currentByte, false, {} },
        { ControlAddress::mixer, ControlAddress::allByte, false, {} },
        { ControlAddress::mixer, 1, true, { "mixer:1" } },
        { ControlAddress::mixer, 2, false, {} },
        { ControlAddress::player, 2, true, { "deck2:2" } },
        { ControlAddress::fx, 7, false, {} },
    };

    for (const auto& c : cases)
    {
        journal.clear();
        EXPECT_EQ (send (c.family, c.instance), c.answer) << int (c.family) << " " << int (c.instance);
        EXPECT_EQ (journal, c.reached) << int (c.family) << " " << int (c.instance);
    }

    // A routed sampler control goes to the lowest instance, whatever instance it names.
    samplers[0].routed = samplers[1].routed = true;
    for (const std::uint8_t instance : { std::uint8_t (2), ControlAddress::currentByte, ControlAddress::allByte })
    {
        journal.clear();
        EXPECT_TRUE (send (ControlAddress::sampler, instance));
        EXPECT_EQ (journal, (std::vector<std::string> { "sampler1:1" })) << int (instance);
    }

    // Outside the control space nothing is routed.
    journal.clear();
    EXPECT_FALSE (mapper.perform (control::ControlCommand (ControlAddress::makeApplication (0x2001), {}), modifiers));
    EXPECT_TRUE (journal.empty());
}

TEST_F (DeviceMapperTest, DescribingAPatternDescribesTheCurrentDevicesControl)
{
    mapper.setCurrentPlayer (2);
    control::ControlDescription description;
    ASSERT_TRUE (mapper.describe (ControlAddress (ControlAddress::player, ControlAddress::allByte, 0x12), description));
    EXPECT_EQ (description.name, "deck2:2");

    decks[1].setEnabled (false);
    ASSERT_TRUE (mapper.describe (ControlAddress (ControlAddress::player, ControlAddress::currentByte, 0x12), description));
    EXPECT_FALSE (description.enabled);
    EXPECT_FALSE (mapper.isEnabled (ControlAddress (ControlAddress::player, 2, 0)));
    EXPECT_TRUE (mapper.isEnabled (ControlAddress (ControlAddress::player, 1, 0)));

    EXPECT_FALSE (mapper.describe (ControlAddress (ControlAddress::recorder, 1, 0x12), description));
    EXPECT_FALSE (mapper.describe (ControlAddress::makeApplication (0x2001), description));

    // The controls of every panel, one after the other in registration order.
    EXPECT_EQ (mapper.getNumControls(), 18);
    ASSERT_TRUE (mapper.getControlDescription (3, description));
    EXPECT_EQ (description.name, "deck2#1");
    ASSERT_TRUE (mapper.getControlDescription (17, description));
    EXPECT_EQ (description.name, "mixer#1");
    EXPECT_FALSE (mapper.getControlDescription (18, description));
}

TEST_F (DeviceMapperTest, VideoCommandsReachTheVideoDeviceOnlyWhileItIsRegistered)
{
    mapper.addDevice (&video, ControlAddress::video, 1);
    EXPECT_TRUE (send (ControlAddress::video, ControlAddress::allByte));
    EXPECT_TRUE (send (ControlAddress::video, ControlAddress::currentByte));
    EXPECT_EQ (journal, (std::vector<std::string> { "video:1", "video:1" }));

    // As an action it follows only the first deck.
    mapper.setCurrentPlayer (2);
    journal.clear();
    EXPECT_FALSE (mapper.performAction (command (ControlAddress::video, ControlAddress::currentByte), modifiers));
    EXPECT_TRUE (journal.empty());

    mapper.removeDevice (&video, ControlAddress::video);
    for (const std::uint8_t instance : { ControlAddress::allByte, ControlAddress::currentByte, std::uint8_t (1) })
        EXPECT_FALSE (send (ControlAddress::video, instance)) << int (instance);
    EXPECT_TRUE (journal.empty());
    EXPECT_EQ (mapper.getNumControls(), 18);
}

TEST (DeviceMapper, AllDecksWithNoneRegisteredIsDoneWithoutReachingAnything)
{
    velqa::DeviceMapper mapper;
    control::Modifiers modifiers;
    journal.clear();
    EXPECT_TRUE (mapper.perform (command (ControlAddress::player, ControlAddress::allByte), modifiers));
    EXPECT_FALSE (mapper.perform (command (ControlAddress::player, ControlAddress::currentByte), modifiers));
    EXPECT_TRUE (journal.empty());
}

} // namespace
