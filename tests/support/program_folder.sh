#!/usr/bin/env bash
# The program folder as the run and bench commands leave it: building only the program, the admin tool
# or a benchmark (what scripts/run and scripts/bench do) also puts templates/ and the pick lists beside
# them, and the folder holds every template and pick list of the checkout.
#   program_folder.sh <build dir> <source dir> <target>...
set -uo pipefail
build=$1
src=$2
shift 2
status=0
if [ -f "$build/build.ninja" ]; then
  for target in "$@"; do
    # Every command that building the target alone runs (done or not): the copying must be among them.
    plan=$(ninja -C "$build" -t commands "$target" 2>&1)
    if grep -q -- "copy_directory $src/templates" <<<"$plan"; then
      echo "ok: building $target also copies the templates and pick lists"
    else
      echo "FAIL: building $target alone leaves the program folder without templates and pick lists"
      status=1
    fi
  done
else
  echo "note: not a Ninja build folder, the targets' dependencies are not checked"
fi
for f in "$src"/templates/*.lrf; do
  if ! cmp -s "$f" "$build/bin/templates/$(basename "$f")"; then
    echo "FAIL: bin/templates/$(basename "$f") missing or differs from the checkout's"
    status=1
  fi
done
for f in "$src"/resources/picklists/*.txt; do
  if [ ! -f "$build/bin/$(basename "$f")" ]; then
    echo "FAIL: pick list bin/$(basename "$f") missing"
    status=1
  fi
done
echo "templates: $(ls "$build"/bin/templates/*.lrf 2>/dev/null | wc -l), pick lists: $(ls "$build"/bin/*.txt 2>/dev/null | wc -l)"
exit $status
