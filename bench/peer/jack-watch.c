/* jack-watch SECONDS PORT...: joins the JACK server named by JACK_DEFAULT_SERVER as the client
   "peer-watch", connects each PORT (another client's output) to an input of its own, and after
   SECONDS (counted from half a second after connecting) prints one line: "xruns N peak P" — the server's xruns counted while it listened, and
   the highest absolute sample seen on the given ports (0 when nothing played). Used by
   compare-with-mixxx.sh to tell a dropout and to check that a deck really plays. */
#define _POSIX_C_SOURCE 200809L

#include <jack/jack.h>

#include <math.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define MAX_PORTS 8

static jack_port_t* inputs[MAX_PORTS];
static int inputCount;
static atomic_int xruns;
static _Atomic float peak;

static int onXrun (void* unused)
{
    (void) unused;
    atomic_fetch_add (&xruns, 1);
    return 0;
}

static int onProcess (jack_nframes_t frames, void* unused)
{
    (void) unused;
    float highest = atomic_load (&peak);
    for (int p = 0; p < inputCount; ++p)
    {
        const float* samples = jack_port_get_buffer (inputs[p], frames);
        for (jack_nframes_t n = 0; n < frames; ++n)
            if (fabsf (samples[n]) > highest)
                highest = fabsf (samples[n]);
    }
    atomic_store (&peak, highest);
    return 0;
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf (stderr, "usage: jack-watch SECONDS [PORT...]\n");
        return 2;
    }
    const double seconds = atof (argv[1]);
    jack_status_t status;
    jack_client_t* client = jack_client_open ("peer-watch", JackNoStartServer, &status);
    if (client == NULL)
    {
        fprintf (stderr, "jack-watch: no JACK server (status 0x%x)\n", (unsigned) status);
        return 1;
    }
    inputCount = argc - 2 < MAX_PORTS ? argc - 2 : MAX_PORTS;
    for (int p = 0; p < inputCount; ++p)
    {
        char name[32];
        snprintf (name, sizeof name, "in_%d", p + 1);
        inputs[p] = jack_port_register (client, name, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    jack_set_xrun_callback (client, onXrun, NULL);
    jack_set_process_callback (client, onProcess, NULL);
    if (jack_activate (client) != 0)
    {
        fprintf (stderr, "jack-watch: cannot activate\n");
        return 1;
    }
    for (int p = 0; p < inputCount; ++p)
        if (jack_connect (client, argv[p + 2], jack_port_name (inputs[p])) != 0)
            fprintf (stderr, "jack-watch: cannot connect %s\n", argv[p + 2]);

    // Counting starts once the new connections have settled: joining the graph is this
    // client's doing, not the measured program's.
    const struct timespec settle = { 0, 500000000L };
    nanosleep (&settle, NULL);
    atomic_store (&xruns, 0);
    atomic_store (&peak, 0.0f);

    struct timespec wait = { (time_t) seconds, (long) ((seconds - (double) (time_t) seconds) * 1e9) };
    while (nanosleep (&wait, &wait) != 0)
        ;
    printf ("xruns %d peak %.4f\n", atomic_load (&xruns), (double) atomic_load (&peak));
    jack_client_close (client);
    return 0;
}
