; SNAP: screen snapshots of the program under test.
;   SNAP n1 n2 ...  stays resident; when a program asks int 16h (function 00h
;                   or 10h) for its n-th key, the screen is saved first, to
;                   SNAPn.BIN
;   SNAP E          saves the screen now to SNAPE.BIN and ends
; A snapshot is the 4000 bytes of the text page (B000h in mode 7, B800h
; otherwise), then the BIOS cursor position and cursor shape words.
        org     100h
        jmp     install

%include "helper.inc"

MAX_SNAPS       equ 32
SCREEN_BYTES    equ 4000

old16   dd      0
reads   dw      0
wanted  dw      0
at_read times MAX_SNAPS dw 0
name    db      "SNAP"
name_tail times 12 db 0
extension       db ".BIN", 0
extension_length equ $ - extension

int16:
        cmp     ah, 00h
        je      .read
        cmp     ah, 10h
        jne     .chain
.read:  push    ax
        push    cx
        push    si
        push    di
        push    es
        inc     word [cs:reads]
        mov     ax, [cs:reads]
        mov     cx, [cs:wanted]
        mov     si, at_read
.find:  jcxz    .done
        cmp     ax, [cs:si]
        je      .take
        add     si, 2
        dec     cx
        jmp     .find
.take:  push    cs
        pop     es
        mov     di, name_tail
        call    put_decimal
        call    snapshot
.done:  pop     es
        pop     di
        pop     si
        pop     cx
        pop     ax
.chain: jmp     far [cs:old16]

; snapshot: ends the name at ES:DI (= CS) with ".BIN" and saves the screen
; under it. Keeps every register.
snapshot:
        pushf
        cld
        push    ax
        push    cx
        push    si
        push    di
        push    ds
        push    cs
        pop     ds
        mov     si, extension
        mov     cx, extension_length
        rep movsb
        mov     ax, 40h
        mov     ds, ax
        mov     ax, [50h]       ; cursor column and row of page 0
        mov     [cs:screen + SCREEN_BYTES], ax
        mov     ax, [60h]       ; cursor shape: end line, start line
        mov     [cs:screen + SCREEN_BYTES + 2], ax
        mov     si, [4Eh]       ; start of the page
        mov     ax, 0B800h
        cmp     byte [49h], 7
        jne     .colour
        mov     ax, 0B000h
.colour:
        mov     ds, ax
        mov     di, screen
        mov     cx, SCREEN_BYTES
        rep movsb
        mov     si, name
        mov     di, screen
        mov     cx, SCREEN_BYTES + 4
        call    write_file
        pop     ds
        pop     di
        pop     si
        pop     cx
        pop     ax
        popf
        ret

install:
        cld
        mov     si, 81h
        call    skip_spaces
        cmp     al, 'E'
        jne     .list
        mov     di, name_tail
        stosb
        call    snapshot
        mov     ax, 4C00h
        int     21h
.list:  mov     di, at_read
.number:
        call    parse_number
        jc      .listed
        cmp     word [wanted], MAX_SNAPS
        jae     .listed
        stosw
        inc     word [wanted]
        jmp     .number
.listed:
        HOOK_VECTOR 16h, old16, int16
        STAY_RESIDENT

        align   2
screen:         ; the copy being saved
resident_end    equ screen + SCREEN_BYTES + 4
