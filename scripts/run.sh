#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the road a new user
# takes: the local stand-in platform on its default ports, then `launch`
# against its update service, which brings the program folder up to date and
# starts `Korvath` on the stand-in's server lines. Log in as tester_1 with the
# password test1234.
#
# To host a game, choose as War3's path (the client's window 游戏设置 asks
# for it on its tab 游戏路径) the sample War3 folder the build stages:
# build/release/war3-sample/War3.exe, the stand-in War3 with the files the
# path check looks for.
#
# Ctrl-C, or SIGTERM to this script, ends Korvath and the platform; a War3
# that Korvath started goes on running, with the files Korvath swapped into
# its folder for the game, which Korvath's next start puts back once that War3
# has ended, and the script says so when one runs. Arguments go to the
# platform (for example --quiet, or --game-port 0 for a free port).
# KORVATH_BUILD names a build folder to run from without installing or
# building (default: build/release, built first). While the platform of the
# same build runs already, this script starts launch against it, which brings
# the running Korvath to the front, ends once that client says so in its log,
# and leaves that platform running. KORVATH_CLIENT_WAIT is how many seconds
# it waits after launch for the client to start or come to the front
# (default 10). When the client it started ends, the script ends too: with 0
# when the client quit, otherwise with its exit code or 128 plus the signal
# that ended it, after saying which and where its log is.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KORVATH_BUILD:-}
if [ -z "$build" ]; then
  ./scripts/install-deps.sh
  ./scripts/build.sh release
  build=build/release
fi
build=$(realpath "$build")

program=$build/program
platform=$build/testkit/korvath-platform
echo "War3's path for hosting (the client asks for it): $build/war3-sample/War3.exe"

# A Qt platform named in QT_QPA_PLATFORM (offscreen, vnc) needs no display.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat <<'HELP'
The programs are built, but this session has no display for their windows.
To see them on a virtual display:

  apt-get install -y xvfb x11vnc
  Xvfb :99 -screen 0 1280x800x24 &
  x11vnc -display :99 -localhost -nopw -forever &   # then connect a VNC viewer to localhost:5900
  DISPLAY=:99 ./scripts/run.sh

Window pictures of every state are also made by the tests: ./scripts/test.sh
writes them to build/asan/screenshots/.
HELP
  exit 0
fi

# A build with the sanitizers runs with the options the tests give its
# programs (cmake/KorvathTesting.cmake): intercept_tls_get_addr=0 for GCC 12's
# runtime, whose guess at a dynamic TLS block's size makes LeakSanitizer's
# tracer fault; new_delete_type_mismatch=0 for the web engine's own library,
# which frees through a base pointer of another size when a web view closes;
# no leak check at the end, where the web engine, D-Bus and the X libraries
# still hold what they keep for the whole process. The user's own options come
# after ours and win. A build without the sanitizers reads none of these.
export ASAN_OPTIONS="intercept_tls_get_addr=0:new_delete_type_mismatch=0:detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# What this script started, so that its end ends them too.
platform_pid=""
launch_pid=""
reaper_pid=""
ends=""
launched=""
before=""
clients=""

# A process that has ended but is not yet collected counts as ended.
alive() { kill -0 "$1" 2>/dev/null && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null; }

# Ends `pid` with SIGTERM, after up to 20 s with SIGKILL; `what` names it.
end_process() {
  local pid=$1 what=$2
  alive "$pid" || return 0
  echo "Ending $what (process $pid)."
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 200); do
    alive "$pid" || return 0
    sleep 0.1
  done
  echo "$what (process $pid) did not end within 20 s; killing it."
  kill -KILL "$pid" 2>/dev/null || true
}

finish() {
  trap - EXIT INT TERM
  [ -n "$launch_pid" ] && end_process "$launch_pid" launch
  # A client launch started but this script has not seen yet.
  [ -n "$launched" ] && new_clients
  for pid in $clients; do end_process "$pid" Korvath; done
  [ -n "$platform_pid" ] && end_process "$platform_pid" "the stand-in platform"
  # A pause of the waiting loops, or the reaper, may still run.
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "$ends" ] && rm -f "$ends"
}
# The processes of a War3 that a Korvath of this program folder started: the
# launch library hands each the game module of that folder in
# KORVATH_GAME_MODULE, which their children inherit.
war3_running() {
  { grep -lsxzF "KORVATH_GAME_MODULE=$program/libMorlith.so" /proc/[0-9]*/environ || true; } |
    sed -E 's#^/proc/([0-9]+)/environ$#\1#' | tr '\n' ' ' | sed 's/ $//'
}
interrupted() {
  local war3
  echo
  echo "run.sh: $1 received; ending what it started."
  finish
  war3=$(war3_running)
  if [ -n "$war3" ]; then
    echo "A War3 that Korvath started is left running (process $war3), with the files Korvath swapped into its"
    echo "folder for the game; Korvath's next start puts them back once that War3 has ended."
  fi
  exit "$2"
}
trap finish EXIT
trap 'interrupted SIGINT 130' INT
trap 'interrupted SIGTERM 143' TERM

# A platform of this build that serves already (another run.sh started it):
# its process id and its log, the file its output goes to. Only processes
# named like it are looked at more closely.
platform_name=$(basename "$platform")
running_platform() {
  local dir comm out
  for dir in /proc/[0-9]*; do
    comm=""
    { read -r comm <"$dir/comm"; } 2>/dev/null || continue
    [ "$comm" = "${platform_name:0:15}" ] || continue
    [ "$(readlink "$dir/exe" 2>/dev/null)" = "$platform" ] || continue
    out=$(readlink "$dir/fd/1" 2>/dev/null) || continue
    if [ -f "$out" ] && grep -q "^sample account" "$out"; then
      echo "${dir#/proc/} $out"
      return 0
    fi
  done
  return 0
}

borrowed=""
serving=$(running_platform)
if [ -n "$serving" ]; then
  read -r serving_pid log <<<"$serving"
  borrowed=1
  echo "The stand-in platform of this build already serves its ports (process $serving_pid); launch runs against it."
  [ $# -eq 0 ] || echo "The arguments for a new platform ($*) go unused; the running one keeps its own."
  echo "Its log, with every message a client sends: $log"
else
  # Every message a client sends is written to the platform's log; it stays
  # after the run. The log is made here, before the platform starts, so that
  # the wait below reads a file that exists (the platform's own redirection
  # may come after the first look); a name another run.sh took in the same
  # second is passed for the next.
  stamp=$(date +%Y%m%d-%H%M%S)
  made=""
  for n in "" $(seq 99); do
    log="$build/platform-$stamp${n:+-$n}.log"
    if (set -o noclobber; : >"$log") 2>/dev/null; then made=1; break; fi
  done
  [ -n "$made" ] || { echo "No free name for the platform's log in $build." >&2; exit 1; }
  "$platform" "$@" >>"$log" 2>&1 &
  platform_pid=$!
  echo "Starting the stand-in platform (process $platform_pid)."
  for _ in $(seq 600); do
    grep -q "^sample account" "$log" && break
    if ! kill -0 "$platform_pid" 2>/dev/null; then
      cat "$log" >&2
      echo "The stand-in platform did not start (is another one running?)." >&2
      platform_pid=""
      exit 1
    fi
    sleep 0.1
  done
  cat "$log"
  echo "The platform's log, with every message a client sends: $log"
fi

# The ports the platform took, for the client (the web host's line ends in a
# path).
port_of() { sed -n -E "s/^$1 .* on (http:\/\/)?127\.0\.0\.1:([0-9]+)(\/.*)?$/\2/p" "$log" | head -n 1; }
export KORVATH_WEB_HOST=127.0.0.1:$(port_of "web host")
export KORVATH_GAME_PORT=$(port_of "game server")
export KORVATH_ROOM_PORT=$(port_of "room server")
export KORVATH_CHAT_PORT=$(port_of "chat server")
export KORVATH_VIDEO_PORT=$(port_of "video server")
# The replay library pings the rooms' servers there.
export KORVATH_PING_PORT=$(port_of "ping echo")
if [ "$KORVATH_WEB_HOST" = 127.0.0.1: ] || [ -z "$KORVATH_GAME_PORT" ] || [ -z "$KORVATH_ROOM_PORT" ] ||
   [ -z "$KORVATH_CHAT_PORT" ] || [ -z "$KORVATH_VIDEO_PORT" ] || [ -z "$KORVATH_PING_PORT" ]; then
  echo "The platform's log names not every server's port." >&2
  exit 1
fi
# The three server lines of the client.
export KORVATH_SERVER_LINES=127.0.0.1,127.0.0.1,127.0.0.1
# The sample user may speak in a room (no message grants the voice right).
export KORVATH_VOICE_RIGHT=1
# The client writes its log, Qt's own messages included, to a file of the
# user data folder rather than to this terminal.
export KORVATH_LOG=${KORVATH_LOG:-1}
user_data=${KORVATH_USER_DATA:-${XDG_CONFIG_HOME:-$HOME/.config}/korvath}
client_log=$user_data/korvath.log
echo "The client's log: $client_log"
client_wait=${KORVATH_CLIENT_WAIT:-10}

# The clients running from this program folder, by process id: the processes
# named Korvath (read without starting a program per process) whose
# executable is this one.
client=$(realpath "$program/Korvath")
running_clients() {
  local dir comm
  for dir in /proc/[0-9]*; do
    comm=""
    { read -r comm <"$dir/comm"; } 2>/dev/null || continue
    [ "$comm" = Korvath ] || continue
    [ "$(readlink "$dir/exe" 2>/dev/null)" = "$client" ] && echo "${dir#/proc/}"
  done
  return 0
}
# Adds the clients started since `before` to `clients`.
new_clients() {
  local pid
  for pid in $(running_clients); do
    grep -qx "$pid" <<<"$before" || grep -qw "$pid" <<<"$clients" || clients="$clients $pid"
  done
}
before=$(running_clients)
# A running client that launch brings to the front says so in its log, below
# what the log holds now.
log_start=$(stat -c %s "$client_log" 2>/dev/null || echo 0)
came_forward() {
  tail -c +$((log_start + 1)) "$client_log" 2>/dev/null | grep -q "  RestoreClientWindow:  "
}

# launch starts Korvath in a session of its own and ends; the client is then
# no child of this script, which could not learn how it ended. So launch runs
# under a reaper that adopts what launch leaves behind (Linux's child
# subreaper): each of its children that ends, launch and that client included,
# is written to `ends` as "ended <pid> <wait status>".
ends=$(mktemp "${TMPDIR:-/tmp}/korvath-run-ends.XXXXXX")
perl -e '
  require "syscall.ph";
  # PR_SET_CHILD_SUBREAPER
  syscall(&SYS_prctl, 36, 1, 0, 0, 0) == 0 or die "run.sh: cannot adopt what launch leaves running: $!\n";
  $| = 1;
  defined(my $pid = fork()) or die "run.sh: cannot start launch: $!\n";
  if ($pid == 0) { exec { $ARGV[0] } @ARGV; die "run.sh: cannot start $ARGV[0]: $!\n"; }
  print "started $pid\n";
  while ((my $ended = waitpid(-1, 0)) > 0) { print "ended $ended $?\n"; }
' "$program/launch" >"$ends" &
reaper_pid=$!
# The wait status of process `pid` once the reaper has seen it end; nothing
# while it runs.
ended() { sed -n "s/^ended $1 //p" "$ends"; }
# How a process with the wait status `status` ended, in words.
how_it_ended() {
  local status=$1
  if [ $((status & 127)) -ne 0 ]; then
    echo "was ended by signal $((status & 127)) (SIG$(kill -l $((status & 127))))"
  else
    echo "ended with exit code $((status >> 8))"
  fi
}
# The code a shell gives a command that ended so.
exit_code() {
  local status=$1
  if [ $((status & 127)) -ne 0 ]; then echo $((128 + (status & 127))); else echo $((status >> 8)); fi
}

echo "Starting launch; it brings $program up to date and starts Korvath. Log in as tester_1 / test1234."
for _ in $(seq 100); do
  launch_pid=$(sed -n 's/^started //p' "$ends")
  [ -n "$launch_pid" ] && break
  kill -0 "$reaper_pid" 2>/dev/null || break
  sleep 0.1 & wait $!
done
[ -n "$launch_pid" ] || { echo "launch did not start." >&2; exit 1; }
launched=1
# Short pauses in the background and `wait`, so that a signal is handled at once.
while [ -z "$(ended "$launch_pid")" ]; do
  if ! kill -0 "$reaper_pid" 2>/dev/null; then
    [ -n "$(ended "$launch_pid")" ] && break
    echo "launch's reaper has ended before launch." >&2
    exit 1
  fi
  sleep 0.1 & wait $!
done
launch_status=$(exit_code "$(ended "$launch_pid")")
launch_pid=""

if [ -n "$before" ]; then
  # A client of this program folder runs: the Korvath launch starts hands the
  # start to it, which comes to the front, and ends at once.
  echo "launch has ended (exit code $launch_status); waiting up to $client_wait s for the running Korvath to come to the front."
  for _ in $(seq $((client_wait * 10))); do
    came_forward && break
    sleep 0.1 & wait $!
  done
  if came_forward; then
    # The Korvath launch started ends on its own.
    launched=""
    if [ -n "$borrowed" ] && [ "$launch_status" = 0 ]; then
      echo "launch brought the running Korvath to the front; the stand-in platform stays with the run.sh that started it."
      exit 0
    fi
    echo "launch brought the Korvath that was running from $program already to the front; this run.sh started none." >&2
    exit 1
  fi
  # Unless that client ended meanwhile and launch started a new one.
  new_clients
  if [ -z "$clients" ]; then
    echo "The running Korvath did not say in $client_log that it came to the front." >&2
    exit 1
  fi
else
  # launch has started the client on its own (in a session of its own) and
  # ended; the platform stays up until that client ends.
  echo "launch has ended (exit code $launch_status); waiting up to $client_wait s for the Korvath it started."
  for _ in $(seq $((client_wait * 10))); do
    new_clients
    [ -n "$clients" ] && break
    sleep 0.1 & wait $!
  done
  if [ -z "$clients" ]; then
    echo "launch started no Korvath from $program." >&2
    exit 1
  fi
fi
if [ -n "$borrowed" ]; then
  echo "Korvath is running (process$clients). Ctrl-C here ends it; the platform is the other run.sh's."
else
  echo "Korvath is running (process$clients). Ctrl-C here ends it and the platform."
fi
# Each client's end, in the order they end; the script's own code is the
# first failed client's.
status=0
waiting=$clients
while [ -n "$waiting" ]; do
  still=""
  for pid in $waiting; do
    if [ -n "$(ended "$pid")" ] || ! alive "$pid"; then
      # The reaper writes a client's end a moment after taking it.
      for _ in $(seq 20); do
        [ -n "$(ended "$pid")" ] && break
        sleep 0.1 & wait $!
      done
      how=$(ended "$pid")
      if [ -z "$how" ]; then
        echo "Korvath (process $pid) has ended; how, this script could not learn (launch may have taken its end)."
      elif [ "$how" != 0 ]; then
        echo "Korvath (process $pid) $(how_it_ended "$how"). Its log: $client_log (and what it printed above)." >&2
        [ "$status" = 0 ] && status=$(exit_code "$how")
      fi
    else
      still="$still $pid"
    fi
  done
  waiting=$still
  [ -z "$waiting" ] || { sleep 0.5 & wait $!; }
done
clients=""
if [ -n "$borrowed" ]; then
  echo "Korvath has ended; the stand-in platform stays with the run.sh that started it."
else
  echo "Korvath has ended; stopping the stand-in platform."
fi
exit "$status"
