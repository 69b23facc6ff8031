# The fuzz targets: one source in fuzz/targets/ each, with a regression corpus in
# fuzz/corpus/<name>/. SOURCES are program sources compiled into the fuzzing executable so
# that it need not link a whole module; the ordinary tests link the modules instead.
zindo_fuzz_target(outside_text  DEPS zindo::core)
zindo_fuzz_target(outside_xml   DEPS zindo::core)
zindo_fuzz_target(hand_over     DEPS zindo::core)
zindo_fuzz_target(command_line  SOURCES src/program/CommandLineArguments.cpp src/program/CommandLineParser.cpp
                                DEPS zindo::lube)
zindo_fuzz_target(update_answer SOURCES src/program/UpdateRequest.cpp DEPS zindo::core)
zindo_fuzz_target(settings_file DEPS zindo::settings)
zindo_fuzz_target(virtual_track SOURCES src/tracks/VirtualTrack.cpp DEPS zindo::core)
zindo_fuzz_target(control_text  DEPS zindo::control)
zindo_fuzz_target(value_text    DEPS zindo::tracks)
zindo_fuzz_target(beat_grid     DEPS zindo::tracks)
zindo_fuzz_target(cue_points    DEPS zindo::tracks)
zindo_fuzz_target(smart_rules   DEPS zindo::tracks)
zindo_fuzz_target(outside_image     DEPS zindo::core)
zindo_fuzz_target(skin_text         DEPS zindo::maquillage)
zindo_fuzz_target(skin_style        DEPS zindo::maquillage)
zindo_fuzz_target(data_source_state DEPS zindo::maquillage)
zindo_fuzz_target(internal_settings DEPS zindo::maquillage)
zindo_fuzz_target(address_text      DEPS zindo::stuff)
