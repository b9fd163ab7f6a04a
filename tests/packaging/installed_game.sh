#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays it from there, as a player would:
#   installed_game.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
exe=$prefix/bin/formshift
share=$prefix/share

fail() { echo "installed_game: $*" >&2; exit 1; }

# Started from elsewhere, with nothing of the build tree around it.
cd "$tmp"
out=$("$exe" --version) || fail "--version exited $?"
[ "$out" = "formshift $version" ] || fail "--version printed '$out', expected 'formshift $version'"

export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_STATE_HOME=$tmp/home/state
"$exe" --headless --frames 30 --set Cash=int:7 2> "$tmp/stderr" || fail "the installed game exited $? on 30 headless frames"
[ -f "$XDG_DATA_HOME/Formshift/Formshift/settings.json" ] || fail "no store was written in the per-user data folder (XDG_DATA_HOME)"
# Normal play is quiet on stderr; the log file in the state folder has the session.
[ ! -s "$tmp/stderr" ] || fail "normal play wrote to stderr: $(head -5 "$tmp/stderr")"
log=$XDG_STATE_HOME/Formshift/formshift.log
grep -q "^Formshift $version, started " "$log" || fail "the log file does not begin with the version: $(head -1 "$log")"
"$exe" --headless --scene gameplay --frames 5 --verbose 2> "$tmp/stderr" || fail "--verbose run exited $?"
grep -q "ads: initialize" "$tmp/stderr" || fail "--verbose did not show the trace lines"
[ -f "$log.1" ] || fail "the second session did not keep the first one's log as formshift.log.1"

# A bad flag still exits 2 with a message.
set +e
msg=$("$exe" --no-such-flag 2>&1); rc=$?
set -e
[ "$rc" = 2 ] || fail "a bad flag exited $rc, expected 2"
grep -q -- "--no-such-flag" <<<"$msg" || fail "a bad flag's message does not name it: $msg"

# What the desktop reads.
desktop=$share/applications/net.formshift.Formshift.desktop
metainfo=$share/metainfo/net.formshift.Formshift.metainfo.xml
for f in "$desktop" "$metainfo" "$share/icons/hicolor/256x256/apps/net.formshift.Formshift.png" \
         "$share/icons/hicolor/scalable/apps/net.formshift.Formshift.svg" "$share/man/man6/formshift.6" \
         "$share/doc/formshift/copyright" "$share/formshift/build.json"; do
  [ -f "$f" ] || fail "not installed: ${f#$prefix/}"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
else
  echo "installed_game: desktop-file-validate missing (desktop-file-utils): entry not validated"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli refuses the metainfo"
else
  echo "installed_game: appstreamcli missing (appstream): metainfo not validated"
fi
echo "installed_game: the game installed under a fresh prefix runs and validates"
