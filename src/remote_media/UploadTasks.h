#pragma once

#include "remote_media/AuthTokens.h"
#include "remote_media/ServiceInfos.h"
#include "remote_media/UploadDetails.h"
#include "remote_media/UploadResult.h"

#include "task/Task.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace remote_media
{

/** One upload of one file to one service: the conversion the upload needs, the service's
    requests, then the removal of the files it made. Each service's task is made by its adapter
    once the details form was confirmed; upload runs once, synchronously, on a thread of the
    remote pool, and reports through the running task, which also tells it to stop. The adapter
    reads the result on the message thread after the task ended, then deletes the object.

    The file is never held here: the request layer streams it from disk while it sends. */
class UploadTask
{
public:
    virtual ~UploadTask();

    /** Progress as a fraction 0..1, told to the running task's listeners. */
    void setProgress (double fraction);
    /** The running task's status line, without a notification. */
    void setStatus (const juce::String& text);
    /** True without a running task, or when it may not go on. */
    bool isStopped() const;

    /** Handed to every upload request; context is the task. Answers false (which abandons
        the request) once the task was stopped. */
    static bool uploadProgressCallback (void* context, int bytesSent, int totalBytes);
    /** Handed to the conversion: samples written of the source's total. */
    static bool transcodingProgressCallback (void* context, std::int64_t done, std::int64_t total);

protected:
    UploadTask() = default;

    /** Makes the upload file from the source when their paths differ. False (with error 1 and
        "<service>: Upload failled: " with the reason and what to do in the result) when the
        conversion could not be made, failed, or left no file to send: then nothing may be
        sent. */
    bool prepareUploadFile (const UploadDetails& details, bool withSections, UploadResult& result);
    /** Deletes a converted upload file (never the source itself). */
    static void removeUploadFile (const UploadDetails& details);

    /** A new PNG of the picture the upload carries (the default artwork, else the details'
        artwork) in the private temporary folder; none when it has no picture. */
    static juce::File writeArtworkFile (const UploadDetails& details);

    /** For an empty deciding answer, the message of what became of its request (cancelled by
        the user, or why it failed and what to do); true when it was empty. */
    bool isCancelledAnswer (const juce::String& answer, UploadResult& result) const;
    /** Reads a deciding answer into the result; a failure that the service did not explain
        itself gets the request's reason (an error code, an answer too large or unreadable). */
    void readAnswer (const juce::String& answer, UploadResult& result) const;
    /** Error 1 with "<service>: Upload failled: <why>. <what to do>": a failure of the upload
        that no request explains (nothing sent, or an answer without the new item). */
    void failBecause (UploadResult& result, const juce::String& why, const juce::String& toDo) const;
    /** failBecause for a service address that is neither https nor loopback: nothing is sent. */
    void failUnsafeAddress (UploadResult& result) const;

    task::Task* task = nullptr;
    /** The service's name in the messages. */
    juce::String serviceName;
};

class SoundcloudUploadTask : public UploadTask
{
public:
    SoundcloudUploadTask (const SoundcloudServiceInfos& descriptor, OAuthToken& token);
    const SoundcloudUploadResult& upload (const SoundcloudUploadDetails& details, task::Task* runningTask);

    SoundcloudUploadResult result;

private:
    const SoundcloudServiceInfos& infos;
    OAuthToken* token;
};

class MixcloudUploadTask : public UploadTask
{
public:
    MixcloudUploadTask (const MixcloudServiceInfos& descriptor, OAuthToken& token);
    const MixcloudUploadResult& upload (const MixcloudUploadDetails& details, task::Task* runningTask);

    MixcloudUploadResult result;

private:
    const MixcloudServiceInfos& infos;
    OAuthToken* token;
};

class YoutubeUploadTask : public UploadTask
{
public:
    YoutubeUploadTask (const YoutubeServiceInfos& descriptor, OAuthToken& token);
    const YoutubeUploadResult& upload (const YoutubeUploadDetails& details, task::Task* runningTask);

    /** The metadata document: one line, one blank after each colon, none after a comma. */
    static juce::String makeMetadata (const YoutubeUploadDetails& details);

    YoutubeUploadResult result;

private:
    const YoutubeServiceInfos& infos;
    OAuthToken* token;
};

class DailymotionUploadTask : public UploadTask
{
public:
    DailymotionUploadTask (const DailymotionServiceInfos& descriptor, OAuthToken& token);
    const DailymotionUploadResult& upload (const DailymotionUploadDetails& details, task::Task* runningTask);

    DailymotionUploadResult result;

private:
    const DailymotionServiceInfos& infos;
    OAuthToken* token;
};

} // namespace remote_media
