/* Start-up and run-time support of the DOS .COM programs: checks the memory,
 * the CPU and the DOS version, sets up the segments and the stack, zeroes bss,
 * takes over the division-error, Ctrl-Break and critical-error interrupts,
 * runs the static constructors and calls DosMain. Everything gcc calls is
 * entered with calll and returns with retl: gcc's -m16 code is 32-bit code
 * with operand and address prefixes. */

        .code16

/* Bytes of stack the program needs above its bss. */
#define MIN_STACK 0x1000

        .section .text.dos_start,"ax",@progbits
        .globl  _start
_start:
        /* DOSBox and some loaders start a .COM with SP = FFFEh even in a
         * block smaller than 64 KiB, where the stack would lie above the
         * block, over the next memory control block. So before the first
         * push, SP goes to the block's real end (the word at PSP offset 2),
         * and a block too small for image, bss and stack is refused. 8086
         * code, and no interrupt until SP is inside. */
        cli
        mov     %cs:2, %ax
        mov     %cs, %bx
        sub     %bx, %ax        /* paragraphs from the PSP to the end */
        cmp     $0x1000, %ax
        jae     .Lwhole_segment
        mov     $4, %cl
        shl     %cl, %ax
        mov     %ax, %sp
.Lwhole_segment:
        sti
        cmp     $(__bss_end + MIN_STACK), %sp
        jb      .Lno_memory

        /* An 8086 or an 80286 cannot run what follows: the flags register
         * tells them apart (bits 12-15 stick at 1 on the 8086, at 0 on the
         * 80286 in real mode). Only 8086 instructions until the test passes. */
        pushf
        pushf
        pop     %ax
        and     $0x0FFF, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xF000, %ax
        cmp     $0xF000, %ax
        je      .Lno386
        mov     $0x7000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        test    $0x7000, %ax
        jz      .Lno386
        popf

        /* Failing a call from the critical-error handler needs DOS 3. */
        mov     $0x30, %ah
        int     $0x21
        cmp     $3, %al
        jb      .Lold_dos

        mov     %cs, %ax
        mov     %ax, %ds
        mov     %ax, %es
        mov     %ax, %fs
        mov     %ax, %gs
        cli
        mov     %ax, %ss
        movzwl  %sp, %esp       /* gcc addresses the stack through ESP */
        and     $0xFFFC, %sp
        sti
        cld

        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb

        /* The console's Ctrl-Break stop watches the BIOS break flag (bit 7 of
         * 0040:0071); a Ctrl-Break from before our start does not count. */
        push    %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        andb    $0x7F, 0x71
        pop     %ds

        calll   DosHookVectors

        mov     $__init_array_start, %si
.Lnext_constructor:
        cmp     $__init_array_end, %si
        jae     .Lconstructed
        movl    (%si), %eax
        calll   *%eax           /* gcc keeps ESI */
        add     $4, %si
        jmp     .Lnext_constructor
.Lconstructed:
        calll   DosMain
        /* DosMain ends through int 21h 4Ch; should it return, end here. */
        calll   DosRestoreVectors
        mov     $0x4C00, %ax
        int     $0x21

.Lno386:
        popf
        mov     $.Lno386_text, %dx
        jmp     .Lrefuse
.Lold_dos:
        mov     $.Lold_dos_text, %dx
        jmp     .Lrefuse
.Lno_memory:
        mov     $.Lno_memory_text, %dx
.Lrefuse:
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4C01, %ax
        int     $0x21

.Lno386_text:
        .ascii  "This program needs a 386 or later.\r\n$"
.Lold_dos_text:
        .ascii  "This program needs DOS 3 or later.\r\n$"
.Lno_memory_text:
        .ascii  "Not enough memory.\r\n$"

/* The interrupts taken over, with their handlers; the vectors they had are
 * kept in saved_vectors in the same order. */
        .section .rodata.dos_vectors,"a",@progbits
vector_table:
        .byte   0x00
        .word   DivideError
        .byte   0x1B
        .word   BreakKey
        .byte   0x23
        .word   IgnoreBreak
        .byte   0x24
        .word   CriticalError
vector_table_end:
#define VECTOR_COUNT 4

        .section .bss.dos_vectors,"aw",@nobits
        .p2align 1
saved_vectors:
        .skip   4 * VECTOR_COUNT
vectors_hooked:
        .skip   1

        .section .bss.dos_critical,"aw",@nobits
        .globl  DosCriticalSeen, DosCriticalCode
DosCriticalSeen:
        .skip   1
DosCriticalCode:
        .skip   1

        .section .text.dos_vectors,"ax",@progbits

/* void DosHookVectors(): saves the vectors and installs our handlers. */
        .globl  DosHookVectors
DosHookVectors:
        push    %bx
        push    %si
        push    %di
        mov     $vector_table, %si
        mov     $saved_vectors, %di
1:      mov     (%si), %al
        mov     $0x35, %ah
        int     $0x21           /* ES:BX = the vector now */
        mov     %bx, (%di)
        mov     %es, 2(%di)
        mov     1(%si), %dx
        mov     $0x25, %ah
        int     $0x21           /* DS:DX = our handler */
        add     $3, %si
        add     $4, %di
        cmp     $vector_table_end, %si
        jb      1b
        push    %ds
        pop     %es
        movb    $1, vectors_hooked
        pop     %di
        pop     %si
        pop     %bx
        retl

/* void DosRestoreVectors(): gives back every vector taken over; does nothing
 * when they were given back already. */
        .globl  DosRestoreVectors
DosRestoreVectors:
        cmpb    $0, %cs:vectors_hooked
        je      2f
        push    %ds
        push    %si
        push    %di
        mov     $vector_table, %si
        mov     $saved_vectors, %di
1:      mov     %cs:(%si), %al
        mov     $0x25, %ah
        mov     %cs:(%di), %dx
        mov     %cs:2(%di), %ds
        int     $0x21
        add     $3, %si
        add     $4, %di
        cmp     $vector_table_end, %si
        jb      1b
        pop     %di
        pop     %si
        pop     %ds
        movb    $0, %cs:vectors_hooked
2:      retl

/* Ctrl-Break (1Bh), issued by the BIOS keyboard handler: the break flag
 * (bit 7 of 0040:0071) is set, as most BIOSes have done already, and the
 * console's stop acts on it at its next key check. DOS is not told, so its
 * own ^C handling does not end the program. */
BreakKey:
        push    %ds
        push    $0x40
        pop     %ds
        orb     $0x80, 0x71
        pop     %ds
        iret

/* DOS's Ctrl-C (23h): ignored, the call goes on. */
IgnoreBreak:
        iret

/* Critical error (24h): fail the call at once and keep the error code (DI
 * low byte) for DosPc, which turns the failed call into 150 + code. Only the
 * flags of AH say what DOS allows: fail where it may, else ignore. */
CriticalError:
        movb    $1, %cs:DosCriticalSeen
        push    %ax
        mov     %di, %ax
        mov     %al, %cs:DosCriticalCode
        pop     %ax
        test    $0x08, %ah
        jnz     1f
        test    $0x20, %ah
        jz      1f
        mov     $0, %al         /* ignore */
        iret
1:      mov     $3, %al         /* fail */
        iret

/* Division error (00h): the faulting instruction would run again on return,
 * so report "Runtime error 200 at ssss:oooo." and end with exit code 200. */
DivideError:
        mov     %sp, %bp
        mov     (%bp), %bx      /* IP of the fault */
        mov     2(%bp), %cx     /* CS of the fault */
        mov     %cs, %ax
        mov     %ax, %ds
        mov     %ax, %es
        mov     %ax, %ss
        movzwl  %sp, %esp
        sti
        cld
        calll   DosRestoreVectors
        mov     $.Ldivide_text, %si
        call    put_text
        mov     %cx, %ax
        call    put_hex
        mov     $':', %dl
        call    put_char
        mov     %bx, %ax
        call    put_hex
        mov     $.Lend_text, %si
        call    put_text
        mov     $0x4CC8, %ax
        int     $0x21

/* put_text: the zero-ended text at SI through DOS character output. */
put_text:
        lodsb
        test    %al, %al
        jz      1f
        mov     %al, %dl
        call    put_char
        jmp     put_text
1:      ret

/* put_hex: AX as four hexadecimal digits. */
put_hex:
        push    %cx
        mov     $4, %cx
1:      rol     $4, %ax
        push    %ax
        and     $0x0F, %al
        add     $'0', %al
        cmp     $'9', %al
        jbe     2f
        add     $('A' - '9' - 1), %al
2:      mov     %al, %dl
        call    put_char
        pop     %ax
        loop    1b
        pop     %cx
        ret

/* put_char: DL through DOS function 06h. */
put_char:
        push    %ax
        mov     $0x06, %ah
        int     $0x21
        pop     %ax
        ret

.Ldivide_text:
        .asciz  "Runtime error 200 at "
.Lend_text:
        .asciz  ".\r\n"

        .section .note.GNU-stack,"",@progbits
