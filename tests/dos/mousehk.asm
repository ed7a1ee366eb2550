; MOUSEHK: plays mouse events to the program under test, over the mouse
; driver that is installed. Each letter of its command line answers one call
; of int 33h function 3 (position and buttons); once they are used up, and
; for every other function, the driver answers itself.
;   D  pointer two text rows below the centre (row 15): moved down
;   U  pointer two text rows above the centre (row 11): moved up
;   L  left button down, pointer at the centre
;   R  right button down, pointer at the centre
;   .  the driver answers this call
; The centre is where the program puts the pointer, column 39, row 12.
        org     100h
        jmp     install

%include "helper.inc"

MAX_EVENTS      equ 120
CENTRE_X        equ 39 * 8
CENTRE_Y        equ 12 * 8

old33   dd      0
count   dw      0
next    dw      0
events  times MAX_EVENTS db 0

int33:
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
        mov     cx, CENTRE_X
        mov     dx, CENTRE_Y
        cmp     al, 'D'
        jne     .up
        mov     dx, 15 * 8
        jmp     .answer
.up:    cmp     al, 'U'
        jne     .left
        mov     dx, 11 * 8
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
        STAY_RESIDENT
