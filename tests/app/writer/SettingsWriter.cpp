// The writer of the kill test. Started once on a settings FOLDER, it reads a
// round number per line on its standard input; for each it forks a child that
// writes the settings files round after round from that round on, until it is
// killed, and answers with two lines: the child's process number, at once,
// then the child's wait status when it has ended. Forking saves loading the
// program's libraries a thousand times.
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "app/writer/SettingsRounds.h"

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') return 2;
    const shell::SettingsFolder folder(argv[1]);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int first = 0;
    while (std::scanf("%d", &first) == 1) {
        const pid_t writer = ::getpid();
        const pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            tv::Catalogue catalogue;
            catalogue.SetSettingsFolder(folder);
            // Should the test die without killing it, it stops with us.
            for (int n = first; ::getppid() == writer; ++n) killtest::WriteRound(n, folder, catalogue);
            ::_exit(3);
        }
        std::printf("%d\n", static_cast<int>(child));
        int status = 0;
        if (::waitpid(child, &status, 0) != child) return 2;
        std::printf("%d\n", status);
    }
    return 0;
}
