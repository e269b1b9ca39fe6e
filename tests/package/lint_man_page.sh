# Checks a manual page with mandoc and groff; any warning fails.
# Usage: lint_man_page.sh PAGE
set -eu
page=$1
[ -s "$page" ] || { echo "no manual page at $page" >&2; exit 1; }
status=0
out=$(mandoc -T lint -W warning "$page" 2>&1) || status=1
out="$out$(groff -ww -z -man "$page" 2>&1)" || status=1
if [ -n "$out" ]; then
  printf '%s\n' "$out" >&2
  status=1
fi
# The sections a reader looks for.
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -q "^\.SH \"*$section\"*\$" "$page" || { echo "no section $section" >&2; status=1; }
done
exit $status
