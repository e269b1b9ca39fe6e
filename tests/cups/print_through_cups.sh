#!/usr/bin/env bash
# Prints through a real CUPS spooler, the way the program does (`lp -s -o raw`
# with the job on standard input), and checks that the bytes reach the
# printer unchanged.
#
# It starts a private cupsd of its own: configuration, spool, logs and its one
# socket in a temporary directory, no network port, and queues whose devices
# are files. That cupsd is stopped and the directory removed on every way
# out. Run as root it first installs the Debian packages it needs when they
# are missing (without letting the packages start the system's own cupsd).
#
# Usage: tests/cups/print_through_cups.sh [path/to/korvelin_tests [path/to/korvelin]]
# With the test binary it goes on with the program's own code:
# - its Printer prints a job on the default queue (Printer.ThroughARealSpooler);
# - it judges the kind of each queue (AskQueueKind.OfARealSpooler): the
#   default queue and a pass-through queue, which take raw bytes; a queue with
#   cups-filters' "Generic PDF Printer" driver, which takes documents; a queue
#   made with `lpadmin -m raw` and a class, which list every format but are
#   sent raw bytes; and an instance of the PDF driver's queue
#   (LPDEST=pdfdriver/wide), judged by its queue;
# - it prints a report on the PDF driver's queue, named as the instance,
#   which must come out as a document holding the report's text, and on the
#   default queue, which must print the set-up codes and the report
#   unchanged (PrintReportJob.ThroughARealSpooler). With the program, the
#   report's PDF is the program's own (korvelin --pdf); without it, a PDF
#   that Ghostscript makes of the report's first lines stands for it.
set -euo pipefail

tests_binary=${1:-}
korvelin_program=${2:-}

say() { printf 'print_through_cups: %s\n' "$*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

# --- the spooler's programs -------------------------------------------------
# SPOOLER_TEST_PACKAGES: the spooler, its clients, the Generic PDF Printer
# driver, ipptool, Ghostscript and pdftotext.
# shellcheck source=scripts/deps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/deps.sh"
missing=()
for pkg in "${SPOOLER_TEST_PACKAGES[@]}"; do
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
for program in cupsd lpadmin lp lpstat lpoptions ipptool gs pdftotext; do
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
# The clients read the user's own default destination and instances from
# ~/.cups/lpoptions, which name queues this cupsd does not have; the
# instance made below is kept there too. A home of the test's own keeps both
# apart.
export HOME="$work/home"
mkdir -p "$HOME"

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

[ -n "$tests_binary" ] || { say "passed"; exit 0; }

# --- queues of every kind -------------------------------------------------------
# A queue with a driver: cups-filters' Generic PDF Printer, whose printer
# takes PDF, so the file its device writes is the rendered document.
generic_pdf=$(find /usr/share/ppd /usr/share/cups/model -name 'Generic-PDF_Printer-PDF.ppd*' 2>/dev/null | head -n 1)
[ -n "$generic_pdf" ] || fail "cups-filters' Generic PDF Printer driver (Generic-PDF_Printer-PDF.ppd) not found"
pdf_output="$work/out/pdf.pdf"
"$lpadmin_program" -p pdfdriver -E -v "file://$pdf_output" -P "$generic_pdf" 2>"$work/lpadmin.err" ||
  { cat "$work/lpadmin.err" >&2; fail "lpadmin could not create the PDF driver's queue"; }

# A pass-through queue whose one filter is "-": cupsd hands such a job to the
# device with no process in between, so its file device stays empty (which is
# why the default queue above uses gziptoany); it is here to be judged.
sed 's/gziptoany"$/-"/' "$work/korvelin.ppd" > "$work/pass.ppd"
grep -q '^\*cupsFilter: "application/vnd.cups-raw 0 -"$' "$work/pass.ppd" || fail "the pass-through driver was not made"
"$lpadmin_program" -p passthrough -E -v "file://$work/out/pass.prn" -P "$work/pass.ppd" 2>"$work/lpadmin.err" ||
  { cat "$work/lpadmin.err" >&2; fail "lpadmin could not create the pass-through queue"; }

# A queue without any driver; CUPS 2.4 still makes one, with a warning that
# such queues are deprecated.
raw_queue=
if "$lpadmin_program" -p rawqueue -E -v "file://$work/out/raw.prn" -m raw 2>"$work/lpadmin.err"; then
  raw_queue=rawqueue
  say "lpadmin -m raw: $(tr '\n' ' ' < "$work/lpadmin.err")"
else
  say "this CUPS makes no raw queues (lpadmin -m raw: $(tr '\n' ' ' < "$work/lpadmin.err")); not judged"
fi

# A class, whose format list is every format whatever its members take.
"$lpadmin_program" -p korvelin -c team 2>"$work/lpadmin.err" ||
  { cat "$work/lpadmin.err" >&2; fail "lpadmin could not create the class"; }

# What cupsd says of a queue, to show beside the program's judgement.
socket_uri="ipp://$(printf '%s' "$socket" | sed 's|/|%2F|g')/printers"
attributes_of() {
  ipptool -t "$socket_uri/$1" /dev/stdin <<'REQUEST' |
{
  OPERATION Get-Printer-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword requested-attributes document-format-supported,printer-make-and-model
  STATUS successful-ok
  DISPLAY printer-make-and-model
  DISPLAY document-format-supported
}
REQUEST
    sed -n 's/^ *\(printer-make-and-model\|document-format-supported\) ([^)]*) = /    \1: /p' |
    cut -c1-150
}

# --- the program's judgement of each queue ------------------------------------
# Runs the program's judgement of `queue` (empty: the default queue, which
# the program finds through lpstat) and wants `kind`.
judge() {
  local queue=$1 kind=$2
  say "queue ${queue:-korvelin (the default)}, as cupsd tells it:"
  local named=${queue:-korvelin}
  attributes_of "${named%%/*}" >&2
  local status=0
  if [ -n "$queue" ]; then
    LPDEST="$queue" KORVELIN_SPOOLER_KIND="$kind" \
      "$tests_binary" --gtest_filter='AskQueueKind.OfARealSpooler' >"$work/judge.out" 2>&1 || status=$?
  else
    KORVELIN_SPOOLER_KIND="$kind" \
      "$tests_binary" --gtest_filter='AskQueueKind.OfARealSpooler' >"$work/judge.out" 2>&1 || status=$?
  fi
  [ "$status" -eq 0 ] || { cat "$work/judge.out" >&2; fail "the program did not judge ${queue:-the default queue} $kind"; }
  say "  the program: $(grep -E ': (Raw|Driver), ' "$work/judge.out")"
}
judge "" Raw
judge pdfdriver Driver
judge passthrough Raw
[ -z "$raw_queue" ] || judge "$raw_queue" Raw
judge team Raw

# An instance of a queue: a set of saved options (lpoptions, read from the
# client's server root here) that lp takes as a destination of its own.
export CUPS_SERVERROOT="$work/etc"
lpoptions -p pdfdriver/wide -o number-up=1 >/dev/null || fail "lpoptions could not make the instance"
judge pdfdriver/wide Driver

# --- a report printed on the PDF driver's queue ---------------------------------
report_pdf="$work/report.pdf"
if [ -n "$korvelin_program" ]; then
  # The program's own PDF of a report file's first lines.
  printf ' \r\n\033GAcme - Evaluation Report - March  5, 2024\r\n\033H\r\n' > "$work/report.prn"
  printf 'Employee      : Jane Doe\r\n\f\r\n' >> "$work/report.prn"
  "$korvelin_program" --pdf "$work/report.prn" </dev/null || fail "korvelin --pdf could not make the report's PDF"
  expected_line="Acme - Evaluation Report - March"
else
  cat > "$work/report.ps" <<'POSTSCRIPT'
%!PS
/Courier findfont 10 scalefont setfont
72 720 moveto (Acme - Evaluation Report - March 5, 2024) show
72 696 moveto (Employee Name: Jane Doe) show
72 672 moveto (Job Knowledge ..................... Very Good) show
showpage
POSTSCRIPT
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$report_pdf" "$work/report.ps" ||
    fail "Ghostscript could not make the report's PDF"
  expected_line="Acme - Evaluation Report - March 5, 2024"
fi
pdftotext -layout "$report_pdf" "$work/report.txt"
grep -q "$expected_line" "$work/report.txt" || fail "the report's PDF holds no text"

LPDEST=pdfdriver/wide KORVELIN_SPOOLER_KIND=Driver KORVELIN_SPOOLER_PDF="$report_pdf" \
  KORVELIN_SPOOLER_OUTPUT="$pdf_output" \
  "$tests_binary" --gtest_filter='PrintReportJob.ThroughARealSpooler' >"$work/print.out" 2>&1 ||
  { cat "$work/print.out" >&2; fail "the program did not print the report on the PDF driver's queue"; }
for _ in $(seq 1 300); do
  [ -z "$(lpstat -o pdfdriver 2>/dev/null)" ] && [ -s "$pdf_output" ] && break
  sleep 0.1
done
if [ ! -s "$pdf_output" ]; then
  grep -E "\[Job [0-9]+\]" "$work/log/error_log" | grep -v "^D" | tail -n 20 >&2 || true
  fail "nothing came out of the PDF driver's queue"
fi
# The driver wraps the document in the PJL commands a PDF printer takes
# (its PPD's JCLBegin and JCLToPDFInterpreter); the document follows them.
pdf_at=$(grep -abo -m 1 '%PDF-' "$pdf_output" | head -n 1 | cut -d: -f1)
[ -n "$pdf_at" ] ||
  fail "the PDF driver's queue printed no PDF but: $(head -c 32 "$pdf_output" | od -An -c | head -n 2 | tr -s ' ')"
head -c "$pdf_at" "$pdf_output" | grep -aq "@PJL ENTER LANGUAGE = PDF" ||
  fail "the document did not go through the driver: no PJL before it"
tail -c +"$((pdf_at + 1))" "$pdf_output" > "$work/printed.pdf"
grep -q "File of type application/pdf queued" "$work/log/error_log" ||
  fail "the report did not go to the spooler as a PDF document"
pdftotext -layout "$work/printed.pdf" "$work/printed.txt" || fail "the printed document cannot be read"
diff -u "$work/report.txt" "$work/printed.txt" >&2 || fail "the printed document's text differs from the report's"
say "the PDF driver's queue printed a document whose text is the report's: $(grep -m 1 . "$work/printed.txt" | sed 's/^ *//')"

# --- a report printed on the default queue, which passes bytes through ------------
rm -f "$output"
KORVELIN_SPOOLER_KIND=Raw KORVELIN_SPOOLER_PDF="$report_pdf" KORVELIN_SPOOLER_OUTPUT="$output" \
  "$tests_binary" --gtest_filter='PrintReportJob.ThroughARealSpooler' >"$work/print.out" 2>&1 ||
  { cat "$work/print.out" >&2; fail "the program did not print the report's bytes unchanged on the default queue"; }
say "the default queue printed the report's set-up codes and bytes unchanged ($(stat -c %s "$output") bytes)"

say "passed"
