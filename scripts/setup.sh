#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need;
# skips those already installed.
set -euo pipefail
pkgs=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
      # the sanitizer build of the tests (compiles and links faster than g++ and ld)
      clang lld
      # the layout check of the lines a change touches (git clang-format)
      clang-format
      qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev xvfb xauth
      # the tests on a real display: a window manager and the root window's
      # properties; keys pressed through the X test extension
      openbox x11-utils libxtst-dev
      # the simulator's lock-key indicators: the X keyboard extension
      libx11-dev
      # help pages, the user's editor and folders open through xdg-open
      xdg-utils shared-mime-info
      # the tests: PDF text, desktop entry, the Debian package and its checker
      poppler-utils desktop-file-utils dpkg-dev file lintian
      # the tests under other desktop languages: the locale sources that
      # localedef builds de_DE.UTF-8 and tr_TR.UTF-8 from (kalmor/locales.h)
      locales
      # the printing tests: a print server of their own with two queues, as
      # a user's desktop has (scripts/printserver.sh)
      cups cups-client)
missing=()
for p in "${pkgs[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == *"install ok installed"* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
