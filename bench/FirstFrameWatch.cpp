// first-frame-watch: starts a command and times how long it takes until an
// area of the X screen shows a picture. Both sides of the playback benchmark
// go through it, so their first frames are measured the same way: the clock
// starts just before the command is started (a key sent with xdotool, or a
// player started from scratch) and stops at the first look at the screen that
// finds most of the area lit.
//
//   first-frame-watch X Y WIDTH HEIGHT TIMEOUT_MS -- COMMAND [ARG...]
//
// Prints "PID MILLISECONDS" (the command's pid; -1 for the time when the
// area stayed dark) and leaves the command running; what the command prints
// goes to our standard error. Exits 0 when a picture
// came, 1 when not, 2 on wrong use or when the area is lit before the start.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A pixel is lit when one of its channels is clearly above black; the area
// counts as showing a picture when nine in ten of its pixels are lit, so a
// stray cursor or a transport bar does not count, but any real frame does.
constexpr unsigned kLitChannel = 48;
constexpr double kLitShare = 0.9;
// Looks are this far apart: fine enough for a frame every 40 ms, and light
// on the X server, which also has to draw what is being measured.
constexpr auto kPollInterval = std::chrono::milliseconds(2);

struct Area {
    int x, y, width, height;
};

unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    const unsigned long value = (pixel >> shift) & mask;
    return static_cast<unsigned>(value * 255 / mask);
}

// The share of lit pixels in the area, or a negative value when it cannot be read.
double LitShare(Display* display, const Area& area)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                              ZPixmap);
    if (!image) return -1.0;
    long lit = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            if (Channel(pixel, image->red_mask) > kLitChannel || Channel(pixel, image->green_mask) > kLitChannel ||
                Channel(pixel, image->blue_mask) > kLitChannel)
                ++lit;
        }
    }
    XDestroyImage(image);
    return static_cast<double>(lit) / (static_cast<double>(area.width) * area.height);
}

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < 0 || v > 100000) return false;
    value = static_cast<int>(v);
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: first-frame-watch X Y WIDTH HEIGHT TIMEOUT_MS -- COMMAND [ARG...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Area area{};
    int timeoutMs = 0;
    if (argc < 8 || std::string(argv[6]) != "--" || !ParseInt(argv[1], area.x) || !ParseInt(argv[2], area.y) ||
        !ParseInt(argv[3], area.width) || !ParseInt(argv[4], area.height) || !ParseInt(argv[5], timeoutMs) ||
        area.width == 0 || area.height == 0)
        return Usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first-frame-watch: cannot open the display\n");
        return 2;
    }
    // The command must not inherit our connection to the server.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    const double before = LitShare(display, area);
    if (before < 0) {
        std::fprintf(stderr, "first-frame-watch: cannot read the area %dx%d+%d+%d\n", area.width, area.height, area.x,
                     area.y);
        return 2;
    }
    if (before >= kLitShare) {
        std::fprintf(stderr, "first-frame-watch: the area is lit before the command starts\n");
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("first-frame-watch: fork");
        return 2;
    }
    if (child == 0) {
        // Our standard output carries the answer alone.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[7], argv + 7);
        std::perror("first-frame-watch: exec");
        _exit(127);
    }

    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    bool childDone = false;
    while (Clock::now() < deadline) {
        if (LitShare(display, area) >= kLitShare) {
            const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%d %.0f\n", static_cast<int>(child), ms);
            XCloseDisplay(display);
            return 0;
        }
        // A key sender ends at once and is reaped; a player that ends with an
        // error will never show anything.
        int status = 0;
        if (!childDone && waitpid(child, &status, WNOHANG) == child) {
            childDone = true;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "first-frame-watch: %s ended with status %d\n", argv[7], status);
                break;
            }
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    std::printf("%d -1\n", static_cast<int>(child));
    XCloseDisplay(display);
    return 1;
}
