; MOUSEHK: plays mouse events to the program under test, over the mouse
; driver that is installed. Each letter of its command line answers one call
; of int 33h function 3 (position and buttons); once they are used up, and
; for every other function, the driver answers itself.
;   D  pointer two text rows below the centre: moved down
;   U  pointer two text rows above the centre: moved up
;   B  pointer one text row below the centre: still in the dead band
;   A  pointer one text row above the centre: still in the dead band
;      (after B or A, the next key check, int 16h function 01h or 11h, finds
;      no key: the user is still moving the mouse)
;   L  left button down, pointer at the centre
;   R  right button down, pointer at the centre
;   .  the driver answers this call
; The centre is where the program last put the pointer (function 4, which
; goes on to the driver as well).
        org     100h
        jmp     install

%include "helper.inc"

MAX_EVENTS      equ 120
ROW_PIXELS      equ 8

old33   dd      0
old16   dd      0
hold    db      0
centre_x dw     40 * 8 + 4
centre_y dw     13 * 8 + 4
count   dw      0
next    dw      0
events  times MAX_EVENTS db 0

int16:
        cmp     byte [cs:hold], 0
        je      .chain
        cmp     ah, 01h
        je      .none
        cmp     ah, 11h
        jne     .chain
.none:  mov     byte [cs:hold], 0
        push    bp
        mov     bp, sp
        or      byte [bp + 6], 40h      ; ZF in the flags IRET takes back
        pop     bp
        iret
.chain: jmp     far [cs:old16]

int33:
        cmp     ax, 4
        jne     .status
        mov     [cs:centre_x], cx
        mov     [cs:centre_y], dx
        jmp     .chain
.status:
        cmp     ax, 3
        jne     .chain
        push    si
        mov     si, [cs:next]
        cmp     si, [cs:count]
        jae     .driver
        inc     word [cs:next]
        mov     al, [cs:events + si]
        pop     si
        mov     bx, 0
        mov     cx, [cs:centre_x]
        mov     dx, [cs:centre_y]
        cmp     al, 'D'
        jne     .up
        add     dx, 2 * ROW_PIXELS
        jmp     .answer
.up:    cmp     al, 'U'
        jne     .below
        sub     dx, 2 * ROW_PIXELS
        jmp     .answer
.below: cmp     al, 'B'
        jne     .above
        add     dx, ROW_PIXELS
        jmp     .held
.above: cmp     al, 'A'
        jne     .left
        sub     dx, ROW_PIXELS
.held:  mov     byte [cs:hold], 1
        jmp     .answer
.left:  cmp     al, 'L'
        jne     .right
        mov     bx, 1
        jmp     .answer
.right: cmp     al, 'R'
        jne     .pass
        mov     bx, 2
.answer:
        mov     ax, 3
        iret
.pass:  mov     ax, 3
        jmp     .chain
.driver:
        pop     si
.chain: jmp     far [cs:old33]

resident_end:

install:
        cld
        mov     si, 81h
        call    skip_spaces
        mov     di, events
.event: lodsb
        cmp     al, ' '
        jbe     .hook
        cmp     word [count], MAX_EVENTS
        jae     .hook
        stosb
        inc     word [count]
        jmp     .event
.hook:  HOOK_VECTOR 33h, old33, int33
        HOOK_VECTOR 16h, old16, int16
        STAY_RESIDENT
