#include "transcode/Job.h"

namespace transcode
{

Job::Job (const juce::String& source, juce::AudioFormat& sourceFormatToUse, const juce::String& audio,
          const juce::String& final, juce::AudioFormat& target, VideoFormat* video)
    : sourcePath (source), audioPath (audio), finalPath (final), sourceFormat (sourceFormatToUse),
      audioTargetFormat (target), videoFormat (video)
{
}

Job::~Job()
{
    writer.reset();
    reader.reset();

    if (videoFormat != nullptr)
        deleteAudioFile();
}

Job::WriterSettings Job::chooseWriterSettings (const juce::AudioFormatReader& source, juce::AudioFormat& target)
{
    WriterSettings settings;

    const auto rate = (int) std::lround (source.sampleRate);
    const auto rates = target.getPossibleSampleRates();
    settings.sampleRate = rates.contains (rate) ? (double) rate : (rates.isEmpty() ? 0.0 : (double) rates.getLast());

    const auto depth = (int) source.bitsPerSample;
    const auto depths = target.getPossibleBitDepths();
    settings.bitsPerSample = depths.contains (depth) ? depth : (depths.isEmpty() ? 0 : depths.getLast());

    settings.channels = (int) source.numChannels;
    if (target.canDoStereo())
        settings.channels = juce::jmin (settings.channels, 2);
    else if (target.canDoMono())
        settings.channels = juce::jmin (settings.channels, 1);

    settings.qualityIndex = target.getQualityOptions().size() / 2;
    return settings;
}

void Job::deleteAudioFile() const
{
    const juce::File file (audioPath);

    if (file.existsAsFile())
        file.deleteFile();
}

bool Job::run (ProgressCallback progress, void* userData)
{
    callback = progress;
    callbackData = userData;

    const auto copied = copyAudio();
    callback = nullptr;
    callbackData = nullptr;

    // Closing the writer completes the written file.
    writer.reset();
    reader.reset();

    if (videoFormat == nullptr)
    {
        if (! copied)
            deleteAudioFile();

        return copied;
    }

    const auto made = copied && videoFormat->makeVideo (audioPath, finalPath);
    deleteAudioFile();

    if (! made)
        juce::File (finalPath).deleteFile();

    return made;
}

bool Job::copyAudio()
{
    auto input = std::make_unique<juce::FileInputStream> (juce::File (sourcePath));

    if (! input->openedOk())
        return false;

    const juce::File audioFile (audioPath);
    auto output = std::make_unique<juce::FileOutputStream> (audioFile, outputBufferSize);

    // The file may exist already (made exclusively for this job); it is written from its start.
    if (! output->openedOk() || ! output->setPosition (0) || output->truncate().failed())
        return false;

    reader.reset (sourceFormat.createReaderFor (input.release(), true));

    if (reader == nullptr)
        return false;

    const auto settings = chooseWriterSettings (*reader, audioTargetFormat);
    writer.reset (audioTargetFormat.createWriterFor (output.get(), settings.sampleRate, (unsigned int) settings.channels,
                                                     settings.bitsPerSample, {}, settings.qualityIndex));

    if (writer == nullptr)
        return false;

    auto* stream = output.release();

    const auto total = (std::int64_t) reader->lengthInSamples;
    samplesWritten = 0;

    while (samplesWritten < total)
    {
        const auto count = (int) std::min ((std::int64_t) blockSize, total - samplesWritten);

        if (! writer->writeFromAudioReader (*reader, samplesWritten, count))
            return false;

        samplesWritten += count;

        if (samplesWritten < total && callback != nullptr && ! callback (callbackData, samplesWritten, total))
            return false;
    }

    // Formats that keep samples back write them when the writer closes; what the stream failed
    // to write so far shows here already (a full disk, say).
    writer->flush();
    stream->flush();
    return stream->getStatus().wasOk();
}

} // namespace transcode
