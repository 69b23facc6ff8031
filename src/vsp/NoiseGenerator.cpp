#include "vsp/NoiseGenerator.h"

#include "vsp/Vsp.h"

#include <ctime>
#include <random>
#include <typeinfo>

namespace vsp
{

namespace
{

std::uint32_t secondsNow()
{
    return static_cast<std::uint32_t> (std::time (nullptr));
}

const std::type_info& classOfKind (int kind)
{
    return kind == NoiseGeneratorDesc::gaussianKind ? typeid (GaussianNoiseGeneratorDesc) : typeid (UniformNoiseGeneratorDesc);
}

} // namespace

/** One seeded generator of one kind. */
class NoiseGeneratorIpp::Impl
{
public:
    Impl (const NoiseGeneratorDesc& desc, std::uint32_t seed)
        : descKind (desc.kind), parameter1 (desc.parameter1), parameter2 (desc.parameter2), engine (seed),
          uniform (desc.parameter1, desc.parameter2), normal (desc.parameter1, desc.parameter2)
    {
    }

    bool equals (const NoiseGeneratorDesc& desc) const noexcept
    {
        return desc.kind == descKind && desc.parameter1 == parameter1 && desc.parameter2 == parameter2;
    }

    void generate (float* buffer, int count) ZINDO_REALTIME
    {
        if (buffer == nullptr)
            return;
        if (descKind == NoiseGeneratorDesc::uniformKind)
            for (int i = 0; i < count; ++i)
                buffer[i] = uniform (engine);
        else
            for (int i = 0; i < count; ++i)
                buffer[i] = normal (engine);
    }

    const std::int32_t descKind;
    const float parameter1;
    const float parameter2;

private:
    std::mt19937 engine;
    std::uniform_real_distribution<float> uniform;
    std::normal_distribution<float> normal;
};

NoiseGeneratorIpp::NoiseGeneratorIpp() = default;
NoiseGeneratorIpp::~NoiseGeneratorIpp() = default;

void NoiseGeneratorIpp::generate (float* buffer, int count) ZINDO_REALTIME
{
    if (impl != nullptr)
        impl->generate (buffer, count);
}

int NoiseGeneratorIpp::kind() const noexcept
{
    return impl != nullptr ? impl->descKind : -1;
}

bool NoiseGeneratorIpp::getDesc (NoiseGeneratorDesc& desc) const
{
    if (impl == nullptr || typeid (desc) != classOfKind (impl->descKind))
        return false;
    desc.kind = impl->descKind;
    desc.parameter1 = impl->parameter1;
    desc.parameter2 = impl->parameter2;
    return true;
}

void NoiseGeneratorIpp::setDesc (const NoiseGeneratorDesc& desc)
{
    // Setting the same description again keeps the running sequence rather than restarting it
    // from a new seed.
    if (impl != nullptr && impl->equals (desc))
        return;
    release();
    if (desc.kind == NoiseGeneratorDesc::uniformKind || desc.kind == NoiseGeneratorDesc::gaussianKind)
        impl = std::make_unique<Impl> (desc, secondsNow());
}

void NoiseGeneratorIpp::release()
{
    impl.reset();
}

NoiseGenerator* createNoiseGenerator()
{
    if (getContext()->getBackendId() != optimisedBackend)
        return nullptr;
    return new NoiseGeneratorIpp();
}

void setNoiseGeneratorDesc (NoiseGenerator* generator, const NoiseGeneratorDesc& desc)
{
    if (generator != nullptr)
        generator->setDesc (desc);
}

void deleteNoiseGenerator (NoiseGenerator** generator)
{
    if (generator == nullptr || *generator == nullptr)
        return;
    (*generator)->release();
    delete *generator;
    *generator = nullptr;
}

} // namespace vsp
