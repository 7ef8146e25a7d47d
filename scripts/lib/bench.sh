# Shell functions of the benchmarks: running every bench_* program of a build against a database that
# the VEZERLOPULT_DB_* variables point at, and the summary of their RATIO lines against their aims.
# Source this file.

# The aim of each ratio (program over baseline); a ratio not listed has no aim.
bench_aim() {
  case "$1" in
    intake_form2_open|intake_form10_open|intake_form15_keystroke) echo 1.5 ;;
    slaughter_form18_year*|slaughter_form37_year*) echo 1.5 ;;
    messenger_refresh*) echo 1.5 ;;
    startup_login) echo 1.5 ;;
    screen_*) echo 1.5 ;;
    form2_memory*) echo 2.0 ;;
    report_*) echo 2.0 ;;
    export_*) echo 1.5 ;;
    upgrade_init_db|backup|restore) echo 1.5 ;;
    trace_*) echo 1.5 ;;
    audit_write_*) echo 1.3 ;;
    *) echo "" ;;
  esac
}

# bench_run_all BUILD_DIR: runs every benchmark program; prints each one's output, then one table of every
# ratio with its aim. Returns 1 when a program failed or printed no RATIO line.
bench_run_all() {
  local build=$1 status=0 exe b out
  local ratios=()
  for exe in "$build"/bin/bench_*; do
    [ -x "$exe" ] || continue
    b=$(basename "$exe")
    echo "== $b"
    if out=$("$exe" 2>&1); then
      echo "$out"
    else
      echo "$out"
      echo "bench: $b failed" >&2
      status=1
      continue
    fi
    if ! printf '%s\n' "$out" | grep -q '^RATIO '; then
      echo "bench: $b printed no RATIO line" >&2
      status=1
    fi
    while IFS= read -r line; do ratios+=("$line"); done < <(printf '%s\n' "$out" | grep '^RATIO ' || true)
  done
  echo
  echo "== RATIO (program / baseline)"
  printf '%-34s %8s %6s  %s\n' "ratio" "value" "aim" "verdict"
  local over=0 name value aim verdict
  for line in "${ratios[@]}"; do
    name=$(printf '%s' "$line" | awk '{print $2}')
    value=$(printf '%s' "$line" | awk '{print $3}')
    aim=$(bench_aim "$name")
    if [ -z "$aim" ]; then
      verdict="-"
    elif /usr/bin/python3 -c "import sys; sys.exit(0 if float('$value') <= float('$aim') else 1)"; then
      verdict="ok"
    else
      verdict="OVER"
      over=$((over + 1))
    fi
    printf '%-34s %8s %6s  %s\n' "$name" "$value" "${aim:--}" "$verdict"
  done
  echo "== $((${#ratios[@]})) ratios, $over over their aim"
  return $status
}
