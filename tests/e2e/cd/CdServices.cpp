// The disc and the CDDB server of the CD player's desktop test: writes a disc
// image of two tracks (20 and 30 seconds) as FOLDER/disc.cue, starts a CDDB
// server on 127.0.0.1 that knows every disc as "The Band / The Album" with
// the titles "Opening" and "Closing", prints the image's path and the
// server's port, one a line, and runs until it is killed.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "cd/StubCddbServer.h"
#include "support/CdImage.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: cd_services FOLDER\n";
        return 2;
    }
    const std::string cue = support::WriteCdImage(argv[1], "disc", support::Seconds({20, 30}));
    cdtest::StubCddbServer server(cdtest::StubCddbServer::AnyDisc(
        "DTITLE=The Band / The Album\r\nDYEAR=1999\r\nDGENRE=Rock\r\nTTITLE0=Opening\r\nTTITLE1=Closing\r\n"));
    std::cout << cue << "\n" << server.Port() << std::endl;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
