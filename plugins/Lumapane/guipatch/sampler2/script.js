// Video sampler D: its window is drawn by the plug-in; nothing to script.
