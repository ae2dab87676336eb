// The configuration archive packed from content/, compiled into the executable as bytes between
// two symbols that Assets::XmlZip reads.
asm(".section .rodata\n"
    ".balign 16\n"
    ".global hk_config_archive_begin\n"
    "hk_config_archive_begin:\n"
    ".incbin \"" HK_EMBEDDED_CONFIG_ARCHIVE
    "\"\n"
    ".global hk_config_archive_end\n"
    "hk_config_archive_end:\n"
    ".previous\n");
