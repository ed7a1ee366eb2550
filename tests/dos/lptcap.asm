; LPTCAP: sends what a program writes to the printer into a file.
; Stays resident over int 21h: an open or create of "LPT1" (functions 3Ch,
; 3Dh) creates PRINTER.CAP instead (not LPT1.CAP: DOS takes that for the
; device, whatever the extension); that handle answers 4400h as a character
; device (DX = 80A0h, as DOS's LPT1 does) and its writes land in the file.
; When the program ends (4Ch), the byte count of each write that went through
; is saved, one byte per write, to PRINTER.LEN.
; Options:
;   W n c [a]  the n-th write to the printer meets a device fault: int 24h
;           is issued with critical-error code c (10 = write fault) and AH = a
;           (the actions allowed; default 185 = B9h: fail, retry and ignore,
;           writing to a character device), as DOS does, and the write then
;           ends as the handler decides (fail: carry and error 83; ignore:
;           success, nothing written; retry: written)
;   O e     opens of "LPT1" fail with DOS error e
        org     100h
        jmp     install

%include "helper.inc"

old21           dd      0
handle          dw      0FFFFh
writes          dw      0
fail_write      dw      0
fail_code       dw      0
fail_actions    dw      0B9h
open_error      dw      0
capture_name    db      "PRINTER.CAP", 0
lengths_name    db      "PRINTER.LEN", 0
MAX_WRITES      equ     255
logged          dw      0
opened          db      0
lengths         times MAX_WRITES db 0
; A device header for int 24h's BP:SI: attribute "character device".
device_header   dd      -1
                dw      8000h, 0, 0
                db      "LPT1    "

int21:
        cmp     ah, 3Ch
        je      .open
        cmp     ah, 3Dh
        je      .open
        cmp     ah, 40h
        je      .write
        cmp     ax, 4400h
        je      .ioctl
        cmp     ah, 3Eh
        je      .close
        cmp     ah, 4Ch
        je      .end
.chain: jmp     far [cs:old21]

.end:   ; DOS closes the program's handles: the number may come back as a file
        mov     word [cs:handle], 0FFFFh
        cmp     byte [cs:opened], 0
        je      .chain
        mov     byte [cs:opened], 0
        push    ax
        push    bx
        push    cx
        push    dx
        push    ds
        push    cs
        pop     ds
        mov     dx, lengths_name
        xor     cx, cx
        mov     ah, 3Ch
        CHAIN_CALL old21
        jc      .unsaved
        mov     bx, ax
        mov     dx, lengths
        mov     cx, [logged]
        mov     ah, 40h
        CHAIN_CALL old21
        mov     ah, 3Eh
        CHAIN_CALL old21
.unsaved:
        pop     ds
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        jmp     .chain

.open:  call    is_printer
        jne     .chain
        mov     ax, [cs:open_error]
        test    ax, ax
        jz      .create
        IRET_CARRY 1
.create:
        push    cx
        push    dx
        push    ds
        push    cs
        pop     ds
        mov     dx, capture_name
        xor     cx, cx
        mov     ah, 3Ch
        CHAIN_CALL old21
        pop     ds
        pop     dx
        pop     cx
        jc      .failed
        mov     [cs:handle], ax
        mov     byte [cs:opened], 1
        mov     word [cs:logged], 0
        IRET_CARRY 0
.failed:
        IRET_CARRY 1

.ioctl: cmp     bx, [cs:handle]
        jne     .chain
        mov     dx, 80A0h
        mov     ax, dx
        IRET_CARRY 0

.close: cmp     bx, [cs:handle]
        jne     .chain
        mov     word [cs:handle], 0FFFFh
        jmp     .chain

.write: cmp     bx, [cs:handle]
        jne     .chain
        push    ax
        inc     word [cs:writes]
        mov     ax, [cs:writes]
        cmp     ax, [cs:fail_write]
        pop     ax
        je      .fault
        call    log_write
        jmp     .chain
.fault:
        ; a device fault on this write
        push    bp
        push    si
        push    di
        mov     ah, [cs:fail_actions]
        mov     al, 0
        mov     di, [cs:fail_code]
        mov     si, device_header
        push    ds
        push    es
        push    bx
        push    cx
        push    dx
        mov     bp, cs
        int     24h
        pop     dx
        pop     cx
        pop     bx
        pop     es
        pop     ds
        pop     di
        pop     si
        pop     bp
        cmp     al, 0
        je      .ignored
        cmp     al, 1
        jne     .refused
        mov     ah, 40h         ; retry: the device is back
        call    log_write
        jmp     .chain
.ignored:
        mov     ax, cx
        IRET_CARRY 0
.refused:
        mov     ax, 83          ; fail on int 24h
        IRET_CARRY 1

; log_write: notes the byte count CX of a write that goes to the file.
log_write:
        push    bx
        mov     bx, [cs:logged]
        cmp     bx, MAX_WRITES
        jae     .full
        mov     [cs:lengths + bx], cl
        inc     word [cs:logged]
.full:  pop     bx
        ret

; is_printer: ZF set when DS:DX names "LPT1" (any case, ':' allowed).
is_printer:
        push    ax
        push    si
        cld
        mov     si, dx
        lodsb
        and     al, 0DFh
        cmp     al, 'L'
        jne     .no
        lodsb
        and     al, 0DFh
        cmp     al, 'P'
        jne     .no
        lodsb
        and     al, 0DFh
        cmp     al, 'T'
        jne     .no
        lodsb
        cmp     al, '1'
        jne     .no
        lodsb
        cmp     al, ':'
        jne     .end
        lodsb
.end:   test    al, al
.no:    pop     si
        pop     ax
        ret

resident_end:

install:
        cld
        mov     si, 81h
.option:
        call    skip_spaces
        je      .hook
        inc     si
        cmp     al, 'W'
        je      .write_option
        cmp     al, 'O'
        je      .open_option
        mov     dx, usage
        jmp     fail_install
.write_option:
        call    parse_number
        mov     [fail_write], ax
        call    parse_number
        mov     [fail_code], ax
        call    parse_number
        jc      .option
        mov     [fail_actions], ax
        jmp     .option
.open_option:
        call    parse_number
        mov     [open_error], ax
        jmp     .option
.hook:  HOOK_VECTOR 21h, old21, int21
        STAY_RESIDENT

usage   db      "usage: LPTCAP [W write code] [O error]", 13, 10, "$"
