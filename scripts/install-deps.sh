#!/bin/sh
# Installs what the build, the tests and the demo board need, with apt-get (through sudo when
# not root). Does nothing when everything is present.
set -eu

packages="libtelnet-dev libsodium-dev libncurses-dev libgtest-dev libbenchmark-dev cmake g++ \
pkg-config make lrzsz unzip tmux telnet python3 libssh-dev openssh-client"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "install-deps: need root or sudo to install:$missing" >&2
  exit 1
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -q
# shellcheck disable=SC2086
$run apt-get install -y -q --no-install-recommends $missing
