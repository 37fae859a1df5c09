// Host skeleton: starts the application. Loading a library from the program
// folder and running its dialog follows once modules and dialogs exist.
#include <cstdio>

#include "platform/Application.h"

int main(int argc, char **argv)
{
    platform::StartApplication(argc, argv);
    std::printf("host-skeleton: application started\n");
    platform::StopApplication();
    return 0;
}
