#!/usr/bin/env bash
# Sets up a Debian 12 machine for Kestravo, builds it, and then starts the
# program (run), runs every test (test), or starts the program wired to the
# simulator with a demo member database (demo). Extra arguments after "run"
# go to the program. "server" starts a local PostgreSQL server with a
# database "kestravo" for several stations to share. "package" builds the
# Debian package build/kestravo_VERSION_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++ pkg-config qt6-base-dev qt6-serialport-dev qt6-l10n-tools libqt6sql6-sqlite
          libgl-dev fonts-thai-tlwg libgammu-dev gammu mdbtools-dev libsqlite3-dev
          qt6-multimedia-dev libqt6sql6-psql postgresql postgresql-common
          dpkg-dev file libsystemd-dev systemd socat xvfb xdotool openbox x11-utils)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$(nproc)"
}

case "${1:-}" in
run)
    shift
    install_missing
    build
    exec build/app/kestravo "$@"
    ;;
demo)
    install_missing
    build
    demo=$(mktemp -d)
    trap 'kill "$sim" 2>/dev/null; rm -rf "$demo"' EXIT
    build/tools/kestravo-sim --window --demo-database "$demo/database sms.sqlite" \
        > "$demo/sim.out" < /dev/null &
    sim=$!
    for _ in $(seq 50); do
        grep -q '^modem line:' "$demo/sim.out" 2>/dev/null && break
        sleep 0.1
    done
    alarm_line=$(sed -n 's/^alarm line: //p' "$demo/sim.out")
    modem_line=$(sed -n 's/^modem line: //p' "$demo/sim.out")
    if [ -z "$alarm_line" ] || [ -z "$modem_line" ]; then
        echo "the simulator did not start" >&2
        exit 1
    fi
    build/app/kestravo --database "$demo/database sms.sqlite" --station demo \
        --alarm-port "$alarm_line" --modem-port "$modem_line"
    ;;
server)
    # The password is the operator's to choose; none is built in.
    if [ -z "${PGPASSWORD:-}" ]; then
        echo "set PGPASSWORD to the password the stations will use" >&2
        exit 2
    fi
    install_missing
    as_postgres() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else sudo -u postgres "$@"; fi; }
    cluster=$(pg_lsclusters -h | awk 'NR == 1 {print $1 " " $2}')
    if [ -z "$cluster" ]; then
        as_postgres pg_createcluster 15 main >/dev/null
        cluster="15 main"
    fi
    pg_lsclusters -h | grep -q "^$cluster .* online" || as_postgres pg_ctlcluster $cluster start
    port=$(pg_lsclusters -h | awk -v c="$cluster" '$1 " " $2 == c {print $3}')
    as_postgres psql -q -p "$port" -v password="$PGPASSWORD" <<'SQL'
SELECT 'CREATE ROLE kestravo LOGIN' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kestravo')
\gexec
ALTER ROLE kestravo PASSWORD :'password';
SELECT 'CREATE DATABASE kestravo OWNER kestravo'
 WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = 'kestravo')
\gexec
SQL
    echo "server ready: --database postgresql://kestravo@localhost:$port/kestravo"
    ;;
package)
    install_missing
    build
    (cd build && cpack -G DEB >/dev/null)
    ls build/kestravo_*_amd64.deb
    ;;
test)
    install_missing
    build
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
    ;;
*)
    echo "usage: $0 run [kestravo options] | test | demo | server | package" >&2
    exit 2
    ;;
esac
