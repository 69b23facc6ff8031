#include "core/DisplaySession.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

/** The front end of these tests: a manual Silent card, so that a device is current and runs
    only as far as a test drives it. */
struct SilentFrontEnd : velqa::AudioIOFactory
{
    std::unique_ptr<velqa::AudioIO> createAudioIO() override
    {
        static std::vector<velqa::AudioDeviceValidator*> noValidators;
        auto manager = std::make_unique<velqa::VelqaAudioDeviceManager> (
            [] (juce::OwnedArray<juce::AudioIODeviceType>& types)
            { types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, velqa::SilentAudioIODevice::Mode::manual })); },
            &noValidators);
        return std::make_unique<velqa::ConcreteAudioIO> (std::move (manager), [] (const juce::String& text) { ADD_FAILURE() << text; });
    }
};

// The blinkers, the refresh managers and the audio front end are program-wide and never come
// back once gone, so the GUI side stays up for the whole executable rather than per suite.
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        zindo::test::requireDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        velqa::AudioIOFactory::setInstance (std::make_unique<SilentFrontEnd>());
    }

    void TearDown() override
    {
        velqa::AudioIO::deleteInstance();
        velqa::AudioIOFactory::setInstance (nullptr);
        gui.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment());

} // namespace
