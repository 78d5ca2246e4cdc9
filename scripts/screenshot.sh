#!/usr/bin/env bash
# Grabs the main window offscreen into docs/main-window.png for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target grab_main_window
QT_QPA_PLATFORM=offscreen build/release/tools/grab_main_window docs/main-window.png
echo "docs/main-window.png written"
