#!/usr/bin/env bash
# The package installed for real, on a disposable machine only (root, and CI=true or
# VP_PACKAGE_INSTALL_TEST=1): apt-get install of the package the packaging test made, the program started to
# the login screen as a member of the vezerlopult group, config.ini and site.ini edited, a newer build
# installed over it through the signed update path (vezerlopult-admin update-install; a tampered package is
# refused), the edits kept, then removed (only the settings stay) and purged (nothing stays).
#   install_test.sh <build dir> <source dir>
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
if [ "$(id -u)" != 0 ] || { [ "${CI:-}" != true ] && [ "${VP_PACKAGE_INSTALL_TEST:-}" != 1 ]; }; then
  echo "SKIP: installs the package into the system: runs only as root on a disposable machine" \
    "(CI=true or VP_PACKAGE_INSTALL_TEST=1)"
  exit 77
fi
if dpkg-query -W -f='${Status}' vezerlopult 2>/dev/null | grep -q 'installed\|config-files'; then
  echo "SKIP: a vezerlopult package is already on this machine; the test does not touch it"
  exit 77
fi
deb=$(ls "$build"/package-test/vezerlopult_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no package in $build/package-test (the packaging test makes it)"; exit 1; }
work=$(mktemp -d /tmp/vezerlopult-insttest.XXXXXX)
chmod 755 "$work"
group_before=$(getent group vezerlopult || true)
db=vp_insttest_$$
sqlc() {
  MYSQL_PWD=$VEZERLOPULT_TEST_DB_PASSWORD mariadb -h "$VEZERLOPULT_TEST_DB_HOST" -P "$VEZERLOPULT_TEST_DB_PORT" \
    -u "$VEZERLOPULT_TEST_DB_USER" "$@"
}
cleanup() {
  apt-get purge -y -qq vezerlopult >/dev/null 2>&1 || true
  [ -n "$group_before" ] || delgroup --quiet --system vezerlopult >/dev/null 2>&1 || true
  sqlc -e "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
ok() { echo "ok: $*"; }
export DEBIAN_FRONTEND=noninteractive

# --- install ---------------------------------------------------------------------------------------
cp "$deb" "$work/"
if (cd "$work" && apt-get install -y -qq --no-install-recommends ./"$(basename "$deb")") >"$work/apt.log" 2>&1; then
  ok "apt-get install ./$(basename "$deb")"
else
  cat "$work/apt.log"; echo "FAIL: apt-get install"; exit 1
fi
version=$(dpkg-query -W -f='${Version}' vezerlopult)
[ "$(stat -c '%U:%G %a' /etc/vezerlopult/secrets.ini)" = "root:vezerlopult 640" ] &&
  ok "secrets.ini is root:vezerlopult 0640" || fail "secrets.ini: $(stat -c '%U:%G %a' /etc/vezerlopult/secrets.ini)"
[ "$(stat -c '%U:%G %a' /var/lib/vezerlopult)" = "root:vezerlopult 2775" ] &&
  ok "/var/lib/vezerlopult is root:vezerlopult 2775" || fail "/var/lib/vezerlopult: $(stat -c '%U:%G %a' /var/lib/vezerlopult)"
for f in /usr/bin/vezerlopult /usr/share/applications/vezerlopult.desktop /usr/share/vezerlopult/templates; do
  [ -e "$f" ] || fail "$f is not installed"
done

# --- the plant's IT points it at the server: config.ini and site.ini edited, the password in secrets.ini ---
sqlc -e "CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci" || { echo "FAIL: no database"; exit 1; }
sed -i "s|^sql_host=.*|sql_host=$VEZERLOPULT_TEST_DB_HOST|; s|^sql_port=.*|sql_port=$VEZERLOPULT_TEST_DB_PORT|; s|^sql_db=.*|sql_db=$db|" \
  /etc/vezerlopult/config.ini
printf '; a telepítő test módosítása\n' >>/etc/vezerlopult/config.ini
sed -i "s|^user=.*|user=$VEZERLOPULT_TEST_DB_USER|" /etc/vezerlopult/site.ini
sed -i "s|^db_password=.*|db_password=$VEZERLOPULT_TEST_DB_PASSWORD|" /etc/vezerlopult/secrets.ini
cp /etc/vezerlopult/config.ini "$work/config.edited"
env -u VEZERLOPULT_PROGRAM_DIR -u VEZERLOPULT_DB_HOST -u VEZERLOPULT_DB_PORT -u VEZERLOPULT_DB_NAME \
  -u VEZERLOPULT_DB_USER -u VEZERLOPULT_DB_PASSWORD timeout 120 vezerlopult-admin init-db >"$work/init.log" 2>&1 ||
  { cat "$work/init.log"; fail "vezerlopult-admin init-db with the installed settings"; }

# --- started to the login screen by an ordinary user of the vezerlopult group ----------------------------
gid=$(getent group vezerlopult | cut -d: -f3)
mkdir -p "$work/home" && chown nobody "$work/home"
as_user() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=hu_HU.UTF-8 QT_QPA_PLATFORM=offscreen \
    setpriv --reuid=nobody --regid="$gid" --clear-groups timeout 120 "$@"
}
as_user /usr/bin/vezerlopult --check >"$work/check.out" 2>&1
rc=$?
cat "$work/check.out"
[ $rc = 0 ] && grep -q '^Bejelentkező képernyő: ' "$work/check.out" &&
  grep -q '^Elrendezés: telepített program' "$work/check.out" &&
  ok "the installed program reached the login screen (a vezerlopult group member, settings from /etc/vezerlopult)" ||
  fail "the installed program did not reach the login screen (exit $rc)"
# Without the group the password stays closed.
env -i PATH=/usr/bin:/bin HOME="$work/home" QT_QPA_PLATFORM=offscreen \
  setpriv --reuid=nobody --regid=nogroup --clear-groups timeout 60 /usr/bin/vezerlopult --check >"$work/nogroup.out" 2>&1 &&
  fail "a user outside the vezerlopult group started the program with the password" ||
  { grep -q 'vezerlopult csoport tagjai futtathatják' "$work/nogroup.out" &&
    ok "a user outside the vezerlopult group cannot read the password, and is told why" ||
    { cat "$work/nogroup.out"; fail "a user outside the group is not told why the program cannot start"; }; }

# --- a newer build over it, through the signed update path ------------------------------------------------
newer=$version+1
dpkg-deb -R "$deb" "$work/newer"
sed -i "s/^Version: .*/Version: $newer/" "$work/newer/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz -b "$work/newer" "$work/vezerlopult_${newer}_amd64.deb" >/dev/null
pkg=$work/vezerlopult_${newer}_amd64.deb
(cd "$work" && vezerlopult-admin update-keygen --out "$work/key.pem") >"$work/keygen.out" || fail "update-keygen"
pub=$(sed -n 's/^public_key=//p' "$work/keygen.out")
sed -i "s|^public_key=.*|public_key=$pub|" /etc/vezerlopult/site.ini
cp /etc/vezerlopult/site.ini "$work/site.edited"
cp "$pkg" "$work/tampered.deb"
printf 'x' >>"$work/tampered.deb"
vezerlopult-admin update-sign "$pkg" --key "$work/key.pem" >/dev/null || fail "update-sign"
cp "$pkg.sig" "$work/tampered.deb.sig"
if vezerlopult-admin update-install "$work/tampered.deb" >"$work/tampered.log" 2>&1; then
  fail "a tampered package was installed"
else
  [ "$(dpkg-query -W -f='${Version}' vezerlopult)" = "$version" ] && ok "a tampered package is refused: $(tail -1 "$work/tampered.log")" ||
    fail "the version changed after a refused package"
fi
if vezerlopult-admin update-install "$pkg" >"$work/upgrade.log" 2>&1; then
  [ "$(dpkg-query -W -f='${Version}' vezerlopult)" = "$newer" ] && ok "update-install upgraded $version -> $newer" ||
    fail "update-install did not upgrade"
else
  cat "$work/upgrade.log"; fail "update-install of the signed newer package"
fi
cmp -s /etc/vezerlopult/config.ini "$work/config.edited" && cmp -s /etc/vezerlopult/site.ini "$work/site.edited" &&
  ok "the edited config.ini and site.ini were kept over the upgrade" || fail "the upgrade lost the edits"
grep -q "^db_password=$VEZERLOPULT_TEST_DB_PASSWORD\$" /etc/vezerlopult/secrets.ini &&
  [ "$(stat -c '%U:%G %a' /etc/vezerlopult/secrets.ini)" = "root:vezerlopult 640" ] &&
  ok "secrets.ini kept its password and mode" || fail "secrets.ini changed over the upgrade"
as_user /usr/bin/vezerlopult --check >"$work/check2.out" 2>&1 && ok "the upgraded program reaches the login screen" ||
  { cat "$work/check2.out"; fail "the upgraded program did not start"; }

# --- remove: only the settings stay; purge: nothing ---------------------------------------------------
apt-get remove -y -qq vezerlopult >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove"; }
left=$( (find /etc/vezerlopult /var/lib/vezerlopult /usr/share/vezerlopult /usr/share/doc/vezerlopult 2>/dev/null;
  ls /usr/bin/vezerlopult* /usr/share/applications/vezerlopult.desktop /usr/share/man/man1/vezerlopult* \
    /usr/share/icons/hicolor/*/apps/vezerlopult.* 2>/dev/null) | sort | tr '\n' ' ')
[ "$left" = "/etc/vezerlopult /etc/vezerlopult/config.ini /etc/vezerlopult/secrets.ini /etc/vezerlopult/site.ini " ] &&
  ok "after remove only the settings are left: $left" || fail "after remove: $left"
dpkg-query -W -f='${Status}' vezerlopult | grep -q 'config-files' || fail "the package is not in config-files state"
apt-get purge -y -qq vezerlopult >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge"; }
[ ! -e /etc/vezerlopult ] && [ ! -e /var/lib/vezerlopult ] && ! dpkg-query -W vezerlopult >/dev/null 2>&1 &&
  ok "purge leaves nothing" || fail "after purge: $(ls -d /etc/vezerlopult /var/lib/vezerlopult 2>/dev/null)"
exit $status
