# Sourced by the benchmarks that run the shipped program with a control log (ZINDO_CONTROL_LOG):
# while a file named like the log plus ".pause" exists, the program's diagnostics (the layout
# dump's passes, the log's line for every published state) hold still, so that a measured window
# is the program's as a user runs it; the log says "<ms> diagnosticsPaused true|false" once the
# program has seen the file come or go (it looks once a second).
#
#   hold_diagnostics LOG true|false     returns 1 when the program did not answer within 10 s
hold_diagnostics() {
  local log="$1" state="$2" lines
  lines="$(wc -l <"$log")"
  if [ "$state" = true ]; then touch "$log.pause"; else rm -f "$log.pause"; fi
  for _ in $(seq 100); do
    tail -n +"$((lines + 1))" "$log" | grep -qa " diagnosticsPaused $state\$" && return 0
    sleep 0.1
  done
  echo "the program's diagnostics did not answer the pause file ($log.pause)" >&2
  return 1
}
