#!/usr/bin/env bash
# The Debian package: built with CPack, its contents and dependencies read
# back with dpkg-deb; as root (CI's throwaway machine), installed with
# apt-get, run (--version, --check on the simulator) and removed, the
# member database left in place.
set -euo pipefail
build=$1
cd "$build"
rm -f kestravo_*_amd64.deb
cpack -G DEB >/dev/null
deb=$(ls kestravo_*_amd64.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/kestravo ./usr/bin/kestravo-sim ./usr/share/applications/kestravo.desktop \
            ./usr/share/icons/hicolor/256x256/apps/kestravo.png ./usr/share/metainfo/kestravo.metainfo.xml \
            ./usr/share/man/man1/kestravo.1.gz ./usr/lib/systemd/user/kestravo.service \
            ./usr/bin/kestravo-station ./usr/lib/systemd/system/kestravo-station@.service \
            ./usr/share/doc/kestravo/station.conf.example ./usr/lib/udev/rules.d/70-kestravo-station-ports.rules \
            ./usr/lib/kestravo/is-station-port; do
    grep -qx "$path" <<<"$contents" || fail "$deb lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6sql6-sqlite libqt6sql6-psql fonts-thai-tlwg libmdb3 libqt6serialport6 libqt6widgets6 \
               libsystemd0 adduser; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
if grep -Eq -- "-dev\b|\bcmake\b|\bg\+\+|\bgcc\b[^-]" <<<"$depends"; then
    fail "Depends names build tools: $depends"
fi
echo "package $deb: contents and dependencies ok"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: install, run and remove left out"
    exit 0
fi
home=$(mktemp -d)
sim_in=$(mktemp -u)
cleanup() {
    [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null || true
    [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null || true
    dpkg -s kestravo >/dev/null 2>&1 && apt-get remove -y -qq kestravo >/dev/null 2>&1 || true
    rm -rf "$home" "$sim_in"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(pwd)/$deb" >/dev/null
/usr/bin/kestravo --version | grep -q "kestravo" || fail "--version"
/usr/bin/kestravo-station --version | grep -q "kestravo" || fail "kestravo-station --version"
# The service's user, in the serial ports' group; made once, kept on reinstall.
id -nG kestravo | grep -qw dialout || fail "the user kestravo is not in dialout"
uid=$(id -u kestravo)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$(pwd)/$deb" >/dev/null
[ "$(id -u kestravo)" = "$uid" ] || fail "a reinstall made the user kestravo again"

mkfifo "$sim_in"
sleep 600 > "$sim_in" & holder=$!
/usr/bin/kestravo-sim < "$sim_in" > "$home/sim.out" 2>&1 & sim=$!
for _ in $(seq 50); do grep -q '^modem line:' "$home/sim.out" && break; sleep 0.1; done
alarm=$(sed -n 's/^alarm line: //p' "$home/sim.out")
modem=$(sed -n 's/^modem line: //p' "$home/sim.out")
# The member database, made as an operator would, by storing a setting:
# --check itself only reads.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" /usr/bin/kestravo --database "$home/members.sqlite" \
    --set escalate_minutes=3 > /dev/null || fail "--set made no member database"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" /usr/bin/kestravo --check --database "$home/members.sqlite" \
    --alarm-port "$alarm" --modem-port "$modem" > "$home/check.out" \
    || { cat "$home/check.out"; fail "--check on the simulator"; }
grep -q "modem          ok" "$home/check.out" || fail "--check did not find the modem ready"

apt-get remove -y -qq kestravo >/dev/null
[ ! -e /usr/bin/kestravo ] || fail "kestravo is still installed"
[ -f "$home/members.sqlite" ] || fail "the member database went with the package"
id kestravo >/dev/null 2>&1 || fail "the user kestravo went with the package (its files stay)"
echo "installed, checked on the simulator and removed: ok"
