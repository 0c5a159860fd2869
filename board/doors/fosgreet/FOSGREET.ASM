; A DOS door that reaches the caller through FOSSIL calls alone (INT 14h, port 0), as classic
; doors do: it finds the driver, names it, reads the caller's keys with block reads and echoes
; them with block writes up to Enter, repeats the line, sends a burst of 64 KB (1,024 lines of
; 64 bytes: a four-digit line number, 58 letters, CR LF) and ends at once. Without a FOSSIL
; driver it ends with status 2.
; Assemble it in this folder:  nasm -f bin -o FOSGREET.COM FOSGREET.ASM
; doors.cnf:  kind = dos, folder = doors/fosgreet, command = FOSGREET.COM (fossil = Yes is the
;             default)
cpu 286
org 100h

PORT       equ 0
LINES      equ 1024
LINE_BYTES equ 64
LETTERS    equ LINE_BYTES - 6

start:
  mov ah, 04h
  mov dx, PORT
  xor bx, bx
  int 14h
  cmp ax, 1954h
  jne no_driver
  push ds
  pop es
  mov ah, 1Bh                  ; the driver's information: its name
  mov cx, info_size
  mov di, info
  mov dx, PORT
  int 14h
  mov si, found
  call send_text
  push ds
  lds si, [info+4]
  mov di, name
.copy:
  lodsb
  stosb
  or al, al
  jnz .copy
  pop ds
  mov si, name
  call send_text
  mov si, ask
  call send_text
  call read_line
  mov si, echo
  call send_text
  mov si, line
  call send_text
  mov si, burst
  call send_text
  call send_burst
  mov si, bye
  call send_text
  mov ah, 05h
  mov dx, PORT
  int 14h
  mov ax, 4C00h
  int 21h
no_driver:
  mov ax, 4C02h
  int 21h

; The caller's keys up to Enter into `line`, echoed as they come.
read_line:
  mov bx, line                 ; where the next key goes
.read:
  mov ah, 18h
  mov cx, 16
  mov di, keys
  mov dx, PORT
  int 14h
  or ax, ax
  jnz .got
  hlt
  jmp .read
.got:
  mov cx, ax
  mov si, keys
  mov dx, si                   ; the start of what is echoed
.scan:
  lodsb
  cmp al, 13
  je .enter
  cmp bx, line + 70
  jae .full
  mov [bx], al
  inc bx
.full:
  loop .scan
  call .echo
  jmp .read
.enter:
  call .echo
  mov byte [bx], 0
  ret
.echo:                         ; the keys from DX up to SI, less the Enter
  push si
  mov cx, si
  sub cx, dx
  cmp byte [si-1], 13
  jne .write
  dec cx
.write:
  mov si, dx
  call send_bytes
  pop si
  ret

send_burst:
  xor bp, bp                   ; the line number
.line:
  mov ax, bp
  mov di, row + 3
  mov cx, 4
.digit:
  xor dx, dx
  mov bx, 10
  div bx
  add dl, '0'
  mov [di], dl
  dec di
  loop .digit
  mov di, row + 4
  mov cx, LETTERS
  mov ax, bp
.letter:
  push ax
  xor dx, dx
  mov bx, 26
  div bx
  add dl, 'A'
  mov [di], dl
  inc di
  pop ax
  inc ax
  loop .letter
  mov si, row
  mov cx, LINE_BYTES
  call send_bytes
  inc bp
  cmp bp, LINES
  jb .line
  ret

; The NUL-ended text at SI.
send_text:
  mov di, si
  xor cx, cx
.count:
  cmp byte [di], 0
  je send_bytes
  inc di
  inc cx
  jmp .count

; CX bytes at SI, by block writes, waiting while the driver's buffer is full.
send_bytes:
  push ds
  pop es
.more:
  jcxz .done
  mov ah, 19h
  mov di, si
  mov dx, PORT
  int 14h
  add si, ax
  sub cx, ax
  or ax, ax
  jnz .more
  hlt
  jmp .more
.done:
  ret

found db 13, 10, 'FOSSIL driver: ', 0
ask   db 13, 10, 'Type a line: ', 0
echo  db 13, 10, 'You typed: ', 0
burst db 13, 10, 'The burst:', 13, 10, 0
bye   db 'Bye from the FOSSIL door.', 13, 10, 0
row   times LINE_BYTES - 2 db 0
      db 13, 10
info  times 19 db 0
info_size equ $ - info
keys  times 16 db 0
line  times 72 db 0
name  times 80 db 0
