#include "vmod/CommandFactories.h"

#include <mutex>

namespace vmod
{
namespace
{
/** One program-wide holder: made on request, deleted once for good. */
template <typename Holder>
class Singleton
{
public:
    Holder* get()
    {
        const std::scoped_lock lock (mutex);

        if (gone || making)
            return nullptr;

        if (instance == nullptr)
        {
            making = true;
            instance = std::make_unique<Holder>();
            making = false;
        }

        return instance.get();
    }

    void release()
    {
        std::unique_ptr<Holder> old;
        {
            const std::scoped_lock lock (mutex);
            gone = true;
            old = std::move (instance);
        }
    }

    void reset()
    {
        std::unique_ptr<Holder> old;
        {
            const std::scoped_lock lock (mutex);
            gone = false;
            old = std::move (instance);
        }
    }

private:
    std::mutex mutex;
    std::unique_ptr<Holder> instance;
    bool making = false;
    bool gone = false;
};

template <typename Holder>
Singleton<Holder>& holder()
{
    static Singleton<Holder> singleton;
    return singleton;
}

// Two of the five share a signature: distinct tags keep them apart.
struct AnalysisHolder : AnalysisCommandFactory
{
};
struct SampleBankHolder : LoadSampleBankCommandFactory
{
};
} // namespace

LoadPlayerCommandFactory* getLoadPlayerCommandFactory() { return holder<LoadPlayerCommandFactory>().get(); }
LoadSamplerCommandFactory* getLoadSamplerCommandFactory() { return holder<LoadSamplerCommandFactory>().get(); }
LoadSampleBankCommandFactory* getLoadSampleBankCommandFactory() { return holder<SampleBankHolder>().get(); }
AnalysisCommandFactory* getAnalysisCommandFactory() { return holder<AnalysisHolder>().get(); }
CancelAnalysisCommandFactory* getCancelAnalysisCommandFactory() { return holder<CancelAnalysisCommandFactory>().get(); }

void createCommandFactories()
{
    getAnalysisCommandFactory();
    getCancelAnalysisCommandFactory();
    getLoadPlayerCommandFactory();
    getLoadSamplerCommandFactory();
    getLoadSampleBankCommandFactory();
}

void deleteCommandFactories()
{
    holder<SampleBankHolder>().release();
    holder<LoadSamplerCommandFactory>().release();
    holder<LoadPlayerCommandFactory>().release();
    holder<CancelAnalysisCommandFactory>().release();
    holder<AnalysisHolder>().release();
}

void resetCommandFactoriesForTesting()
{
    holder<SampleBankHolder>().reset();
    holder<LoadSamplerCommandFactory>().reset();
    holder<LoadPlayerCommandFactory>().reset();
    holder<CancelAnalysisCommandFactory>().reset();
    holder<AnalysisHolder>().reset();
}

} // namespace vmod
