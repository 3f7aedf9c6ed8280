/* Everything lives in EWRAM; the loadable part is copied there whole. */
ENTRY(_start)
SECTIONS
{
    . = 0x02000000;
    .text : { KEEP(*(.header)) *(.text*) *(.rodata*) }
    .data : { *(.data*) . = ALIGN(4); }
    __image_end = .;
    .bss (NOLOAD) : { __bss_start = .; *(.bss*) *(COMMON) . = ALIGN(4); __bss_end = .; }
    /DISCARD/ : { *(.ARM.exidx*) *(.comment) }
}
