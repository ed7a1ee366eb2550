; KEYFEED: a resident helper that types keys into the program under test.
; It reads the key words of KEYS.BIN (scan code high, character low) and,
; whenever a program asks int 16h for a key while the BIOS keyboard buffer is
; empty, puts the next ones in with int 16h function 05h, 15 at most (the
; buffer's size). Two words stand for Ctrl-Break, once the keys before them
; are read: FFFFh does what the BIOS does on the key (sets the break flag,
; bit 7 of 0040:0071, puts 0000h in the buffer, issues int 1Bh); FFFEh does
; the same without setting the flag, as a BIOS that leaves it to int 1Bh.
        org     100h
        jmp     install

%include "helper.inc"

MAX_KEYS        equ 1024

old16   dd      0
count   dw      0
next    dw      0

int16:
        cmp     ah, 00h
        je      .feed
        cmp     ah, 01h
        je      .feed
        cmp     ah, 10h
        je      .feed
        cmp     ah, 11h
        jne     .chain
.feed:  call    refill
.chain: jmp     far [cs:old16]

refill:
        push    ax
        push    bx
        push    cx
        push    si
        push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     ax, [1Ah]
        cmp     ax, [1Ch]
        jne     .waiting        ; keys still waiting
        mov     bx, [cs:next]
.key:   cmp     bx, [cs:count]
        jae     .done
        mov     si, bx
        shl     si, 1
        mov     cx, [cs:keys + si]
        cmp     cx, 0FFFEh
        jae     .break
        mov     ah, 05h
        CHAIN_CALL old16
        test    al, al          ; 1: buffer full, keep the key for later
        jnz     .done
        inc     bx
        jmp     .key
.break: cmp     bx, [cs:next]
        jne     .done           ; only once the keys before it are read
        inc     bx
        cmp     cx, 0FFFFh
        jne     .no_flag
        or      byte [71h], 80h
.no_flag:
        xor     cx, cx
        mov     ah, 05h
        CHAIN_CALL old16
        int     1Bh
.done:  mov     [cs:next], bx
.waiting:
        pop     ds
        pop     si
        pop     cx
        pop     bx
        pop     ax
        ret

install:
        mov     dx, keys_name
        mov     ax, 3D00h
        int     21h
        mov     dx, no_keys
        jc      fail_install
        mov     bx, ax
        mov     dx, keys
        mov     cx, MAX_KEYS * 2
        mov     ah, 3Fh
        int     21h
        mov     dx, no_keys
        jc      fail_install
        shr     ax, 1
        mov     [count], ax
        mov     ah, 3Eh
        int     21h
        HOOK_VECTOR 16h, old16, int16
        STAY_RESIDENT

keys_name       db "KEYS.BIN", 0
no_keys         db "KEYFEED: cannot read KEYS.BIN", 13, 10, "$"

        align   2
keys:           ; the key words, read at install time
resident_end    equ keys + MAX_KEYS * 2
