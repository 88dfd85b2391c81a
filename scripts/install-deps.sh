#!/bin/sh
# Installs the Debian packages the game builds and runs with, when any is missing.
set -e
PKGS="cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev \
libsdl2-ttf-dev libbox2d-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
libcairo2-dev libssl-dev libsodium-dev libsecret-1-dev libcurl4-openssl-dev libcpp-httplib-dev dbus-daemon \
gnome-keyring lame fonts-comfortaa fonts-dejavu-core locales"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends $missing
fi
