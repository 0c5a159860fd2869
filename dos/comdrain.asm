; The step the node runs in DOSBox after every DOS door, before DOSBox ends: it waits until
; COM1 has sent every byte the door wrote. DOSBox drops what its emulated UART (and the FOSSIL
; driver's buffer) still holds when it exits, and it passes what the UART sent to the network
; only at its next poll, so a few timer ticks more follow.
; Assemble: nasm -f bin -o COMDRAIN.COM comdrain.asm
cpu 286
org 100h

LSR      equ 3FDh
SENT     equ 60h               ; holding and shift register both empty
MAX_TICKS equ 91               ; about five seconds: a stuck UART does not keep the caller
AFTER_TICKS equ 3              ; DOSBox's network poll

  mov ax, 3514h
  int 21h
  cmp word [es:bx+6], 1954h
  jne .uart
  mov ah, 08h                  ; the FOSSIL driver's own buffer first
  xor dx, dx
  int 14h
.uart:
  call now
  mov [start], dx
.wait:
  mov dx, LSR
  in al, dx
  and al, SENT
  cmp al, SENT
  je .sent
  call now
  sub dx, [start]
  cmp dx, MAX_TICKS
  jae .sent
  sti
  hlt
  jmp .wait
.sent:
  call now
  mov [start], dx
.after:
  sti
  hlt
  call now
  sub dx, [start]
  cmp dx, AFTER_TICKS
  jb .after
  mov ax, 4C00h
  int 21h

; DX = the low word of the BIOS tick count.
now:
  xor ah, ah
  int 1Ah
  ret

start dw 0
