; MEMGUARD: a hole of free memory under a guard block, for a program that
; DOS loads into less than 64 KiB.
;   MEMGUARD n  stays resident holding all free memory but a hole of n
;               paragraphs; right above the hole lies a guard block. A .COM
;               started next gets the hole: first its environment, then the
;               program, whose PSP is then at the hole + E + 1 (E: the
;               environment's paragraphs, the same as MEMGUARD's for a name
;               as long). The guard reaches up to the paragraph just below
;               that PSP + 1000h, the highest one a 64 KiB stack could touch.
;               The hole is filled with "HOLE", the guard with a pattern of
;               its own; both are saved to MEMB.BIN.
;   MEMGUARD C  saves the same to MEMA.BIN, with the state of DOS's memory
;               chain; run it after the program.
; A file: a 16-byte header (words: hole segment, hole paragraphs, guard
; paragraphs without its MCB, E, the PSP of this run, 1 if the memory chain
; is broken, two zero words), then the hole, the guard's MCB and the guard.
; MEMGUARD C is itself loaded into the hole with SP at FFFEh: its first
; instruction moves the stack into its own image.
        org     100h
        jmp     start

%include "helper.inc"

before_name     db      "MEMB.BIN", 0
after_name      db      "MEMA.BIN", 0
hole_pattern    db      "HOLEHOLEHOLEHOLE"
guard_pattern   db      "guard block 0123"

header:
hole_seg        dw      0
hole            dw      0
guard           dw      0
env             dw      0
run_psp         dw      0
chain_broken    dw      0
                dw      0, 0

start:  mov     sp, stack_top   ; before anything is pushed
        cld
        mov     [run_psp], cs
        mov     si, 81h
        call    skip_spaces
        cmp     al, 'C'
        je      check
        call    parse_number
        jc      .usage
        test    ax, ax
        jz      .usage
        cmp     ax, 1000h
        jae     .usage
        mov     [hole], ax

        ; This program keeps only itself; then every free block is taken,
        ; the largest (all memory above this program) first.
        mov     bx, (program_end - $$ + 100h + 15) / 16
        mov     ah, 4Ah
        int     21h
        jc      .failed
        call    take_all
        test    ax, ax
        jz      .failed
        mov     [hole_seg], ax
        mov     es, ax
        mov     bx, [hole]
        mov     ah, 4Ah         ; the rest above the hole is free again
        int     21h
        jc      .failed

        ; The guard: from the hole's end up to the paragraph below the
        ; program's PSP + 1000h, i.e. E + 1000h - n paragraphs.
        mov     ax, [2Ch]
        dec     ax
        mov     es, ax
        mov     ax, [es:3]
        mov     [env], ax
        add     ax, 1000h
        sub     ax, [hole]
        jbe     .failed
        mov     [guard], ax
        mov     bx, ax
        mov     ah, 48h
        int     21h
        jc      .failed
        mov     bx, [hole_seg]
        add     bx, [hole]
        inc     bx
        cmp     ax, bx          ; right above the hole?
        jne     .failed
        call    take_all        ; whatever lies above the guard

        mov     dx, [hole_seg]
        mov     cx, [hole]
        mov     si, hole_pattern
        call    fill
        mov     dx, [hole_seg]
        add     dx, [hole]
        inc     dx
        mov     cx, [guard]
        mov     si, guard_pattern
        call    fill
        call    walk_chain
        mov     dx, before_name
        call    save
        jc      .failed
        mov     es, [hole_seg]
        mov     ah, 49h
        int     21h
        jc      .failed
        ; The blocks taken stay this program's while it stays resident; so
        ; does the environment, which would otherwise take a program's.
        mov     dx, (program_end - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

.usage: mov     dx, usage
        jmp     fail_install
.failed:
        mov     dx, no_hole
        jmp     fail_install

check:  mov     dx, before_name
        mov     ax, 3D00h
        int     21h
        jc      .failed
        mov     bx, ax
        mov     dx, header
        mov     cx, 8           ; up to the PSP, which is this run's
        mov     ah, 3Fh
        int     21h
        pushf
        mov     ah, 3Eh
        int     21h
        popf
        jc      .failed
        call    walk_chain
        mov     dx, after_name
        call    save
        jc      .failed
        mov     ax, 4C00h
        int     21h
.failed:
        mov     dx, no_check
        jmp     fail_install

; take_all: allocates every free block, largest first; AX = the first (0:
; there was none).
take_all:
        xor     dx, dx
.next:  mov     bx, 0FFFFh
        mov     ah, 48h
        int     21h             ; fails, with BX = the largest free block
        test    bx, bx
        jz      .done
        mov     ah, 48h
        int     21h
        jc      .done
        test    dx, dx
        jnz     .next
        mov     dx, ax
        jmp     .next
.done:  mov     ax, dx
        ret

; fill: CX paragraphs from segment DX, each a copy of the 16 bytes at SI.
fill:   push    es
.paragraph:
        jcxz    .done
        mov     es, dx
        xor     di, di
        push    si
        push    cx
        mov     cx, 8
        rep     movsw
        pop     cx
        pop     si
        inc     dx
        dec     cx
        jmp     .paragraph
.done:  pop     es
        ret

; walk_chain: chain_broken = 1 unless every memory control block from the
; first to the last reads 'M' or 'Z'.
walk_chain:
        push    es
        mov     word [chain_broken], 1
        mov     ah, 52h
        int     21h
        mov     ax, [es:bx - 2]
        mov     cx, 1000        ; a loop in the chain is a broken chain
.block: mov     es, ax
        cmp     byte [es:0], 'Z'
        je      .whole
        cmp     byte [es:0], 'M'
        jne     .done
        add     ax, [es:3]
        jc      .done
        inc     ax
        jz      .done
        loop    .block
        jmp     .done
.whole: mov     word [chain_broken], 0
.done:  pop     es
        ret

; save: creates the file named at DX and writes the header, then the hole,
; the guard's MCB and the guard. CF set on failure.
save:   xor     cx, cx
        mov     ah, 3Ch
        int     21h
        jc      .end
        mov     bx, ax
        mov     dx, header
        mov     cx, 16
        mov     ah, 40h
        int     21h
        jc      .close
        mov     si, [hole]
        add     si, [guard]
        inc     si              ; paragraphs left to write
        mov     di, [hole_seg]
.chunk: test    si, si          ; clears CF
        jz      .close
        mov     cx, si
        cmp     cx, 800h
        jbe     .write
        mov     cx, 800h
.write: sub     si, cx
        mov     bp, cx
        shl     cx, 4
        push    ds
        mov     ds, di
        xor     dx, dx
        mov     ah, 40h
        int     21h
        pop     ds
        jc      .close
        add     di, bp
        jmp     .chunk
.close: pushf
        mov     ah, 3Eh
        int     21h
        popf
.end:   ret

usage   db      "usage: MEMGUARD paragraphs (1 to 4095) | MEMGUARD C", 13, 10, "$"
no_hole db      "MEMGUARD: the hole could not be made", 13, 10, "$"
no_check db     "MEMGUARD: MEMB.BIN unreadable or MEMA.BIN not written", 13, 10, "$"

        align   2
stack   times 256 db 0
stack_top:
program_end:
