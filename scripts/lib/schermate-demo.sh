# Sourced by the scripts/schermate-* that photograph the real client on a fresh demo as a user
# reaches it: Xvfb with a window manager (openbox), the client in a temporary home, the demo's file
# store served on loopback as scripts/run serves it, forms opened with clicks (xdotool).
# The script may set beforehand SCHERMO (the screen, "1280x800" by default) and PROGRAMMA (another
# program than the client); its first argument is the output folder (docs/immagini by default).
# KP7_BUILD_DIR names another build folder than build.
set -euo pipefail
cd "$(dirname "$0")/.."
NOME_SCRIPT="$(basename "$0")"
BUILD="${KP7_BUILD_DIR:-build}"
OUT="$(realpath -m "${1:-docs/immagini}")"
PROGRAMMA="${PROGRAMMA:-$(realpath "$BUILD/bin/KP7Lirra")}"
SCHERMO="${SCHERMO:-1280x800}"
mkdir -p "$OUT"

if [ -z "${KP7_SCHERMATE_DENTRO:-}" ]; then
  exec env KP7_SCHERMATE_DENTRO=1 xvfb-run -a -s "-screen 0 ${SCHERMO}x24" "$0" "$OUT"
fi

LARGHEZZA_SCHERMO="${SCHERMO%x*}"
ALTEZZA_SCHERMO="${SCHERMO#*x}"
RADICE="$(mktemp -d)"
CASA="$RADICE/mario"
trap 'kill ${CLIENT:-} ${FILESTORE:-} ${WM:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$RADICE"' EXIT
export HOME="$CASA" XDG_CONFIG_HOME="$CASA/.config" XDG_DATA_HOME="$CASA/.local/share"
export XDG_RUNTIME_DIR="$RADICE/run" QT_QPA_PLATFORM=xcb KP7_DEMO_PASSWORD="Demo-2026"
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$CASA"

openbox >/dev/null 2>&1 &
WM=$!
sleep 1

# A window by its title, waited for up to the seconds given (30 by default); asked again until then,
# since a search that meets a window closing under it gives up with an X error.
finestra() {
  local w fine=$((SECONDS + ${2:-30}))
  while [ "$SECONDS" -lt "$fine" ]; do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    if [ -n "$w" ]; then
      echo "$w"
      return
    fi
    sleep 0.5
  done
  echo "$NOME_SCRIPT: no window '$1'" >&2
  exit 1
}
clic() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }

# The navigation panel: the title bar brings back the root, whose entries are 41 pixels apart; the
# entries of a group follow its title, 31 pixels apart.
RADICE_MENU() { clic 60 113; }
VOCE_RADICE() { clic 100 $((186 + 41 * $1)); }
VOCE_GRUPPO() { clic 110 $((222 + 31 * $1)) "${2:-1}"; }

# The workspace (right of the panel, left of the dashboard): an open form stands at its top left on
# the workspace's grey, which the picture leaves out. The form's close button is at the right end
# of its title bar.
AREA_X=204 AREA_Y=74 AREA_W=$((LARGHEZZA_SCHERMO - 448)) AREA_H=$((ALTEZZA_SCHERMO - 102))
foto() {
  sleep "${2:-2}"
  import -window root "$RADICE/schermo.png"
  convert "$RADICE/schermo.png" -crop ${AREA_W}x${AREA_H}+${AREA_X}+${AREA_Y} +repage \
    -bordercolor '#a0a0a0' -border 1 -fuzz 2% -trim +repage "$OUT/$1"
  echo "$OUT/$1"
}
chiudi_form() {
  local larghezza
  larghezza=$(identify -format '%w' "$OUT/$1")
  clic $((AREA_X + larghezza - 14)) $((AREA_Y + 12))
}
foto_form() {
  foto "$1"
  chiudi_form "$1"
}
foto_schermo() {
  sleep "${2:-2}"
  import -window root "$OUT/$1"
  echo "$OUT/$1"
}

# The demo's file store, served on loopback while the client runs as scripts/run serves it (a store
# already listening on the demo's port is left alone).
avvia_archivio_demo() {
  mkdir -p "$XDG_DATA_HOME/KP7Lirra/Demo/FileStore"
  "$(dirname "$PROGRAMMA")/kp7filestore" --cartella "$XDG_DATA_HOME/KP7Lirra/Demo/FileStore" \
    --ascolta 127.0.0.1 --porta 7331 >/dev/null 2>&1 &
  FILESTORE=$!
}

# Starts the client on the demo, logs in with the demo's password and waits for the main window
# (PRINCIPALE) to settle.
accedi_demo() {
  (cd "$CASA" && exec "$PROGRAMMA") >"$RADICE/client.log" 2>&1 &
  CLIENT=$!
  LOGIN=$(finestra '^Accesso azienda$' 120)
  xdotool windowactivate --sync "$LOGIN"
  sleep 0.5
  xdotool type --delay 40 "$KP7_DEMO_PASSWORD"
  xdotool key Return
  PRINCIPALE=$(finestra '^KP7 Lirra CRM - ')
  sleep 4
}

avvia_demo() {
  avvia_archivio_demo
  accedi_demo
}

# The demo's memos float over the workspace: moved onto the dashboard, out of the pictures.
sposta_promemoria() {
  local memo w
  for memo in '^Da fare$' '^Riunione$'; do
    w=$(finestra "$memo")
    xdotool windowmove "$w" $((LARGHEZZA_SCHERMO - 220)) $([ "$memo" = '^Da fare$' ] && echo 120 || echo 420)
  done
  sleep 1
}
