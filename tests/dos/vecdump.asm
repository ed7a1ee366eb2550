; VECDUMP x: saves the interrupt vector table (0000:0000, 1024 bytes) to
; VECx.BIN, so a test can compare the vectors before and after a program.
        org     100h
        jmp     start

%include "helper.inc"

name    db      "VEC"
letter  db      "X.BIN", 0

start:  cld
        mov     si, 81h
        call    skip_spaces
        mov     [letter], al
        mov     si, name
        xor     di, di
        mov     es, di
        mov     cx, 1024
        call    write_file
        mov     ax, 4C00h
        adc     al, 0
        int     21h
