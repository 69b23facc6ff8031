#!/usr/bin/env bash
# Builds the tests of the modules that start threads with ThreadSanitizer, in a build folder of
# their own, and runs them. Any report fails the run (the sanitizer's exit code).
#   JOBS=<n>               parallel compile and test jobs (default: every core)
#   TSAN_BUILD_DIR=<dir>   build folder (default: build-tsan)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
JOBS=${JOBS:-$(nproc)}

# The test programs of every module that starts threads or is called from them. A module that
# starts threads (readers, analysis, collection) adds its test programs here.
TARGETS=(
  task_test task_window_test vice_windows_test vice_image_url_test velqa_widgets_gui_test
  settings_test
  stuff_browser_test
  machine_test
  program_test program_display_test program_desk_windows_test program_main_editor_test
  tracks_test tracks_display_test
  control_test control_info_window_test
  fx_test
  velqa_main_test velqa_player_sources_test velqa_player_timing_test velqa_player_deck_test velqa_player_loop_test velqa_preview_test
  velqa_session_test velqa_sync_test velqa_player_warping_test
  velqa_sampler_test velqa_slot_controller_test velqa_slot_capture_test velqa_load_commands_test velqa_player_hot_samples_test
  stuff_test stuff_commands_test tracks_db_commands_test
  sqlite_wrapper_test tracks_db_test tracks_db_analysis_test tracks_db_tracks_test tracks_db_collection_test zindo-make-collection
  velqa_devices_test velqa_jack_test velqa_timecode_test velqa_phase_meter_test
  rec_test velqa_recorder_test velqa_player_ui_test velqa_web_collection_test velqa_meters_test
  velqa_media_test velqa_media_plugins_test velqa_turntable_feed_test
  velqa_analysis_test velqa_player_analysis_test velqa_player_controller_test velqa_player_analysis_commands_test
  maquillage_script_test maquillage_natives_test maquillage_hostile_test
  velqa_jog_test velqa_waveform_render_test velqa_deck_waveforms_test velqa_turntable_views_test
  midi_test midi_display_test midi_input_mapping_test velqa_midi_road_test
  krelix_test krelix-probe
  hid_control_test velqa_cdj_test velqa_cdj_mapping_test velqa_cdj_paint_test
  velqa_session_audio_test velqa_session_desk_test
  lumapane_video_test velqa_plugin_host_test velqa_plugin_manager_test
  velqa_vinyl_cd_page_test velqa_tablet_load_test lumapane_video_files_test
  velqa_krelix_web_test velqa_krelix_web_api_test velqa_krelix_itunes_test velqa_tablet_walk_test
)

start=$(date +%s)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZINDO_TSAN=ON -DZINDO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]}" ${ZINDO_BUILD_LOAD:+-- -l "$ZINDO_BUILD_LOAD"}
built=$(date +%s)
bash scripts/phase.sh --record tsan-build "$(( built - start ))"

# halt_on_error stays off so that one run shows every report; the exit code still fails the test.
export TSAN_OPTIONS="exitcode=66 second_deadlock_stack=1 history_size=4 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
# Programs not listed above are not built here; their placeholders are skipped, and so are the
# tests that run one of the tools or libraries not built here (zindo-library, LumapaneFull.so, the
# shipped program and the tablet library with the fake tablet, the tablet's iTunes test program
# under strace, the picture tree on two monitors). The table of sample rates is seconds of
# arithmetic that take minutes under the sanitizer; the main tests hold it.
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -E '_NOT_BUILT|^zindo_library_tool$|^zindo_library_itunes_dump$|^zindo_library_rekordbox_(dump|export)$|^LumapaneFull\.export_surface$|^program_remote_road$|^velqa_tablet_link_with_fake_tablet$|^zindo_library_dj_(dump|import|import_kill)$|^velqa_krelix_itunes_no_fetch$|^lumapane_tree_second_monitor$|^video_capture_camera$|^zindo_library_(dj_edge_cases|rekordbox_round_trip|foreign_code|write_failures|migration_kill|restore_kill)$|^BpmAnalyser\.EveryRateFrom22To192kHzGivesTheGridOf44kHz$' || status=$?
echo "tsan: built in $(( built - start )) s, ran in $(( $(date +%s) - built )) s"
bash scripts/phase.sh --record tsan-run "$(( $(date +%s) - built ))"
exit "$status"
