#!/bin/sh
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a given time:
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# The seed corpus comes from the demo board's files; inputs that once broke a parser are in
# tests/fuzz/regressions/<target>/ and are run first. New findings land in build-fuzz/findings/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
[ $# -gt 0 ] && shift
build="$root/build-fuzz"
board="$root/board"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTOLVAN_FUZZ=ON -DTOLVAN_E2E=OFF \
  -DTOLVAN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

targets=${*:-$(cd "$build/tests/fuzz" && ls ./*_fuzz | sed 's|^\./||; s|_fuzz$||')}

# Writes the seeds of one target into $1.
seed() {
  dir=$1
  target=$2
  mkdir -p "$dir"
  case $target in
    ansi_interpreter) cp "$board"/TEXT/*.ANS "$board"/TEXT/*.TVX "$dir"/ ;;
    telnet_codec) cp "$board"/TEXT/*.ANS "$dir"/; printf '\377\375\030\377\372\030\000xterm\377\360ab\r\000c\r\n' >"$dir/iac" ;;
    configuration)
      for cnf in "$board"/tolvan.cnf "$board"/node2.cnf; do
        { cat "$cnf"; printf '\377'; cat "$board/special.txt"; printf '\377'; cat "$board/system.cnf"; } \
          >"$dir/$(basename "$cnf")"
      done ;;
    user_record)
      printf 'JANE DOE\r\nJane Doe\r\n555-1234\r\n80\r\nPC\r\n1 Road\r\nTown, ST\r\n12345\r\nPilot\r\n01-02-1970\r\nFriend\r\nNew User\r\n$argon2id$x\r\n 50 \r\nYes\r\n\37701-01-2026\r\n 0 \r\n 1 \r\n 0 \r\n 2048 \r\n 60 \r\n\377JANE DOE\r\n 1 \r\n' >"$dir/user" ;;
    line_reader) cp "$board"/bases.dat "$board"/areas.dat "$board"/bulls.dat "$dir"/ ;;
    file_list) for list in "$board"/data/*.dat; do { printf '\005'; cat "$list"; } >"$dir/$(basename "$list")"; done ;;
    message_record)
      printf ' 1 \r\nJANE DOE\r\nEveryone\r\nNew User\r\nHello\r\n01-02-2026\r\n10:11:12\r\nHi all\r\n|3Bye\r\n\247\r\n 2 \r\nBOB\r\nJANE DOE\r\nx\r\nRe: Hello\r\n01-03-2026\r\n09:00:00\r\nThanks\r\n\247\r\n' >"$dir/base" ;;
    mailbox)
      printf 'JANE DOE\r\nNew User\r\nLunch\r\n01-02-2026\r\n10:11:12\r\nAt noon?\r\n\247\r\nBOB\r\nx\r\nRe\r\n01-02-2026\r\n11:00:00\r\nYes\r\n\247\r\n' >"$dir/box" ;;
    http_request)
      printf 'GET /ws HTTP/1.1\r\nHost: bbs:8080\r\nOrigin: http://bbs:8080\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\377https://proxy.example' >"$dir/upgrade"
      printf 'GET /index.html?x=1 HTTP/1.0\r\nHost: bbs\r\n' >"$dir/page" ;;
    webadmin_request)
      printf 'POST /user/level HTTP/1.1\r\nCookie: tolvan_webadmin=@S\r\n\r\ncsrf=@T&n=1&level=50&force=1' >"$dir/level"
      printf 'POST /bases/add HTTP/1.1\r\nCookie: tolvan_webadmin=@S\r\n\r\ncsrf=@T&name=%%3Cb%%3EX&stem=x&level=1&max=9&origin=No' >"$dir/base"
      printf 'GET /users?q=%%3Cscript HTTP/1.1\r\nCookie: tolvan_webadmin=@S\r\n\r\n' >"$dir/users"
      printf 'POST /settings HTTP/1.1\r\nCookie: tolvan_webadmin=@S\r\n\r\ncsrf=@T&k_pollMs=5' >"$dir/settings" ;;
    ftn_packet)
      # A packet of one echomail message: the 58-byte header, the message, the end mark.
      python3 -c 'import struct,sys
h=struct.pack("<12H",100,1,2026,11,25,18,5,9,0,2,1,1)+bytes([254,1])+b"Secret\0\0"+struct.pack("<4H",21,21,0,256)+bytes([0,3])+struct.pack("<5H",1,21,21,0,0)+bytes(4)
m=struct.pack("<7H",2,100,1,1,1,0,0)+b"25 Dec 26  18:05:09\0All\0Ann\0Hi\0AREA:TOLVAN.NET\r\x01MSGID: 21:1/100 1\r\x01CHRS: UTF-8 4\rCaf\xc3\xa9 |2\r * Origin: A (21:1/100)\rSEEN-BY: 1/1\r\0"
sys.stdout.buffer.write(h+m+bytes(2))' >"$dir/echo.pkt" ;;
    rlogin_handshake) printf '\000jdoe\000Jane Doe\000ansi/38400\000hello' >"$dir/handshake" ;;
    number_forms) printf ' 12 ' >"$dir/field"; printf ' 1.234568E+07 ' >"$dir/single"; printf '12345678' >"$dir/int" ;;
    reply_file)
      # One reply: a header (number field 1, block count 2) and one text block.
      { printf '%-128s' ' 1      12-25-2612:00ALL                      JANE DOE                 Hello                                            2     '; printf '%-128s' 'Hi there'; } >"$dir/reply" ;;
    packet_writer) printf 'JaneýHelloþHi |3all
byeÿBobýReþx' >"$dir/texts" ;;
    *) printf 'seed' >"$dir/seed" ;;
  esac
  if [ -d "$root/tests/fuzz/regressions/$target" ]; then cp "$root/tests/fuzz/regressions/$target"/* "$dir"/; fi
}

status=0
for target in $targets; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  seed "$work" "$target"
  mkdir -p "$findings"
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 \
      -artifact_prefix="$findings/" -print_final_stats=0 "$work" >"$findings/log" 2>&1; then
    echo "fuzz: $target FAILED; the input is in $findings, the report in $findings/log" >&2
    tail -n 30 "$findings/log" >&2
    status=1
  fi
done
exit $status
