#include "control/ControllerMapping.h"
#include "support/FakeTimerSource.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using namespace control;

// A set that keeps the "input-mappings" element it read and counts what the mapping asks of it.
struct RecordingEventSet final : EventMappingSet
{
    RecordingEventSet() : EventMappingSet (nullptr) {}

    void process (mapping::ChipPin&) override {}
    bool readXml (const juce::XmlElement& element, const AliasTranslator*) override
    {
        content = element.getNumChildElements();
        notifyChanged();
        return true;
    }
    std::unique_ptr<juce::XmlElement> writeXml (const AliasTranslator*) override
    {
        ++writes;
        auto element = std::make_unique<juce::XmlElement> ("input-mappings");
        for (int i = 0; i < content; ++i)
            element->createNewChildElement ("mapping");
        return element;
    }
    void resolvePending (int, const AliasTranslator*) override { notifyChanged(); }
    void clear() override
    {
        content = 0;
        ++clears;
        notifyChanged();
    }
    void edit()
    {
        ++content;
        notifyChanged();
    }

    void addMapping (const EventMapping&, const mapping::PresetParameters&, int) override {}
    void removeMapping (const EventMapping&, int) override {}
    int countMappings (const EventMapping&) override { return 0; }
    bool getMapping (const EventMapping&, int, EventMapping&) override { return false; }
    juce::String getName() const override { return "Test"; }
    void removeMappingsOf (const Event&) override {}
    void setPreset (const EventMapping&, int, const mapping::PresetParameters&) override {}
    bool getPresetParameters (const EventMapping&, int, mapping::PresetParameters&) override { return false; }
    bool findConflicts (const Event&, std::vector<EventMapping>&, std::vector<int>&) override { return false; }
    void handleEvent (const Event&) override {}
    void setMappingName (const EventMapping&, int, const juce::String&) override {}
    juce::String getMappingName (const EventMapping&, int) override { return {}; }
    bool allowsSeveralMappingsPerEvent() const override { return true; }

    int content = 0, writes = 0, clears = 0;
};

struct RecordingOutputSet final : OutputMappingSet
{
    explicit RecordingOutputSet (juce::StringArray& l) : OutputMappingSet (nullptr), log (l) {}
    void process (mapping::ChipPin&) override {}
    bool readXml (const juce::XmlElement&, const AliasTranslator*) override { log.add ("read"); return true; }
    std::unique_ptr<juce::XmlElement> writeXml (const AliasTranslator*) override { return nullptr; }
    void resolvePending (int, const AliasTranslator*) override {}
    void clear() override { log.add ("clear"); }
    void sendEventSet (const juce::String& name, const juce::var&) override { log.add (name); }
    juce::StringArray& log;
};

struct TestMapping final : ControllerMapping
{
    TestMapping (int k, RecordingEventSet* events, RecordingOutputSet* outputs)
        : ControllerMapping (std::unique_ptr<EventMappingSet> (events), std::unique_ptr<OutputMappingSet> (outputs), nullptr), kind (k)
    {
    }
    int getKind() const override { return kind; }
    int kind;
};

juce::String documentText (const char* kind, bool withOutput)
{
    return juce::String ("<main><version/><controller kind=\"") + kind
         + "\"><id ID=\"1\"/><properties/><icon/><mappings><input-mappings><a/><b/></input-mappings>"
         + (withOutput ? "<output-mappings/>" : "") + "</mappings></controller></main>";
}

class ControllerMappingTest : public ::testing::Test
{
protected:
    ControllerMappingTest() { juce::MessageManager::getInstance(); }
    ~ControllerMappingTest() override
    {
        mapping = nullptr;
        folder.deleteRecursively();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    core::Ref<Controller> custom (const char* kind, bool withOutput, const juce::String& name)
    {
        auto file = folder.getChildFile (name + ".mappings");
        folder.createDirectory();
        file.replaceWithText (documentText (kind, withOutput));
        return core::Ref<Controller> (new CustomController (file, -1, false));
    }

    void listen()
    {
        struct Listener final : ControllerMappingListener
        {
            explicit Listener (juce::StringArray& l) : log (l) {}
            void controllerChanged (ControllerMapping*, core::Ref<Controller> c) override
            {
                log.add ("changed " + juce::String (c == nullptr ? "none" : c->getDocument().getDocumentTitle()));
            }
            juce::StringArray& log;
        };
        listener = std::make_unique<Listener> (log);
        mapping->addListener (listener.get());
    }

    zindo::test::FakeTimerSource clock;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("controller-mapping-" + juce::String (static_cast<int> (getpid())), "");
    juce::StringArray log;
    RecordingEventSet* events = new RecordingEventSet();
    core::Ref<TestMapping> mapping;
    std::unique_ptr<ControllerMappingListener> listener;
};

TEST_F (ControllerMappingTest, MidiControllersStartAndStopTheDevice)
{
    mapping = new TestMapping (1, events, new RecordingOutputSet (log));
    listen();
    auto a = custom ("midi", true, "a"), b = custom ("midi", true, "b"), noOutput = custom ("midi", true, "c");
    juce::XmlElement inputOnly ("mappings");
    auto* input = inputOnly.createNewChildElement ("input-mappings");
    input->createNewChildElement ("a");
    input->createNewChildElement ("b");
    noOutput->getDocument().setMappings (inputOnly);

    mapping->setController (a.get());
    mapping->setController (a.get());
    mapping->setController (b.get());
    mapping->setController (noOutput.get());
    EXPECT_EQ (events->content, 2);
    mapping->setController (nullptr);
    EXPECT_EQ (events->content, 0);

    EXPECT_EQ (log.joinIntoString (", "),
               "read, Startup, changed (), read, Startup, changed (), changed (), Shutdown, clear, changed none");
    EXPECT_FALSE (a->getDocument().hasChangedSinceSaved());
}

TEST_F (ControllerMappingTest, ControllerOfAnotherKindClearsTheMappings)
{
    mapping = new TestMapping (0, events, nullptr);
    listen();
    mapping->setController (custom ("keyboard", true, "k").get());
    EXPECT_EQ (events->content, 2);
    mapping->setController (custom ("midi", true, "m").get());
    EXPECT_EQ (events->content, 0);
    EXPECT_EQ (events->clears, 1);
    EXPECT_EQ (log.size(), 2);
}

TEST_F (ControllerMappingTest, EditsAreWrittenBackOnceAndSavedASecondLater)
{
    mapping = new TestMapping (0, events, nullptr);
    auto controller = custom ("keyboard", true, "k");
    mapping->setController (controller.get());
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (events->writes, 0);   // reading is no edit
    EXPECT_FALSE (controller->getDocument().hasChangedSinceSaved());

    const auto file = controller->getDocument().getFile();
    const auto before = file.loadFileAsString();
    events->edit();
    events->edit();
    events->edit();
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (events->writes, 1);
    EXPECT_EQ (controller->getDocument().getInputMappings()->getNumChildElements(), 5);
    EXPECT_EQ (file.loadFileAsString(), before);

    clock.advance (1001);
    EXPECT_EQ (file.loadFileAsString().upToFirstOccurrenceOf ("</input-mappings>", false, false)
                   .retainCharacters ("<").length() - file.loadFileAsString().upToFirstOccurrenceOf ("<input-mappings", false, false).retainCharacters ("<").length(),
               1 + 5);
}

TEST_F (ControllerMappingTest, BuiltinEditsStayInMemory)
{
    mapping = new TestMapping (0, events, nullptr);
    const auto text = documentText ("keyboard", true);
    auto builtin = core::Ref<Controller> (new BuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    mapping->setController (builtin.get());
    events->edit();
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (builtin->getDocument().getInputMappings()->getNumChildElements(), 3);
    EXPECT_FALSE (builtin->getDocument().hasChangedSinceSaved());
    EXPECT_FALSE (builtin->getDocument().isSavePending());
}

} // namespace
