#!/usr/bin/env bash
# Prints through a real CUPS spooler, the way the program does (`lp -s -o raw`
# with the job on standard input), and checks that the bytes reach the
# printer unchanged.
#
# It starts a private cupsd of its own: configuration, spool, logs and its one
# socket in a temporary directory, no network port, and a single raw queue
# whose device is a file. That cupsd is stopped and the directory removed on
# every way out. Run as root it first installs Debian's cups and cups-client
# when they are missing (without letting the packages start the system's own
# cupsd).
#
# Usage: tests/cups/print_through_cups.sh [path/to/korvelin_tests]
# With the test binary, the program's own Printer prints a job through the
# same spooler as well (the test Printer.ThroughARealSpooler).
set -euo pipefail

tests_binary=${1:-}

say() { printf 'print_through_cups: %s\n' "$*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

# --- the spooler's programs -------------------------------------------------
missing=()
for pkg in cups cups-client; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || fail "missing Debian packages: ${missing[*]} (run as root to install them)"
  say "installing ${missing[*]}"
  # Installing must not start the system's cupsd: this test uses its own.
  added_policy=
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
    added_policy=1
  fi
  install_status=0
  { DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" ||
    { apt-get update && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"; }; } >/dev/null || install_status=$?
  [ -z "$added_policy" ] || rm -f /usr/sbin/policy-rc.d
  [ "$install_status" -eq 0 ] || fail "could not install ${missing[*]}"
fi
for program in cupsd lpadmin lp lpstat; do
  command -v "$program" >/dev/null || [ -x "/usr/sbin/$program" ] || fail "$program not found"
done
cupsd_program=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin_program=$(command -v lpadmin || echo /usr/sbin/lpadmin)

# --- a private cupsd ----------------------------------------------------------
work=$(mktemp -d /tmp/korvelin-cups.XXXXXX)
cupsd_pid=
stop() {
  if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM HUP

# Jobs are handled by processes running as the spooler's user, which must be
# able to reach the spool below this directory.
chmod 755 "$work"
mkdir -p "$work"/{etc,spool/tmp,cache,state,log,out}
# The queue's device file is written by cupsd itself.
chmod 777 "$work/out"
socket="$work/cups.sock"
output="$work/out/printer.prn"

cat > "$work/etc/cups-files.conf" <<EOF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
Printcap $work/printcap
ServerKeychain $work/ssl
FileDevice Yes
EOF

cat > "$work/etc/cupsd.conf" <<EOF
# Only a socket in the test's own directory: no network at all.
Listen $socket
LogLevel debug
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType Basic
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

"$cupsd_program" -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 1 100); do
  [ -S "$socket" ] && break
  kill -0 "$cupsd_pid" 2>/dev/null || { cat "$work/log/error_log" >&2 2>/dev/null || true; fail "cupsd did not start"; }
  sleep 0.1
done
[ -S "$socket" ] || fail "cupsd did not open $socket"
say "cupsd $cupsd_pid listens on $socket"
if command -v ss >/dev/null && ss -ltnupH 2>/dev/null | grep -q "pid=$cupsd_pid,"; then
  fail "cupsd listens on the network: $(ss -ltnupH | grep "pid=$cupsd_pid,")"
fi

# Every client below talks to that cupsd and no other.
export CUPS_SERVER="$socket"
unset PRINTER LPDEST

# The queue passes every job through unchanged. A driverless queue (lpadmin
# -m raw) would not do here: cupsd sends its jobs to the device with no
# process in between, and a file device is written only by such a process,
# so the file would stay empty. This minimal driver's one filter, gziptoany,
# copies the job's bytes as they are (it only unpacks gzip data, which the
# job below does not start with).
cat > "$work/korvelin.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KORVELIN.PPD"
*Manufacturer: "Korvelin"
*Product: "(Raw file printer)"
*ModelName: "Korvelin raw file printer"
*ShortNickName: "Korvelin raw file printer"
*NickName: "Korvelin raw file printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/Letter: ""
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/Letter: ""
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter/Letter: "612 792"
EOF
"$lpadmin_program" -p korvelin -E -v "file://$output" -P "$work/korvelin.ppd" 2>"$work/lpadmin.err" ||
  { cat "$work/lpadmin.err" >&2; fail "lpadmin could not create the queue"; }
"$lpadmin_program" -d korvelin
say "queue korvelin -> file://$output ($(lpstat -d))"

# Waits until the queue holds no job and the output file has `size` bytes.
wait_for_output() {
  local size=$1
  for _ in $(seq 1 300); do
    if [ -z "$(lpstat -o korvelin 2>/dev/null)" ] && [ -f "$output" ] &&
       [ "$(stat -c %s "$output")" -eq "$size" ]; then
      return 0
    fi
    sleep 0.1
  done
  say "queue: $(lpstat -o korvelin 2>&1 || true)"
  grep -E "\[Job [0-9]+\]" "$work/log/error_log" | grep -vE "^D.*(Client|cupsdSetBusy)" | tail -n 40 >&2 || true; ls -la "$work/out" >&2
  return 1
}

# --- a known job: every byte value, the printers' set-up and line codes -------
input="$work/input.bin"
{
  printf '\033M\033x\001\033k\000\033l\010\033Q\140'   # Epson set-up, NUL included
  printf '\r\n\033GAcme - Evaluation Report - March  5, 2024\r\n\033H\r\n'
  # The octal escape is built into the format on purpose: it is the byte.
  # shellcheck disable=SC2059
  for code in $(seq 0 255); do printf "\\$(printf '%03o' "$code")"; done
  printf '\r\n\f\r\n'
} > "$input"

lp -s -o raw < "$input" || fail "lp refused the job"
wait_for_output "$(stat -c %s "$input")" || fail "the job did not come out"
cmp "$input" "$output" || fail "the printer's bytes differ from the job"
say "lp -s -o raw: $(stat -c %s "$output") bytes came out unchanged"

# --- the program's own Printer ------------------------------------------------
if [ -n "$tests_binary" ]; then
  rm -f "$output"
  KORVELIN_SPOOLER_OUTPUT="$output" "$tests_binary" --gtest_filter='Printer.ThroughARealSpooler' || fail "the program's Printer did not print through cupsd"
  say "the program's Printer printed through cupsd"
fi

say "passed"
