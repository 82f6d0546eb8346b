#!/usr/bin/env bash
# scripts/cloud-emulator on a machine without the emulator, with a stand-in
# python3 (no package index is reached): a failed install stops with one line
# naming it, RAVIK_SKIP_CLOUD_TESTS=1 skips, a moto_server on PATH is used as it
# is, and a good install is made once.
set -u
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build"
for tool in bash mkdir rm dirname cat chmod cp; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
# The stand-in: makes virtualenvs of itself; its pip fails unless PIP_WORKS is set.
cat > "$work/python3" <<'PY'
#!/usr/bin/env bash
echo "$*" >> "$CALLS"
case "$1 $2" in
  "-c import ensurepip, venv") exit 0 ;;
  "-m venv") mkdir -p "$3/bin" && cp "$0" "$3/bin/python3" ;;
  "-m pip")
    [ -n "${PIP_WORKS:-}" ] || { echo "ERROR: No matching distribution found" >&2; exit 1; }
    venv="$(dirname "$(dirname "$0")")"
    printf '#!/usr/bin/env bash\n' > "$venv/bin/moto_server" && chmod +x "$venv/bin/moto_server" ;;
esac
PY
chmod +x "$work/python3"
ln -s "$work/python3" "$work/bin/python3"
export CALLS="$work/calls" PATH="$work/bin"
passes=0
failures=0
check() { if eval "$2"; then passes=$((passes + 1)); else echo "FAILED: $1 ($2)"; failures=$((failures + 1)); fi; }
run() { "$work/bin/bash" "$script" "$work/build" >"$work/out" 2>"$work/err"; echo $? >"$work/rc"; }
lines() { local n=0; while IFS= read -r _; do n=$((n + 1)); done <"$1"; echo $n; }

run
check "a failed install stops" '[ "$(cat "$work/rc")" = 1 ]'
check "with one line" '[ "$(lines "$work/err")" = 1 ] && [ "$(lines "$work/out")" = 0 ]'
check "naming it" '[[ "$(cat "$work/err")" == *"moto[server]==5.2.1"* ]]'
check "and leaves no half virtualenv" '[ ! -e "$work/build/cloud-emulator" ]'

RAVIK_SKIP_CLOUD_TESTS=1 run
check "the skip asked for ends quietly" '[ "$(cat "$work/rc")" = 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ]'

: >"$CALLS"
printf '#!/usr/bin/env bash\n' >"$work/bin/moto_server"
chmod +x "$work/bin/moto_server"
run
check "a moto_server on PATH serves as it is" '[ "$(cat "$work/rc")" = 0 ] && [ ! -s "$work/out" ] && [ ! -s "$CALLS" ]'
rm "$work/bin/moto_server"

PIP_WORKS=1 run
check "a good install succeeds" '[ "$(cat "$work/rc")" = 0 ] && [ -x "$work/build/cloud-emulator/bin/moto_server" ]'
: >"$CALLS"
run
check "and is made once" '[ "$(cat "$work/rc")" = 0 ] && [ ! -s "$work/out" ] && [ ! -s "$CALLS" ]'

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
