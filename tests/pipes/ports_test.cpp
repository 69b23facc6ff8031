#include "pipes/Ports.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// A value class of another module with a text form of its own: declaring its port family takes
// the specialisation and one alias.
namespace
{
struct Address
{
    juce::String scheme, path;
};
}

template <>
struct pipes::PortText<Address>
{
    static bool write (const Address& value, juce::String& text)
    {
        text = value.scheme + "://" + value.path;
        return true;
    }

    static bool read (const juce::String& text, Address& value)
    {
        if (! text.contains ("://"))
            return false;

        value = { text.upToFirstOccurrenceOf ("://", false, false), text.fromFirstOccurrenceOf ("://", false, false) };
        return true;
    }
};

namespace
{

using AddressPort = pipes::ConnectionPort<Address>;

// Counts what each port tells it.
struct Recorder : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase* port) override { ++changes[port]; }
    void portDeleted (pipes::ConnectionPortBase* port) override { ++deletions[port]; }

    std::map<pipes::ConnectionPortBase*, int> changes, deletions;
};

// Shared through a virtual base, as every object of the reflective object model is.
struct Track : virtual core::RefCounted
{
    explicit Track (int* liveCount) : live (liveCount) { ++*live; }
    ~Track() override { --*live; }
    int* live;
};

using TrackPort = pipes::RefConnectionPort<core::Ref<Track>>;

TEST (Ports, SettingTheValueAlreadyHeldNotifiesAgain)
{
    Recorder recorder;
    pipes::IntPort number;
    pipes::StringPort text;
    number.addListener (&recorder);
    text.addListener (&recorder);

    number.setValue (3);
    number.setValue (3);
    text.setValue ("same");
    text.setValue ("same");
    ASSERT_TRUE (text.setValueAsString ("same", true));

    EXPECT_EQ (recorder.changes[&number], 2);
    EXPECT_EQ (recorder.changes[&text], 3);

    ASSERT_TRUE (text.setValueAsString ("quiet", false));
    EXPECT_EQ (recorder.changes[&text], 3);
}

TEST (Ports, AnInputIsInvalidatedOnceAndReadsTheLatestValue)
{
    pipes::IntPort source;
    pipes::Input<pipes::IntPort> middle;
    pipes::Input<pipes::IntPort> input;
    ASSERT_TRUE (middle.connectTo (source, false));
    ASSERT_TRUE (input.connectTo (middle, false));

    Recorder recorder;
    input.addListener (&recorder);

    source.setValue (1);
    source.setValue (2);
    EXPECT_EQ (recorder.changes[&input], 1);
    EXPECT_TRUE (input.isDirty());

    EXPECT_EQ (input.getValue(), 2);  // pulled through the middle input
    EXPECT_FALSE (middle.isDirty());
    EXPECT_EQ (recorder.changes[&input], 1);  // the copy itself tells nobody

    source.setValue (3);
    EXPECT_EQ (recorder.changes[&input], 2);
}

TEST (Ports, DisabledNotificationsTellNobodyAndAreNotMadeUpLater)
{
    pipes::BoolPort source;
    pipes::Input<pipes::BoolPort> input;
    input.connectTo (source, false);
    Recorder recorder;
    source.addListener (&recorder);

    source.disableNotifications();
    source.setValue (true);
    source.enableNotifications();

    EXPECT_EQ (recorder.changes[&source], 0);
    EXPECT_FALSE (input.isDirty());
    EXPECT_FALSE (input.getValue());  // the input never heard of it
}

TEST (Ports, ConnectingWithNotifyTakesTheSourceValueAtOnce)
{
    pipes::IntPort source;
    source.setValue (7);

    pipes::Input<pipes::IntPort> eager, lazy;
    eager.setValue (1);
    lazy.setValue (1);
    eager.connectTo (source, true);
    lazy.connectTo (source, false);

    EXPECT_EQ (eager.getValue(), 7);
    EXPECT_EQ (lazy.getValue(), 1);

    source.setValue (8);
    EXPECT_EQ (lazy.getValue(), 8);
}

TEST (Ports, ASourceOfAnotherFamilyIsRefusedAndTheOldConnectionStays)
{
    pipes::IntPort first;
    pipes::FloatPort realNumber;
    pipes::EnumPort choice;
    pipes::Input<pipes::IntPort> input;
    ASSERT_TRUE (input.connectTo (first, false));

    EXPECT_FALSE (input.connectTo (realNumber, true));
    EXPECT_FALSE (input.connectTo (choice, true));
    EXPECT_TRUE (input.isConnectedTo (&first));
    EXPECT_FALSE (realNumber.hasListener (&input));

    first.setValue (4);
    EXPECT_EQ (input.getValue(), 4);

    EXPECT_TRUE (input.connectTo (first, true));  // already the source: nothing changes
    EXPECT_FALSE (first.connectTo (input, true)); // a plain port follows nobody
}

TEST (Ports, DestroyingASourceDisconnectsEveryInput)
{
    int live = 0;
    pipes::Input<pipes::StringPort> text;
    pipes::Input<TrackPort> track;
    Recorder recorder;
    text.addListener (&recorder);
    track.addListener (&recorder);

    {
        pipes::StringPort textSource;
        TrackPort trackSource;
        textSource.setValue ("Intro");
        trackSource.setValue (new Track (&live));
        text.connectTo (textSource, true);
        track.connectTo (trackSource, true);
        EXPECT_EQ (text.getValue(), "Intro");
        EXPECT_NE (track.getPointer(), nullptr);

        trackSource.reset();  // the input still holds the track
        EXPECT_EQ (live, 1);
        recorder.changes.clear();
    }

    EXPECT_FALSE (text.isConnected());
    EXPECT_FALSE (track.isConnected());

    EXPECT_EQ (text.getValue(), "Intro");  // a value input keeps its value, silently
    EXPECT_EQ (recorder.changes[&text], 0);

    EXPECT_EQ (track.getValue(), nullptr);  // a reference input drops its object and says so
    EXPECT_EQ (live, 0);
    EXPECT_EQ (recorder.changes[&track], 1);
}

TEST (Ports, AReferencePortHoldsOneReferenceToItsObject)
{
    int live = 0;
    TrackPort port;
    auto* first = new Track (&live);
    port.setValue (first);
    EXPECT_EQ (first->getReferenceCount(), 1);

    {
        auto held = port.getValue();
        EXPECT_EQ (held.get(), first);
        EXPECT_EQ (first->getReferenceCount(), 2);
    }

    port.setValue (port.getValue());  // the same object again: kept alive throughout
    EXPECT_EQ (live, 1);

    port.setValue (new Track (&live));
    EXPECT_EQ (live, 1);  // the first track went with its last reference
}

TEST (Ports, AnotherModulesValueClassTravelsThroughItsOwnPortFamily)
{
    AddressPort source;
    pipes::Input<AddressPort> input;
    pipes::Input<pipes::StringPort> text;
    ASSERT_TRUE (input.connectTo (source, true));
    EXPECT_FALSE (text.connectTo (source, true));

    ASSERT_TRUE (source.setValueAsString ("file:///music/a.mp3", true));
    EXPECT_FALSE (source.setValueAsString ("no scheme", true));

    EXPECT_EQ (input.getValue().path, "/music/a.mp3");
    juce::String written;
    ASSERT_TRUE (input.getValueAsString (written));
    EXPECT_EQ (written, "file:///music/a.mp3");
}

TEST (Ports, ATriggerInputPassesEveryFiringOnButIsNotFiredByConnecting)
{
    pipes::TriggerPort button;
    pipes::Input<pipes::TriggerPort> input;
    Recorder recorder;
    input.addListener (&recorder);

    input.connectTo (button, true);
    EXPECT_EQ (recorder.changes[&input], 0);

    button.trigger();
    input.update();  // what its holder does after each batch
    button.trigger();
    EXPECT_EQ (recorder.changes[&input], 2);
}

TEST (Ports, ListsAndEnumerationsFollowTheirSources)
{
    pipes::StringArrayPort names;
    pipes::Input<pipes::StringArrayPort> namesInput;
    namesInput.connectTo (names, true);
    names.setValue ({ "Artist", "Title" });
    EXPECT_EQ (namesInput.getValue(), (std::vector<juce::String> { "Artist", "Title" }));

    pipes::EnumPort mode;
    pipes::Input<pipes::EnumPort> modeInput;
    modeInput.addValue ("beats", 3);
    modeInput.connectTo (mode, true);
    mode.setValue (3);

    juce::String text;
    ASSERT_TRUE (modeInput.getValueAsString (text));  // the input names values with its own names
    EXPECT_EQ (text, "beats");
    EXPECT_FALSE (mode.getValueAsString (text));
}

} // namespace
