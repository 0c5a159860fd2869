#!/bin/sh
# Installs what the build, the tests and the demo board need, with apt-get (through sudo when
# not root). Does nothing when everything is present.
set -eu

packages="libtelnet-dev libsodium-dev libncurses-dev libgtest-dev libbenchmark-dev cmake g++ \
pkg-config make lrzsz unzip tmux telnet python3 libssh-dev openssh-client libwslay-dev libssl-dev"
# The Debian package (scripts/package.sh): dpkg-shlibdeps finds the library dependencies,
# file tells it which files are programs.
packages="$packages dpkg-dev file"
# The SSH line tests call with PuTTY's plink as well as OpenSSH.
packages="$packages putty-tools"
# The fuzz targets (scripts/fuzz.sh): clang with libFuzzer.
packages="$packages clang libclang-rt-14-dev"
# The shipped fail2ban filter is tested with fail2ban-regex; the service unit is scored with
# systemd-analyze (in systemd).
packages="$packages fail2ban systemd"
# DOS doors run in DOSBox; nasm assembles the board's FOSSIL driver and the sample DOS doors.
packages="$packages dosbox nasm"
# RLogin lines are tested with a stock rlogin client.
packages="$packages rsh-redone-client"
# Offline mail (tools/qwk): libzip for the packets; MultiMail, a real offline reader, for its
# end-to-end test.
packages="$packages libzip-dev multimail"
# The sysop's web page (tools/webadmin) is served with cpp-httplib.
packages="$packages libcpp-httplib-dev"
# Echomail: binkd carries tolvan-ftn's packets (the two-board test runs two of them), and
# crashmail, another tosser, reads what tolvan-ftn writes and writes what it reads.
packages="$packages binkd crashmail"

# Only the browser test needs it, and not every distribution has it under this name: a failed
# install leaves that test skipped.
optional="chromium"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

# Node.js may come from elsewhere with npm inside it; Debian's packages only when it is absent.
if ! command -v npm >/dev/null 2>&1; then
  missing="$missing nodejs npm"
fi

root=$(cd "$(dirname "$0")/.." && pwd)

# The web terminal's xterm.js and the browser test's puppeteer-core, exactly as locked.
npm_folders() {
  for folder in "$root/web" "$root/tests/web"; do
    if [ ! -f "$folder/node_modules/.package-lock.json" ] ||
      [ "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]; then
      echo "install-deps: npm ci in $folder"
      (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  done
}

optional_missing=""
for p in $optional; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    optional_missing="$optional_missing $p"
  fi
done

if [ -z "$missing" ] && [ -z "$optional_missing" ]; then
  npm_folders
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

export DEBIAN_FRONTEND=noninteractive
$run apt-get update -q
if [ -n "$missing" ]; then
  echo "install-deps: installing$missing"
  # shellcheck disable=SC2086
  $run apt-get install -y -q --no-install-recommends $missing
fi
if [ -n "$optional_missing" ]; then
  echo "install-deps: installing$optional_missing"
  # shellcheck disable=SC2086
  $run apt-get install -y -q --no-install-recommends $optional_missing ||
    echo "install-deps:$optional_missing not installed; the browser test will be skipped" >&2
fi
npm_folders
