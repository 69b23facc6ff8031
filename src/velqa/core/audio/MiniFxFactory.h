#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace velqa
{

/** Builds the mixer's mini effects. The effect catalogue is not part of this build yet: the
    factory only keeps the argument it was made for. Message thread. Not copyable. */
class MiniFxFactory
{
public:
    explicit MiniFxFactory (int argument);
    virtual ~MiniFxFactory();

    int getArgument() const noexcept { return argument; }

private:
    int argument;

    JUCE_DECLARE_NON_COPYABLE (MiniFxFactory)
};

/** The program-wide maker of mini-effect factories. It holds the factory last handed to it
    and deletes that one when it is destroyed. Message thread. Not copyable. */
class MiniFxFactoryCreator
{
public:
    MiniFxFactoryCreator();

    /** Deletes the held factory, if any. */
    virtual ~MiniFxFactoryCreator();

    /** A new factory for the argument; the caller owns it. */
    virtual std::unique_ptr<MiniFxFactory> createFactory (int argument) = 0;

    /** Takes the factory (deleting the one held before); none releases it. */
    void setFactory (std::unique_ptr<MiniFxFactory> factory);

    MiniFxFactory* getFactory() const noexcept { return heldFactory.get(); }

private:
    std::unique_ptr<MiniFxFactory> heldFactory;

    JUCE_DECLARE_NON_COPYABLE (MiniFxFactoryCreator)
};

/** The creator the program installs: every argument gets a MiniFxFactory. */
class FullMiniFxFactoryCreator : public MiniFxFactoryCreator
{
public:
    std::unique_ptr<MiniFxFactory> createFactory (int argument) override;
};

} // namespace velqa
