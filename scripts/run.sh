#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the road a new user
# takes: the local stand-in platform on its default ports, then `launch`
# against its update service, which brings the program folder up to date and
# starts `Korvath` on the stand-in's server lines. Log in as tester_1 with the
# password test1234.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/build.sh release

program=build/release/program
platform=build/release/testkit/korvath-platform

# A Qt platform named in QT_QPA_PLATFORM (offscreen, vnc) needs no display.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat <<'HELP'
The programs are built, but this session has no display for their windows.
To see them on a virtual display:

  apt-get install -y xvfb x11vnc
  Xvfb :99 -screen 0 1280x800x24 &
  x11vnc -display :99 -nopw -forever &     # then connect a VNC viewer to port 5900
  DISPLAY=:99 ./scripts/run.sh

Window pictures of every state are also made by the tests: ./scripts/test.sh
writes them to build/asan/screenshots/.
HELP
  exit 0
fi

# Every message a client sends is written to the platform's log; it stays
# after the run.
log="$PWD/build/release/platform-$(date +%Y%m%d-%H%M%S).log"
"$platform" >"$log" 2>&1 &
platform_pid=$!
trap 'kill "$platform_pid" 2>/dev/null' EXIT
for _ in $(seq 300); do
  grep -q "^sample account" "$log" && break
  if ! kill -0 "$platform_pid" 2>/dev/null; then
    cat "$log" >&2
    echo "The stand-in platform did not start (is another one running?)." >&2
    exit 1
  fi
  sleep 0.1
done
cat "$log"
echo "The platform's log, with every message a client sends: $log"

# The platform's web host and the three server lines of the client.
export KORVATH_WEB_HOST=127.0.0.1:8080
export KORVATH_SERVER_LINES=127.0.0.1,127.0.0.1,127.0.0.1
# The sample user may speak in a room (no message grants the voice right).
export KORVATH_VOICE_RIGHT=1

# The clients running from this program folder, by process id.
client=$(realpath "$program/Korvath")
clients() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    if [ "$(readlink "$exe" 2>/dev/null)" = "$client" ]; then
      exe=${exe#/proc/}
      echo "${exe%/exe}"
    fi
  done
}
before=$(clients)
echo "Starting launch; it starts Korvath. Log in as tester_1 / test1234."
"$program/launch"
# launch has started the client on its own and ended; the platform stays up
# until that client ends.
started=""
for _ in $(seq 100); do
  for pid in $(clients); do
    grep -qx "$pid" <<<"$before" || started="$started $pid"
  done
  [ -n "$started" ] && break
  sleep 0.1
done
if [ -z "$started" ]; then
  echo "launch started no Korvath from $program (another one may be running)." >&2
  exit 1
fi
for pid in $started; do
  while kill -0 "$pid" 2>/dev/null; do sleep 1; done
done
echo "Korvath has ended; stopping the stand-in platform."
