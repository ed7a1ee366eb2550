; VECDUMP x: saves the interrupt vector table and the BIOS data area
; (0000:0000 to 0000:04FF) to VECx.BIN, so a test can compare the vectors
; before and after a program and look at the BIOS's flags.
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
        mov     cx, 500h
        call    write_file
        mov     ax, 4C00h
        adc     al, 0
        int     21h
