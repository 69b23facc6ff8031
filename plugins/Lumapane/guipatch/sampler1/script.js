// Video sampler C: its window is drawn by the plug-in; nothing to script.
