; A tiny DOS door that drives COM1 through the UART's ports directly, without interrupts or a
; FOSSIL driver: it reads the caller's name from line 10 of D:\DOOR.SYS (the 52-line drop file),
; greets the caller by it, shows its own command line, echoes what the caller types up to
; Enter, repeats the line and ends at once (the board lets COM1 send its last bytes).
; Assemble it in this folder:  nasm -f bin -o GREET.COM GREET.ASM
; or as an .EXE:               nasm -f bin -DEXE -o GREET.EXE GREET.ASM
; doors.cnf:  kind = dos, folder = doors/greet, command = GREET.COM (or GREET.EXE or
;             START.BAT), dropFile = DOOR.SYS, fossil = No
%ifdef EXE
; The .EXE's own MZ header. Its initial CS and SS are 0FFF0h paragraphs past the load segment,
; which DOS puts 10h paragraphs past the program's PSP: code, data and stack share the PSP's
; segment as a .COM's do, so the same code (ORG 100h, the command line at DS:80h) serves both.
HEADER equ 32
section mz start=0
  db 'MZ'
  dw exe_size % 512              ; bytes in the last 512-byte page
  dw (exe_size + 511) / 512      ; pages in the file, the last one counted
  dw 0                           ; no relocations
  dw HEADER / 16                 ; header paragraphs
  dw 1000h                       ; paragraphs needed past the image: the rest of the segment
  dw 1000h                       ; the most wanted
  dw 0FFF0h                      ; SS, relative to the load segment
  dw 0FFFEh                      ; SP
  dw 0                           ; checksum
  dw start                       ; IP
  dw 0FFF0h                      ; CS, relative to the load segment
  dw HEADER                      ; the (empty) relocation table
  dw 0                           ; no overlay
  times HEADER - ($ - $$) db 0
exe_size equ HEADER + (buf - start)
section code follows=mz vstart=100h
%else
org 100h
%endif
COM equ 3F8h
start:
  mov dx, COM+1
  xor al, al
  out dx, al            ; no interrupts
  mov dx, COM+4
  mov al, 0Bh
  out dx, al            ; DTR, RTS, OUT2
  mov dx, fname
  mov ax, 3D00h
  int 21h
  jc nofile
  mov bx, ax
  mov ah, 3Fh
  mov cx, 4000
  mov dx, buf
  int 21h
  jc nofile
  mov cx, ax            ; bytes read
  mov si, buf
  mov bl, 9             ; line feeds before line 10
skip:
  jcxz nofile
  cmp bl, 0
  je found
  lodsb
  dec cx
  cmp al, 10
  jne skip
  dec bl
  jmp skip
found:
  mov di, name
copy:
  jcxz named
  lodsb
  dec cx
  cmp al, 13
  je named
  cmp al, 10
  je named
  stosb
  jmp copy
named:
  mov byte [di], 0
  mov si, hello
  call puts
  mov si, name
  call puts
  mov si, args
  call puts
  call put_arguments
  mov si, ask
  call puts
  mov di, line
readloop:
  call getc
  cmp al, 13
  je gotline
  cmp di, line+70
  jae readloop
  stosb
  call putc
  jmp readloop
gotline:
  mov byte [di], 0
  mov si, echo
  call puts
  mov si, line
  call puts
  mov si, bye
  call puts
  mov ax, 4C00h
  int 21h
nofile:
  mov si, nodrop
  call puts
  mov ax, 4C01h
  int 21h
; The command line's tail from the program's PSP (its length at 80h, the text after it).
put_arguments:
  mov cl, [80h]
  xor ch, ch
  mov si, 81h
.next:
  jcxz .done
  lodsb
  dec cx
  cmp al, 13
  je .done
  call putc
  jmp .next
.done:
  ret
puts:
  lodsb
  or al, al
  jz .done
  call putc
  jmp puts
.done:
  ret
putc:
  push ax
  mov dx, COM+5
.wait:
  in al, dx
  test al, 20h
  jz .wait
  pop ax
  mov dx, COM
  out dx, al
  ret
getc:
  mov dx, COM+5
.wait:
  in al, dx
  test al, 1
  jz .wait
  mov dx, COM
  in al, dx
  ret
fname db 'D:\DOOR.SYS', 0
hello db 13, 10, 'Hello, ', 0
args db '! This is DOS. Arguments:', 0
ask db '.', 13, 10, 'Type a line: ', 0
echo db 13, 10, 'You typed: ', 0
bye db 13, 10, 'Bye from the DOS door.', 13, 10, 0
nodrop db 'No drop file.', 13, 10, 0
name times 80 db 0
line times 80 db 0
buf:
