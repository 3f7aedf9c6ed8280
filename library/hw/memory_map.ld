/* The console's memory map, for the link layout and the start-up code. */
__rom_start          = 0x08000000;   /* cartridge space: an image started here copies itself down */
__ewram_start        = 0x02000000;   /* external work RAM, 256 KiB: the image, then the heap */
__ewram_end          = 0x02040000;
__iwram_base         = 0x03000000;   /* internal work RAM, 32 KiB */
__iwram_clear_size   = 0x79F0;       /* bytes of internal work RAM cleared at start-up */
__sp_usr             = 0x03007F00;   /* user/system stack, handlers included, grows down */
__sp_irq             = 0x03007FA0;   /* interrupt-mode stack, dispatcher only */
__intr_vector_buf    = 0x03007FFC;   /* the BIOS jumps through this word on every interrupt */
__io_base            = 0x04000000;

MEMORY
{
  ewram (rwx) : ORIGIN = 0x02000000, LENGTH = 256K
  iwram (rwx) : ORIGIN = 0x03000500, LENGTH = 0x7A00
}
