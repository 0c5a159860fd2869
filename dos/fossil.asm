; The board's FOSSIL driver for DOS doors under DOSBox: a resident program that serves INT 14h
; with the FOSSIL signature for COM1 (port 0), with interrupt-driven receive and transmit
; buffers. The node loads it before a door and DOSBox ends with the door, so it never unloads.
; The UART stays at 115200 bits/s whatever speed a door asks for (a locked port): the caller
; is on a network line, where the speed means nothing, and a slower UART would only slow the
; door down. Carrier is always reported: the node watches the caller's line itself and ends
; DOSBox when the caller hangs up.
; Assemble: nasm -f bin -o FOSSIL.COM fossil.asm
cpu 286
org 100h

COM       equ 3F8h
IER       equ COM+1
IIR       equ COM+2            ; read: interrupt identification; write: FIFO control
LCR       equ COM+3
MCR       equ COM+4
LSR       equ COM+5
MSR       equ COM+6
PIC_CMD   equ 20h
PIC_MASK  equ 21h
IRQ4_BIT  equ 10h
RX_SIZE   equ 4096             ; both sizes a power of two: the rings wrap by masking
TX_SIZE   equ 4096
TOP       equ 1Bh              ; the highest function served
REVISION  equ 5                ; the FOSSIL revision
OWN_REV   equ 1
CARRIER   equ 80h
STATUS_AL equ CARRIER | 08h    ; bit 3 is always set

  jmp install

; ---- The resident part --------------------------------------------------------------------

; Doors find the driver by the word 1954h at offset 6 of the INT 14h handler.
int14:
  jmp short dispatch
  nop
  nop
  nop
  nop
  dw 1954h
  db TOP
dispatch:
  sti
  cld
  cmp dx, 00FFh                ; "no port": doors use it for local play
  je no_port
  or dx, dx
  jnz chain                    ; COM2 and up are not ours
  cmp ah, TOP
  ja chain
  push si
  push ds
  push cs
  pop ds
  mov si, ax
  shr si, 7
  and si, 1FEh
  call [functions+si]
  pop ds
  pop si
  iret
chain:
  jmp far [cs:old14]
no_port:
  cmp ah, 04h
  jne .leave
  mov ax, 1954h
  mov bx, (REVISION << 8) | TOP
.leave:
  iret

functions:
  dw set_speed, send_wait, receive_wait, status, initialise, deinitialise, set_dtr, nothing
  dw flush_output, purge_output, purge_input, send_no_wait, peek, key_no_wait, key_wait
  dw flow_control
  dw nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing
  dw read_block, write_block, nothing, driver_info

nothing:
  ret

; 00h: the speed is locked; the line settings are 8N1, which every door asks for.
set_speed:
  mov [info_speed], al
  jmp status

; 01h
send_wait:
  call queue_byte
  jnc status
  hlt                          ; the next transmit (or timer) interrupt makes room
  jmp send_wait

; 02h
receive_wait:
  call take_byte
  jnc .got
  hlt
  jmp receive_wait
.got:
  xor ah, ah
  ret

; 03h
status:
  push bx
  push dx
  mov dx, LSR
  in al, dx
  mov bl, al
  mov ax, STATUS_AL
  cli
  cmp word [tx_count], 0
  jne .sending
  test bl, 40h                 ; the transmitter has sent its last bit
  jz .sending
  or ah, 40h
.sending:
  cmp word [tx_count], TX_SIZE
  jae .full
  or ah, 20h
.full:
  cmp word [rx_count], 0
  je .empty
  or ah, 01h
.empty:
  cmp byte [overrun], 0
  je .done
  or ah, 02h
  mov byte [overrun], 0
.done:
  sti
  pop dx
  pop bx
  ret

; 04h: BX = 4F50h asks for the byte at ES:CX to be set when the caller sends ^C.
initialise:
  cmp bx, 4F50h
  jne .plain
  mov [ctrl_c], cx
  mov [ctrl_c+2], es
.plain:
  mov al, 1
  call set_dtr
  mov ax, 1954h
  mov bx, (REVISION << 8) | TOP
  ret

; 05h: what the door sent still reaches the caller.
deinitialise:
  push ax
  call flush_output
  xor ax, ax
  mov [ctrl_c], ax
  mov [ctrl_c+2], ax
  pop ax
  ret

; 06h: AL 0 lowers DTR, 1 raises it.
set_dtr:
  push ax
  push dx
  mov ah, al
  mov dx, MCR
  in al, dx
  and al, 0FEh
  or ah, ah
  jz .set
  or al, 01h
.set:
  out dx, al
  pop dx
  pop ax
  ret

; 08h
flush_output:
  push ax
  push dx
.wait:
  cmp word [tx_count], 0
  jne .idle
  mov dx, LSR
  in al, dx
  test al, 40h
  jnz .done
.idle:
  hlt
  jmp .wait
.done:
  pop dx
  pop ax
  ret

; 09h
purge_output:
  cli
  mov word [tx_count], 0
  push ax
  mov ax, [tx_tail]
  mov [tx_head], ax
  pop ax
  sti
  ret

; 0Ah
purge_input:
  cli
  mov word [rx_count], 0
  mov byte [overrun], 0
  push ax
  mov ax, [rx_head]
  mov [rx_tail], ax
  pop ax
  sti
  ret

; 0Bh
send_no_wait:
  call queue_byte
  mov ax, 1
  jnc .done
  xor ax, ax
.done:
  ret

; 0Ch
peek:
  cli
  mov ax, 0FFFFh
  cmp word [rx_count], 0
  je .done
  push bx
  mov bx, [rx_tail]
  mov al, [rx_buf+bx]
  xor ah, ah
  pop bx
.done:
  sti
  ret

; 0Dh: the key stays in the keyboard's buffer.
key_no_wait:
  mov ah, 01h
  int 16h
  jnz .done
  mov ax, 0FFFFh
.done:
  ret

; 0Eh
key_wait:
  xor ah, ah
  int 16h
  ret

; 0Fh: taken note of; the emulated cable has no handshake lines, and XON/XOFF would stop a
; caller's transfer at the first 13h in it.
flow_control:
  mov [flow], al
  ret

; 18h: CX bytes at most to ES:DI; AX = bytes moved.
read_block:
  push cx
  push di
  xor si, si
.next:
  jcxz .done
  call take_byte
  jc .done
  stosb
  inc si
  dec cx
  jmp .next
.done:
  mov ax, si
  pop di
  pop cx
  ret

; 19h: CX bytes from ES:DI, as many as there is room for; AX = bytes moved.
write_block:
  push cx
  push di
  xor si, si
.next:
  jcxz .done
  mov al, [es:di]
  call queue_byte
  jc .done
  inc di
  inc si
  dec cx
  jmp .next
.done:
  mov ax, si
  pop di
  pop cx
  ret

; 1Bh: the driver's information, CX bytes of it at most, to ES:DI; AX = bytes moved.
driver_info:
  push cx
  push di
  cli
  mov ax, RX_SIZE
  sub ax, [rx_count]
  mov [info_rx_free], ax
  mov ax, TX_SIZE
  sub ax, [tx_count]
  mov [info_tx_free], ax
  sti
  cmp cx, INFO_SIZE
  jbe .copy
  mov cx, INFO_SIZE
.copy:
  mov ax, cx
  mov si, info
  cld
  rep movsb
  pop di
  pop cx
  ret

; AL into the transmit ring; CF set when it is full.
queue_byte:
  cli
  cmp word [tx_count], TX_SIZE
  jae .full
  push ax
  push bx
  push dx
  mov bx, [tx_head]
  mov [tx_buf+bx], al
  inc bx
  and bx, TX_SIZE-1
  mov [tx_head], bx
  inc word [tx_count]
  call start_sending
  pop dx
  pop bx
  pop ax
  sti
  clc
  ret
.full:
  sti
  stc
  ret

; AL from the receive ring; CF set when it is empty.
take_byte:
  cli
  cmp word [rx_count], 0
  je .none
  push bx
  mov bx, [rx_tail]
  mov al, [rx_buf+bx]
  inc bx
  and bx, RX_SIZE-1
  mov [rx_tail], bx
  dec word [rx_count]
  pop bx
  sti
  clc
  ret
.none:
  sti
  stc
  ret

; With interrupts off: an idle transmitter gets the next byte now, and the transmit interrupt
; is on while bytes wait.
start_sending:
  call feed_transmitter
  cmp word [tx_count], 0
  je .done
  mov dx, IER
  mov al, 03h
  out dx, al
.done:
  ret

; The next queued byte to an empty transmitter; with none queued, receive interrupts only.
feed_transmitter:
  mov dx, LSR
  in al, dx
  test al, 20h
  jz .done
  cmp word [tx_count], 0
  je .stop
  mov bx, [tx_tail]
  mov al, [tx_buf+bx]
  inc bx
  and bx, TX_SIZE-1
  mov [tx_tail], bx
  dec word [tx_count]
  mov dx, COM
  out dx, al
  ret
.stop:
  mov dx, IER
  mov al, 01h
  out dx, al
.done:
  ret

; Every byte the UART holds into the receive ring.
take_received:
  mov dx, LSR
  in al, dx
  test al, 01h
  jz .done
  mov dx, COM
  in al, dx
  cmp al, 03h
  jne .store
  call note_ctrl_c
.store:
  cmp word [rx_count], RX_SIZE
  jae .lost
  mov bx, [rx_head]
  mov [rx_buf+bx], al
  inc bx
  and bx, RX_SIZE-1
  mov [rx_head], bx
  inc word [rx_count]
  jmp take_received
.lost:
  mov byte [overrun], 1
  jmp take_received
.done:
  ret

note_ctrl_c:
  push es
  push bx
  les bx, [ctrl_c]
  mov dx, es
  or dx, bx
  jz .done
  mov byte [es:bx], 0FFh
.done:
  pop bx
  pop es
  ret

; IRQ 4: every cause the UART reports, then the end of interrupt to the PIC.
irq4:
  push ax
  push bx
  push dx
  push ds
  push cs
  pop ds
.next:
  mov dx, IIR
  in al, dx
  test al, 01h
  jnz .done
  and al, 06h
  cmp al, 04h
  je .received
  cmp al, 02h
  je .sent
  cmp al, 06h
  je .line
  mov dx, MSR                  ; a modem line changed: reading clears it
  in al, dx
  jmp .next
.line:
  mov dx, LSR
  in al, dx
  test al, 02h
  jz .next
  mov byte [overrun], 1
  jmp .next
.received:
  call take_received
  jmp .next
.sent:
  call feed_transmitter
  jmp .next
.done:
  mov al, 20h
  out PIC_CMD, al
  pop ds
  pop dx
  pop bx
  pop ax
  iret

old14     dd 0
ctrl_c    dd 0
rx_head   dw 0
rx_tail   dw 0
rx_count  dw 0
tx_head   dw 0
tx_tail   dw 0
tx_count  dw 0
overrun   db 0
flow      db 0

info:
  dw INFO_SIZE
  db REVISION
  db OWN_REV
info_name:
  dw ident, 0
  dw RX_SIZE
info_rx_free:
  dw RX_SIZE
  dw TX_SIZE
info_tx_free:
  dw TX_SIZE
  db 80, 25
info_speed:
  db 23h                       ; 38400 8N1, the fastest a door can name
INFO_SIZE equ $ - info
ident db 'Tolvan FOSSIL driver', 0

; ---- Installing ---------------------------------------------------------------------------

install:
  mov ax, 3514h
  int 21h
  mov [old14], bx
  mov [old14+2], es
  cmp word [es:bx+6], 1954h
  je already
  mov [info_name+2], cs
  call uart_setup
  mov ax, 250Ch
  mov dx, irq4
  int 21h
  mov ax, 2514h
  mov dx, int14
  int 21h
  mov dx, MCR
  mov al, 0Bh                  ; DTR, RTS, and OUT2, which gates the UART's interrupt line
  out dx, al
  mov dx, IER
  mov al, 01h
  out dx, al
  in al, PIC_MASK
  and al, ~IRQ4_BIT & 0FFh
  out PIC_MASK, al
  mov dx, loaded
  mov ah, 09h
  int 21h
  mov es, [2Ch]                ; the environment is not needed resident
  mov ah, 49h
  int 21h
  mov dx, resident_end + 15
  shr dx, 4                    ; paragraphs from the program's start
  mov ax, 3100h
  int 21h
already:
  mov dx, there
  mov ah, 09h
  int 21h
  mov ax, 4C00h
  int 21h

; 115200 bits/s, 8N1, FIFOs on, nothing left over from before.
uart_setup:
  mov dx, IER
  xor al, al
  out dx, al
  mov dx, LCR
  mov al, 80h
  out dx, al
  mov dx, COM
  mov al, 01h
  out dx, al
  inc dx
  xor al, al
  out dx, al
  mov dx, LCR
  mov al, 03h
  out dx, al
  mov dx, IIR
  mov al, 07h
  out dx, al
.empty:
  mov dx, LSR
  in al, dx
  test al, 01h
  jz .clear
  mov dx, COM
  in al, dx
  jmp .empty
.clear:
  mov dx, MSR
  in al, dx
  ret

loaded db 'Tolvan FOSSIL driver on COM1.', 13, 10, '$'
there  db 'A FOSSIL driver is loaded already.', 13, 10, '$'

file_end:
absolute file_end
rx_buf resb RX_SIZE
tx_buf resb TX_SIZE
resident_end:
