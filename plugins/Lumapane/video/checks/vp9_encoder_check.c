/* Configure-time check: the recorder writes VP9 (the WebM muxer's default video codec), and
   there is no other codec to fall back to, so FFmpeg must bring the libvpx-vp9 encoder. */
#include <libavcodec/avcodec.h>
#include <stdio.h>

int main (void)
{
    if (avcodec_find_encoder_by_name ("libvpx-vp9") == NULL)
    {
        fputs ("libavcodec has no libvpx-vp9 encoder\n", stderr);
        return 1;
    }

    return 0;
}
