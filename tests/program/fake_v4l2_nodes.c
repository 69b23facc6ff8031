/* Camera nodes for the shipped program on a machine without a camera, preloaded into it
 * (LD_PRELOAD): every file named "video<N>" in the folder FAKE_V4L2_FOLDER answers the V4L2
 * calls the capture layer makes, below its ioctls, as a webcam's node would.
 *
 * - The file's first line is the node's card name. A line "metadata" after it makes a
 *   metadata-only node (no video capture), as a webcam's second node is.
 * - A capture node offers YUYV at 640 x 480 and 320 x 240, with rows padded to 16 bytes more
 *   than the picture needs, and streams memory-mapped buffers at 25 pictures a second: a flat
 *   colour, pure red in BT.601 limited range (Y 81, U 90, V 240).
 * - Removing the file unplugs the camera: the open stream's poll reports POLLERR and its
 *   dequeue fails with ENODEV, and the next listing no longer finds the node.
 *
 * Calls on other files go to the C library unchanged. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum
{
    maxNodes = 64,
    bufferCount = 4,
    padding = 16
};

struct FakeNode
{
    int used;
    int fd;
    char path[4096];
    char card[32];
    int metadata;
    int width, height;
    int streaming;
    int queued[bufferCount];
    void* buffers[bufferCount];
    size_t bufferSize;
    unsigned sequence;
    long long nextFrameMs;
};

static struct FakeNode nodes[maxNodes];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static long long nowMs (void)
{
    struct timespec now;
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (long long) now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static int isFakePath (const char* path)
{
    const char* folder = getenv ("FAKE_V4L2_FOLDER");

    if (path == NULL || folder == NULL || *folder == 0)
        return 0;

    const size_t length = strlen (folder);

    if (strncmp (path, folder, length) != 0 || path[length] != '/')
        return 0;

    const char* name = path + length + 1;
    return strncmp (name, "video", 5) == 0 && strchr (name, '/') == NULL;
}

static struct FakeNode* findNode (int fd)
{
    for (int i = 0; i < maxNodes; ++i)
        if (nodes[i].used && nodes[i].fd == fd)
            return &nodes[i];

    return NULL;
}

static int isUnplugged (const struct FakeNode* node)
{
    struct stat info;
    return stat (node->path, &info) != 0;
}

static void remember (int fd, const char* path)
{
    pthread_mutex_lock (&lock);

    for (int i = 0; i < maxNodes; ++i)
        if (! nodes[i].used)
        {
            struct FakeNode* node = &nodes[i];
            memset (node, 0, sizeof (*node));
            node->used = 1;
            node->fd = fd;
            snprintf (node->path, sizeof (node->path), "%s", path);

            char text[256] = { 0 };
            const ssize_t got = pread (fd, text, sizeof (text) - 1, 0);
            char* end = strchr (text, '\n');

            if (end != NULL)
                *end = 0;

            memcpy (node->card, text, strnlen (text, sizeof (node->card)));
            node->metadata = got > 0 && end != NULL && strncmp (end + 1, "metadata", 8) == 0;
            break;
        }

    pthread_mutex_unlock (&lock);
}

static int openFake (const char* path, int (*realOpen) (const char*, int, ...), int flags, mode_t mode)
{
    /* A plain file stands for the node: readable for the card name, closed as usual. */
    (void) flags;
    const int fd = realOpen (path, O_RDONLY | O_CLOEXEC, mode);

    if (fd >= 0)
        remember (fd, path);

    return fd;
}

int open (const char* path, int flags, ...)
{
    static int (*realOpen) (const char*, int, ...);

    if (realOpen == NULL)
        realOpen = (int (*) (const char*, int, ...)) dlsym (RTLD_NEXT, "open");

    mode_t mode = 0;

    if ((flags & O_CREAT) != 0)
    {
        va_list arguments;
        va_start (arguments, flags);
        mode = (mode_t) va_arg (arguments, int);
        va_end (arguments);
    }

    if (isFakePath (path))
        return openFake (path, realOpen, flags, mode);

    return realOpen (path, flags, mode);
}

int open64 (const char* path, int flags, ...)
{
    static int (*realOpen) (const char*, int, ...);

    if (realOpen == NULL)
        realOpen = (int (*) (const char*, int, ...)) dlsym (RTLD_NEXT, "open64");

    mode_t mode = 0;

    if ((flags & O_CREAT) != 0)
    {
        va_list arguments;
        va_start (arguments, flags);
        mode = (mode_t) va_arg (arguments, int);
        va_end (arguments);
    }

    if (isFakePath (path))
        return openFake (path, realOpen, flags, mode);

    return realOpen (path, flags, mode);
}

int close (int fd)
{
    static int (*realClose) (int);

    if (realClose == NULL)
        realClose = (int (*) (int)) dlsym (RTLD_NEXT, "close");

    pthread_mutex_lock (&lock);

    /* The program unmaps what it mapped. */
    struct FakeNode* node = findNode (fd);

    if (node != NULL)
        node->used = 0;

    pthread_mutex_unlock (&lock);
    return realClose (fd);
}

static void fillPicture (const struct FakeNode* node, uint8_t* start)
{
    const int stride = node->width * 2 + padding;

    for (int y = 0; y < node->height; ++y)
    {
        uint8_t* row = start + (size_t) y * (size_t) stride;

        for (int x = 0; x < node->width; x += 2)
        {
            row[2 * x + 0] = 81;
            row[2 * x + 1] = 90;
            row[2 * x + 2] = 81;
            row[2 * x + 3] = 240;
        }

        memset (row + node->width * 2, 0, padding);
    }
}

static int answer (struct FakeNode* node, unsigned long request, void* argument)
{
    switch (request)
    {
        case VIDIOC_QUERYCAP:
        {
            struct v4l2_capability* capability = argument;
            memset (capability, 0, sizeof (*capability));
            snprintf ((char*) capability->driver, sizeof (capability->driver), "fakecam");
            memcpy (capability->card, node->card, sizeof (capability->card));
            capability->device_caps = node->metadata ? V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING
                                                     : V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            capability->capabilities = capability->device_caps | V4L2_CAP_DEVICE_CAPS;
            return 0;
        }

        case VIDIOC_ENUM_FMT:
        {
            struct v4l2_fmtdesc* description = argument;

            if (node->metadata || description->index != 0 || description->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
                break;

            description->pixelformat = V4L2_PIX_FMT_YUYV;
            snprintf ((char*) description->description, sizeof (description->description), "YUYV 4:2:2");
            return 0;
        }

        case VIDIOC_ENUM_FRAMESIZES:
        {
            static const int sizes[][2] = { { 640, 480 }, { 320, 240 } };
            struct v4l2_frmsizeenum* size = argument;

            if (size->pixel_format != V4L2_PIX_FMT_YUYV || size->index >= 2)
                break;

            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete.width = (uint32_t) sizes[size->index][0];
            size->discrete.height = (uint32_t) sizes[size->index][1];
            return 0;
        }

        case VIDIOC_S_FMT:
        {
            struct v4l2_format* format = argument;

            if (node->streaming || format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
                break;

            const int small = format->fmt.pix.width < 640 || format->fmt.pix.height < 480;
            node->width = small ? 320 : 640;
            node->height = small ? 240 : 480;
            format->fmt.pix.width = (uint32_t) node->width;
            format->fmt.pix.height = (uint32_t) node->height;
            format->fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
            format->fmt.pix.field = V4L2_FIELD_NONE;
            format->fmt.pix.bytesperline = (uint32_t) (node->width * 2 + padding);
            format->fmt.pix.sizeimage = format->fmt.pix.bytesperline * (uint32_t) node->height;
            node->bufferSize = format->fmt.pix.sizeimage;
            return 0;
        }

        case VIDIOC_REQBUFS:
        {
            struct v4l2_requestbuffers* buffers = argument;

            if (node->width == 0 || buffers->memory != V4L2_MEMORY_MMAP)
                break;

            buffers->count = buffers->count == 0 ? 0 : bufferCount;
            return 0;
        }

        case VIDIOC_QUERYBUF:
        case VIDIOC_QBUF:
        {
            struct v4l2_buffer* buffer = argument;

            if (buffer->index >= bufferCount)
                break;

            if (request == VIDIOC_QUERYBUF)
            {
                const size_t page = (size_t) sysconf (_SC_PAGESIZE);
                const size_t rounded = (node->bufferSize + page - 1) / page * page;
                buffer->length = (uint32_t) node->bufferSize;
                buffer->m.offset = (uint32_t) (rounded * buffer->index);
                return 0;
            }

            node->queued[buffer->index] = 1;
            return 0;
        }

        case VIDIOC_DQBUF:
        {
            struct v4l2_buffer* buffer = argument;

            if (isUnplugged (node))
            {
                errno = ENODEV;
                return -1;
            }

            if (! node->streaming || nowMs() < node->nextFrameMs)
            {
                errno = EAGAIN;
                return -1;
            }

            for (unsigned i = 0; i < bufferCount; ++i)
                if (node->queued[i] && node->buffers[i] != NULL)
                {
                    node->queued[i] = 0;
                    fillPicture (node, node->buffers[i]);
                    buffer->index = i;
                    buffer->bytesused = (uint32_t) node->bufferSize;
                    buffer->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE;
                    buffer->sequence = node->sequence++;
                    node->nextFrameMs = nowMs() + 40;
                    return 0;
                }

            errno = EAGAIN;
            return -1;
        }

        case VIDIOC_STREAMON:
            node->streaming = 1;
            node->nextFrameMs = nowMs();
            return 0;

        case VIDIOC_STREAMOFF:
            node->streaming = 0;
            for (int i = 0; i < bufferCount; ++i)
                node->queued[i] = 0;
            return 0;

        default:
            errno = ENOTTY;
            return -1;
    }

    errno = EINVAL;
    return -1;
}

int ioctl (int fd, unsigned long request, ...)
{
    static int (*realIoctl) (int, unsigned long, ...);

    if (realIoctl == NULL)
        realIoctl = (int (*) (int, unsigned long, ...)) dlsym (RTLD_NEXT, "ioctl");

    va_list arguments;
    va_start (arguments, request);
    void* argument = va_arg (arguments, void*);
    va_end (arguments);

    pthread_mutex_lock (&lock);
    struct FakeNode* node = findNode (fd);

    if (node == NULL)
    {
        pthread_mutex_unlock (&lock);
        return realIoctl (fd, request, argument);
    }

    const int result = answer (node, request, argument);
    const int error = errno;
    pthread_mutex_unlock (&lock);
    errno = error;
    return result;
}

void* mmap64 (void* address, size_t length, int protection, int flags, int fd, off_t offset);

void* mmap (void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static void* (*realMmap) (void*, size_t, int, int, int, off_t);

    if (realMmap == NULL)
        realMmap = (void* (*) (void*, size_t, int, int, int, off_t)) dlsym (RTLD_NEXT, "mmap");

    if (fd >= 0 && (flags & MAP_ANONYMOUS) == 0)
    {
        pthread_mutex_lock (&lock);
        struct FakeNode* node = findNode (fd);

        if (node != NULL)
        {
            void* start = MAP_FAILED;
            const size_t page = (size_t) sysconf (_SC_PAGESIZE);
            const size_t rounded = (node->bufferSize + page - 1) / page * page;
            const size_t index = rounded == 0 ? bufferCount : (size_t) offset / rounded;

            if (index < bufferCount && length >= node->bufferSize)
            {
                start = realMmap (NULL, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);

                if (start != MAP_FAILED)
                    node->buffers[index] = start;
            }
            else
                errno = EINVAL;

            pthread_mutex_unlock (&lock);
            return start;
        }

        pthread_mutex_unlock (&lock);
    }

    return realMmap (address, length, protection, flags, fd, offset);
}

void* mmap64 (void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return mmap (address, length, protection, flags, fd, offset);
}

int poll (struct pollfd* waits, nfds_t count, int timeout)
{
    static int (*realPoll) (struct pollfd*, nfds_t, int);

    if (realPoll == NULL)
        realPoll = (int (*) (struct pollfd*, nfds_t, int)) dlsym (RTLD_NEXT, "poll");

    /* The fake nodes among the waits are answered here; the others go to the real poll, for no
       longer than the next picture is due. */
    int fakes[16];
    int fakeCount = 0;
    long long due = -1;

    pthread_mutex_lock (&lock);

    for (nfds_t i = 0; i < count && fakeCount < 16; ++i)
    {
        struct FakeNode* node = findNode (waits[i].fd);

        if (node != NULL)
        {
            fakes[fakeCount++] = (int) i;

            if (isUnplugged (node))
                due = 0;
            else if (node->streaming && (due < 0 || node->nextFrameMs < due))
                due = node->nextFrameMs < nowMs() ? 0 : node->nextFrameMs;
        }
    }

    pthread_mutex_unlock (&lock);

    if (fakeCount == 0)
        return realPoll (waits, count, timeout);

    int wait = timeout;

    if (due == 0)
        wait = 0;
    else if (due > 0)
    {
        const long long left = due - nowMs();
        const int untilDue = left < 0 ? 0 : (int) left;
        wait = timeout < 0 ? untilDue : (timeout < untilDue ? timeout : untilDue);
    }

    int saved[16];

    for (int i = 0; i < fakeCount; ++i)
    {
        saved[i] = waits[fakes[i]].fd;
        waits[fakes[i]].fd = -1;
    }

    int ready = realPoll (waits, count, wait);

    for (int i = 0; i < fakeCount; ++i)
        waits[fakes[i]].fd = saved[i];

    if (ready < 0)
        return ready;

    pthread_mutex_lock (&lock);

    for (int i = 0; i < fakeCount; ++i)
    {
        struct pollfd* entry = &waits[fakes[i]];
        struct FakeNode* node = findNode (entry->fd);
        entry->revents = 0;

        if (node == NULL)
            entry->revents = POLLNVAL;
        else if (isUnplugged (node))
            entry->revents = POLLERR;
        else if (node->streaming && nowMs() >= node->nextFrameMs)
            entry->revents = (short) (entry->events & POLLIN);

        if (entry->revents != 0)
            ++ready;
    }

    pthread_mutex_unlock (&lock);
    return ready;
}
