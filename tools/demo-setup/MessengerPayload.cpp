// The messenger program the messenger installer carries: the file named by
// DEMO_SETUP_MESSENGER at build time, as bytes of the installer itself, so
// that the digest the hall checks the installer by covers what it installs.
#include <cstddef>

#ifndef DEMO_SETUP_MESSENGER
#error "DEMO_SETUP_MESSENGER: the messenger program the installer carries"
#endif

__asm__(".section .rodata\n"
        ".balign 16\n"
        "demo_setup_messenger_begin:\n"
        ".incbin \"" DEMO_SETUP_MESSENGER "\"\n"
        "demo_setup_messenger_end:\n"
        ".balign 16\n"
        "demo_setup_messenger_size:\n"
        ".quad demo_setup_messenger_end - demo_setup_messenger_begin\n"
        ".previous\n");

extern "C" const char demo_setup_messenger_begin[] __asm__("demo_setup_messenger_begin");
extern "C" const unsigned long long demo_setup_messenger_size __asm__("demo_setup_messenger_size");

const char *MessengerBytes() { return demo_setup_messenger_begin; }
std::size_t MessengerSize() { return static_cast<std::size_t>(demo_setup_messenger_size); }
