/* Link layout of a multiboot image.
 *
 *   external work RAM 0x02000000: header, code, read-only data, then the load images of the
 *                                 fast-RAM code and the initialised data; the heap follows up to
 *                                 0x02040000
 *   internal work RAM 0x03000500: fast-RAM code, zero-initialised data, initialised data
 */
INCLUDE memory_map.ld

OUTPUT_FORMAT("elf32-littlearm")
OUTPUT_ARCH(arm)
ENTRY(_start)

SECTIONS
{
  .text : ALIGN(4)
  {
    KEEP(*(.header))
    KEEP(*(.crt0))
    *(EXCLUDE_FILE(*.iwram.cpp.obj) .text EXCLUDE_FILE(*.iwram.cpp.obj) .text.*)
    *(.gnu.linkonce.t.*)
    *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
    . = ALIGN(4);
  } > ewram

  .rodata : ALIGN(4)
  {
    *(.rodata .rodata.* .gnu.linkonce.r.*)
    . = ALIGN(4);
  } > ewram

  .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > ewram
  .ARM.exidx : { __exidx_start = .; *(.ARM.exidx* .gnu.linkonce.armexidx.*); __exidx_end = .; } > ewram

  .init_array : ALIGN(4)
  {
    __init_array_start = .;
    KEEP(*(.preinit_array))
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array .ctors))
    __init_array_end = .;
  } > ewram

  .iwram : ALIGN(4)
  {
    __iwram_start = .;
    *(.iwram .iwram.*)
    *.iwram.cpp.obj(.text .text.*)  /* code of the *.iwram.cpp files, compiled as ARM */
    . = ALIGN(4);
    __iwram_end = .;
  } > iwram AT > ewram
  __iwram_lma = LOADADDR(.iwram);

  .bss (NOLOAD) : ALIGN(4)
  {
    __bss_start = .;
    *(.bss .bss.* .gnu.linkonce.b.*)
    *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > iwram

  .data : ALIGN(4)
  {
    __data_start = .;
    KEEP(*(.data.__gba_multiboot))  /* the multiboot marker word, which nothing references */
    *(.data .data.* .gnu.linkonce.d.*)
    . = ALIGN(4);
    __data_end = .;
  } > iwram AT > ewram
  __data_lma = LOADADDR(.data);

  /* The heap runs from the end of the image to the end of external work RAM. */
  __image_end = __data_lma + SIZEOF(.data);
  __heap_start = ALIGN(__image_end, 8);
  __heap_end = __ewram_end;

  ASSERT(__image_end <= __ewram_end, "the image does not fit external work RAM")
  ASSERT(__data_end <= __sp_usr - 0x400, "internal work RAM data runs into the stacks")
  /* The dispatcher tells the room left on the interrupt stack from its stack pointer's low byte. */
  ASSERT((__sp_usr & 0xFF) == 0 && __sp_irq > __sp_usr && __sp_irq - __sp_usr <= 0x100,
         "the interrupt stack must lie within the 256 bytes above a 256-byte aligned __sp_usr")

  /DISCARD/ : { *(.note.*) *(.comment) }
}
