#!/bin/sh
# Checks a built package with dpkg-deb: the files a board needs are in it (the screens'
# sources and the program that draws them among them), and it declares what the programs
# need at run time.
# usage: scripts/check-package.sh tolvan_<version>_<arch>.deb
set -eu
deb=$1
root=$(cd "$(dirname "$0")/.." && pwd)

# Packages the Depends line must name (as words of it). libssh joins the list when the SSH
# lines land.
needs="libtelnet libsodium libncursesw libssh libwslay libzip lrzsz unzip adduser python3"

files="./usr/bin/tolvan
./usr/bin/tolvan-lines
./usr/lib/systemd/system/tolvan@.service
./usr/lib/systemd/system/tolvan-lines.service
./usr/share/doc/tolvan/README.md
./usr/share/tolvan/board/tolvan.cnf
./usr/share/tolvan/board/node2.cnf
./usr/share/tolvan/board/node3.cnf
./usr/share/tolvan/board/system.cnf
./usr/share/tolvan/board/special.txt
./usr/share/tolvan/board/TEXT/WELCOME.ANS
./usr/share/tolvan/board/TEXT/src/WELCOME.txt
./usr/bin/tolvan-screens
./usr/share/tolvan/board/bin/LOGOFF
./usr/share/tolvan/board/bin/zmodem-d
./usr/share/tolvan/dos/FOSSIL.COM
./usr/share/tolvan/dos/COMDRAIN.COM
./usr/share/tolvan/board/doors/greet/GREET.ASM
./usr/share/tolvan/board/doors/fosgreet/FOSGREET.ASM
./usr/share/tolvan/fail2ban/filter.d/tolvan.conf
./usr/share/tolvan/fail2ban/jail.d/tolvan.conf"
if [ -d "$root/tools/ftn" ]; then
  files="$files
./usr/bin/tolvan-ftn
./usr/lib/systemd/system/tolvan-ftn.service
./usr/lib/systemd/system/tolvan-ftn.timer
./usr/lib/systemd/system/tolvan-binkd.service
./usr/share/tolvan/board/ftn.cnf
./usr/share/tolvan/board/binkd.conf"
fi
if [ -d "$root/tools/arealist" ]; then
  files="$files
./usr/bin/arealist"
fi
if [ -d "$root/tools/qwk" ]; then
  files="$files
./usr/bin/tolvan-qwk
./usr/share/tolvan/board/bin/NETEDIT"
fi
if [ -d "$root/tools/admin" ]; then
  files="$files
./usr/bin/tolvan-admin"
fi

if [ -d "$root/tools/webadmin" ]; then
  files="$files
./usr/bin/tolvan-webadmin
./usr/lib/systemd/system/tolvan-webadmin.service"
  needs="$needs libcpp-httplib"
fi

fail=0
list=$(dpkg-deb -c "$deb")
names=$(printf '%s\n' "$list" | awk '{print $6}')
for f in $files; do
  if ! printf '%s\n' "$names" | grep -qx -- "$f"; then
    echo "check-package: $f is missing" >&2
    fail=1
  fi
done
for exe in ./usr/bin/tolvan ./usr/bin/tolvan-screens ./usr/bin/tolvan-admin ./usr/share/tolvan/board/bin/LOGOFF $([ -d "$root/tools/ftn" ] && echo ./usr/bin/tolvan-ftn) $([ -d "$root/tools/webadmin" ] && echo ./usr/bin/tolvan-webadmin); do
  if ! printf '%s\n' "$list" | awk -v f="$exe" '$6 == f {print $1}' | grep -q '^-rwx'; then
    echo "check-package: $exe is not executable" >&2
    fail=1
  fi
done

depends=$(dpkg-deb -f "$deb" Depends)
for p in $needs; do
  if ! printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$p"; then
    echo "check-package: Depends does not name $p: $depends" >&2
    fail=1
  fi
done

control=$(dpkg-deb -I "$deb")
for script in postinst prerm postrm; do
  if ! printf '%s\n' "$control" | grep -q " $script "; then
    echo "check-package: no $script maintainer script" >&2
    fail=1
  fi
done

# prerm stops every unit the package brings (a template unit as all its instances), so a
# removed package leaves nothing running; postinst points the sysop to tolvan-admin setup.
scripts=$(mktemp -d)
trap 'rm -rf "$scripts"' EXIT
dpkg-deb -e "$deb" "$scripts"
for unit in $(printf '%s\n' "$names" | sed -n 's|^\./usr/lib/systemd/system/||p'); do
  case $unit in
    *@.service) pattern="${unit%@.service}@\*.service" ;;
    *) pattern=$unit ;;
  esac
  if ! grep -q -- "$pattern" "$scripts/prerm"; then
    echo "check-package: prerm does not stop $unit" >&2
    fail=1
  fi
done
if ! grep -q "tolvan-admin .*setup" "$scripts/postinst"; then
  echo "check-package: postinst does not point to tolvan-admin setup" >&2
  fail=1
fi

if [ -d "$root/tools/ftn" ] && ! dpkg-deb -f "$deb" Recommends | grep -q binkd; then
  echo "check-package: Recommends does not name binkd" >&2
  fail=1
fi

if [ "$fail" -ne 0 ]; then
  exit 1
fi
echo "check-package: $(basename "$deb") has the board, the units (each stopped by prerm) and its dependencies"
