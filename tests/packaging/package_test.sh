#!/usr/bin/env bash
# The Debian package of the tree the test command built (cpack in that build folder: nothing is built
# again). Checks its files and its dependencies, runs lintian, unpacks it into a temporary root and starts
# the unpacked program offscreen against the test server: it reaches the login screen and finds its
# templates and pick lists in the unpacked tree. Leaves the package in <build>/package-test/ for the
# installation test.
#   package_test.sh <build dir> <source dir>
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
out=$build/package-test
work=$(mktemp -d /tmp/vezerlopult-pkgtest.XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
ok() { echo "ok: $*"; }

rm -rf "$out"
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack did not make the package"
  exit 1
fi
deb=$(ls "$out"/vezerlopult_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no vezerlopult_*.deb"; exit 1; }
echo "package: $deb ($(du -h "$deb" | cut -f1))"

# --- the file list ---------------------------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | sort >"$work/files"
expect=(/usr/bin/vezerlopult /usr/bin/vezerlopult-admin /etc/vezerlopult/config.ini /etc/vezerlopult/site.ini
  /usr/share/applications/vezerlopult.desktop /usr/share/icons/hicolor/scalable/apps/vezerlopult.svg
  /usr/share/man/man1/vezerlopult.1.gz /usr/share/man/man1/vezerlopult-admin.1.gz
  /usr/share/doc/vezerlopult/copyright /usr/share/doc/vezerlopult/changelog.gz)
for s in 16 22 24 32 48 64 128 256; do expect+=("/usr/share/icons/hicolor/${s}x${s}/apps/vezerlopult.png"); done
for f in "$src"/templates/*.lrf; do expect+=("/usr/share/vezerlopult/templates/$(basename "$f")"); done
for f in "$src"/resources/picklists/*.txt; do expect+=("/usr/share/vezerlopult/picklists/$(basename "$f")"); done
missing=0
for f in "${expect[@]}"; do grep -qxF "$f" "$work/files" || { fail "the package lacks $f"; missing=1; }; done
[ $missing = 0 ] && ok "all ${#expect[@]} expected files are in the package"
# Nothing of the build: no tests, benchmarks, static libraries, the build's program folder, secrets.
stray=$(grep -E '/(test_|bench_|fuzz_)|\.a$|\.o$|/usr/bin/(templates|config\.ini)|secrets\.ini|CMake' "$work/files")
[ -z "$stray" ] && ok "no build leftovers" || fail "build leftovers in the package: $stray"
extra_bins=$(grep -E '^/usr/bin/.' "$work/files" | grep -vxE '/usr/bin/(vezerlopult|vezerlopult-admin)')
[ -z "$extra_bins" ] || fail "unexpected programs: $extra_bins"

mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
if diff <(sort "$work/control/conffiles") <(printf '%s\n' /etc/vezerlopult/config.ini /etc/vezerlopult/site.ini) >/dev/null; then
  ok "config.ini and site.ini are conffiles"
else
  fail "conffiles: $(tr '\n' ' ' <"$work/control/conffiles")"
fi
for s in postinst postrm; do
  [ -x "$work/control/$s" ] || fail "maintainer script $s missing"
done

# --- the dependencies: exactly the libraries the programs link, plus the justified run-time packages ---
dpkg-deb -x "$deb" "$work/root"
deps=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $deps"
tr ',|' '\n\n' <<<"$deps" | sed 's/(.*//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u >"$work/deps"
justified=(libqt6sql6-mysql fonts-liberation adduser)
: >"$work/needed"
for b in "$work/root/usr/bin/vezerlopult" "$work/root/usr/bin/vezerlopult-admin"; do
  for so in $(objdump -p "$b" | awk '/NEEDED/ {print $2}'); do
    path=$(ldconfig -p | awk -v so="$so" '$1 == so && /x86-64|x86_64/ {print $NF; exit}')
    [ -n "$path" ] || path=$(ldconfig -p | awk -v so="$so" '$1 == so {print $NF; exit}')
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
      dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null)
    owner=${owner%%:*}
    [ -n "$owner" ] && echo "$owner" >>"$work/needed" || fail "no package owns $so ($path)"
  done
done
sort -u -o "$work/needed" "$work/needed"
for p in $(cat "$work/needed"); do
  grep -qxF "$p" "$work/deps" || fail "the programs link $p but the package does not depend on it"
done
for p in $(cat "$work/deps"); do
  if ! grep -qxF "$p" "$work/needed" && [[ ! " ${justified[*]} " == *" $p "* ]]; then
    fail "the package depends on $p, which the programs neither link nor load"
  fi
done
ok "dependencies: $(wc -l <"$work/needed") linked library packages + ${justified[*]}"

# --- lintian: no errors ---------------------------------------------------------------------------
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
  cat "$work/lintian"
  if grep -q '^E:' "$work/lintian"; then fail "lintian reports errors"; else ok "lintian: no errors ($(grep -c '^W:' "$work/lintian") warnings)"; fi
else
  echo "note: lintian is not installed (scripts/setup installs it); not checked"
fi

# --- the unpacked program, offscreen, against the test server ------------------------------------------
if [ -z "${VEZERLOPULT_TEST_DB_HOST:-}" ]; then
  echo "note: no test server (run through scripts/test); the unpacked program is not started"
  exit $status
fi
db=vp_pkgtest_$$
sqlc() {
  MYSQL_PWD=$VEZERLOPULT_TEST_DB_PASSWORD mariadb -h "$VEZERLOPULT_TEST_DB_HOST" -P "$VEZERLOPULT_TEST_DB_PORT" \
    -u "$VEZERLOPULT_TEST_DB_USER" "$@"
}
sqlc -e "CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci" || { echo "FAIL: no database"; exit 1; }
trap 'sqlc -e "DROP DATABASE IF EXISTS $db"; rm -rf "$work"' EXIT
root=$work/root
# The unpacked /etc/vezerlopult/config.ini points at the test server, as a plant's IT would edit it; the
# account and its password come from the environment.
sed -i "s|^sql_host=.*|sql_host=$VEZERLOPULT_TEST_DB_HOST|; s|^sql_port=.*|sql_port=$VEZERLOPULT_TEST_DB_PORT|; s|^sql_db=.*|sql_db=$db|" \
  "$root/etc/vezerlopult/config.ini"
run() {
  env -u VEZERLOPULT_PROGRAM_DIR -u VEZERLOPULT_DB_HOST -u VEZERLOPULT_DB_PORT -u VEZERLOPULT_DB_NAME \
    HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
    VEZERLOPULT_DB_USER="$VEZERLOPULT_TEST_DB_USER" VEZERLOPULT_DB_PASSWORD="$VEZERLOPULT_TEST_DB_PASSWORD" \
    timeout 120 "$@"
}
mkdir -p "$work/home"
if run "$root/usr/bin/vezerlopult-admin" init-db >"$work/init.log" 2>&1; then
  ok "the unpacked vezerlopult-admin init-db made the tables"
else
  cat "$work/init.log"; fail "the unpacked vezerlopult-admin init-db failed"
fi
run "$root/usr/bin/vezerlopult" --check >"$work/check.out" 2>"$work/check.err"
rc=$?
cat "$work/check.out" "$work/check.err"
[ $rc = 0 ] || fail "vezerlopult --check ended with $rc"
grep -q '^Elrendezés: telepített program' "$work/check.out" || fail "the unpacked program did not see its installed layout"
grep -q '^Bejelentkező képernyő: ' "$work/check.out" && ok "the unpacked program reached the login screen" ||
  fail "the login screen was not reached"
ntemplates=$(ls "$src"/templates/*.lrf | wc -l)
grep -qxF "Sablonok: $root/usr/share/vezerlopult/templates/ ($ntemplates betölthető sablon)" "$work/check.out" &&
  ok "the unpacked program found its $ntemplates templates in the unpacked tree" ||
  fail "the templates were not found in $root/usr/share/vezerlopult/templates/"
grep -qxF "Beállítások: $root/etc/vezerlopult/config.ini" "$work/check.out" ||
  fail "the settings were not read from the unpacked /etc/vezerlopult"
grep -q "^Választéklista: $root/usr/share/vezerlopult/picklists/integrator.txt\$" "$work/check.out" ||
  fail "the default pick lists were not found in the unpacked tree"
exit $status
