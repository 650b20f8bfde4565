#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build, the program and the tests need, but only when one is
# missing, so that a second run does nothing. Uses sudo when not root.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtk2.0-dev libgtest-dev xvfb xauth xterm xdotool
          x11-utils fonts-dejavu-core clang clang-format-14 desktop-file-utils python3 bc
          appstream dpkg-dev groff-base lintian shared-mime-info libglib2.0-bin dbus at-spi2-core
          libatk-adaptor libgail18 python3-pyatspi gir1.2-gdkpixbuf-2.0 libxfixes-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
