/* Lays out a DOS .COM: one segment, loaded at offset 100h behind the PSP,
 * start-up code first, bss after the image, the stack at the segment's top. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.dos_start))
    *(.text .text.*)
  }
  .rodata : {
    *(.rodata .rodata.*)
  }
  .data : {
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
  }
  __image_end = .;
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /DISCARD/ : {
    *(.eh_frame .eh_frame.* .eh_frame_hdr)
    *(.note .note.*)
    *(.comment)
    *(.fini_array .fini_array.* .dtors .dtors.*)
  }
}

/* A .COM file holds at most 65280 bytes; the stack needs the rest of the
 * segment above bss (the start-up code asks for 4 KiB at least). */
ASSERT(__image_end - 0x100 <= 0xFF00, "the image does not fit a .COM file")
ASSERT(__bss_end <= 0xC000, "image and bss leave too little room for the stack")
