#!/bin/bash
# Fails when a folder of src/ includes a header of a layer above it (README, "Layout"). The
# build runs it, so an upward include fails the build even where it brings in no code to link.
set -eu
src=$(cd "${1:-$(dirname "$0")/../src}" && pwd)

rooms="text os lines console"
core="$rooms config node io"
features="users messages mail editors files doors community sysop"
call="modem logon menu"

# The folders each folder may include besides its own.
allowed() {
  case "$1" in
    text) echo "" ;;
    os) echo "text" ;;
    lines | console) echo "text os" ;;
    config) echo "$rooms" ;;
    node) echo "$rooms config" ;;
    io) echo "$rooms config node" ;;
    data) echo "$rooms config" ;;
    users | messages | mail | editors | files | doors | community | sysop)
      echo "$core data $features" ;;
    modem | logon | menu) echo "$core data $features $call" ;;
    *) echo "ALL" ;;
  esac
}

# The plain record types of node/ that the data library may use.
data_records="node/user_record.h node/message_state.h node/current_area.h"

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  permitted=" $folder $(allowed "$folder") "
  [ "$permitted" = " $folder ALL " ] && continue
  while IFS=: read -r file line include; do
    target=${include%%/*}
    [[ "$permitted" == *" $target "* ]] && continue
    [ "$folder" = data ] && [[ " $data_records " == *" $include "* ]] && continue
    echo "${file#"$src"/}:$line: $folder/ may not include $include" >&2
    status=1
  done < <(grep -Hno '^#include "[a-z_]*/[^"]*"' "$dir"* 2>/dev/null |
           sed 's/#include "\(.*\)"$/\1/')
done
exit $status
