// The vantoro program: the window stack on the X display, or on a screen in
// memory with --headless (for smoke tests, and for looking at the program on
// a machine without a display).
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/FirstFrameTrace.h"
#include "app/MediaCentreApp.h"
#include "platform/media/MediaPlayer.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/present/sdl/ErrorDialog.h"
#include "platform/present/sdl/SdlPresenter.h"
#include "platform/shell/Config.h"
#include "platform/shell/ExitSignals.h"
#include "platform/shell/Paths.h"
#include "platform/ui/ManualClock.h"
#include "platform/ui/SteadyClock.h"

namespace {

// Time the headless screen is given to settle before its picture is taken:
// every slide and tooltip of start-up has ended by then.
constexpr ui::Millis kSettleMs = 1000;

struct Options {
    bool headless = false;
    gfx::Size screen{1280, 1024};
    std::string screenshot; // absolute: the name means what it meant where the program was started
};

// Whether the program was asked to run on the X display, where a start-up
// error must be shown and not only printed. Told from the arguments alone, so
// that it is known even when they cannot be parsed.
bool WantsDisplay(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless" || arg == "--screenshot" || arg == "--help" || arg == "-h") return false;
    }
    return true;
}

// The error as printed, under a heading, broken after each quoted name so
// that a long path does not stretch the box across the screen.
std::string DialogText(const std::string& error)
{
    std::string text = "Vantoro cannot start.\n\n";
    for (std::size_t i = 0; i < error.size(); ++i) {
        text += error[i];
        if (error[i] == '"' && error.compare(i + 1, 2, ": ") == 0) {
            text += ":\n";
            i += 2;
        }
    }
    return text;
}

void ShowStartErrorDialog(const std::string& error) { present::ShowErrorDialog("Vantoro", DialogText(error)); }

// Every error that ends the program at start goes through here: stderr for a
// terminal, and a plain dialog for a user who started it from a desktop menu.
void ReportStartError(const std::string& error, bool dialog)
{
    std::cerr << "vantoro: " << error << "\n";
    if (dialog) ShowStartErrorDialog(error);
}

void PrintUsage(std::ostream& out)
{
    out << "usage: vantoro [--headless [--screen WIDTHxHEIGHT] [--screenshot FILE]]\n"
           "  --headless         run on a screen in memory instead of the X display\n"
           "  --screen WxH       size of that screen (default 1280x1024)\n"
           "  --screenshot FILE  start, settle, write the whole screen as PNG and exit\n"
           "                     (implies --headless)\n";
}

std::optional<gfx::Size> ParseScreenSize(const std::string& text)
{
    int width = 0, height = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || (x != 'x' && x != 'X'))
        return std::nullopt;
    // The stack needs 1024 x 769; far beyond any real screen is a typing error.
    if (width < 320 || height < 240 || width > 16384 || height > 16384) return std::nullopt;
    return gfx::Size{width, height};
}

std::optional<Options> ParseOptions(int argc, char** argv, bool dialog)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screen" && i + 1 < argc) {
            const std::optional<gfx::Size> size = ParseScreenSize(argv[++i]);
            if (!size) {
                ReportStartError("--screen wants WIDTHxHEIGHT, such as 1280x1024", dialog);
                return std::nullopt;
            }
            options.screen = *size;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            // A path on the command line is the caller's, relative to where
            // the program was started.
            options.screenshot = shell::AbsolutePath(argv[++i]);
            if (options.screenshot.empty()) {
                ReportStartError("cannot tell the current folder for \"" + std::string(argv[i]) + "\"", dialog);
                return std::nullopt;
            }
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            std::exit(0);
        } else {
            std::cerr << "vantoro: unknown option \"" << arg << "\"\n";
            PrintUsage(std::cerr);
            if (dialog) ShowStartErrorDialog("unknown option \"" + arg + "\"");
            return std::nullopt;
        }
    }
    return options;
}

// Decided before the program reads its config file, so only the
// environment (VANTORO_TRACE_START=1) can ask for it.
bool TraceStart() { return shell::Config::Override("trace_start") == "1"; }

// Starts the program on a screen in memory, lets it settle and writes what
// the screen shows. No single-instance lock: nothing of it reaches the user,
// so it may run beside the real program.
int TakeScreenshot(const Options& options)
{
    present::HeadlessPresenter screen(options.screen);
    ui::ManualClock clock;
    media::MediaPlayerFactory engine;
    app::CMediaCentreApp program(screen, clock, engine);
    std::string error;
    if (!program.StartUp(&error)) {
        ReportStartError(error, false);
        return 1;
    }
    if (!program.CreateMainWindow()) {
        ReportStartError("the main window could not be made", false);
        return 1;
    }
    clock.Advance(kSettleMs);
    if (!screen.WriteScreenPng(options.screenshot)) {
        ReportStartError("cannot write \"" + options.screenshot + "\"", false);
        return 1;
    }
    return 0;
}

int RunOn(ui::Presenter& presenter, bool dialog)
{
    ui::SteadyClock clock;
    app::FirstFrameTrace trace(presenter, std::cout);
    media::MediaPlayerFactory engine;
    app::CMediaCentreApp program(TraceStart() ? static_cast<ui::Presenter&>(trace) : presenter, clock, engine);
    if (dialog) program.SetErrorDialog(ShowStartErrorDialog);
    // A logout, Ctrl+C in the terminal or a kill ends the program the way
    // its exit box's OK does, settings and all.
    const shell::ExitSignals signals([&program](int) { program.RequestExit(); });
    return program.Run();
}

} // namespace

int main(int argc, char** argv)
{
    // The player's decoder and network threads each get a malloc arena of
    // their own by default, and glibc keeps the freed pages of every arena
    // it ever made: across a few hundred channel changes that grew the
    // resident size by about 17 MB that was never used again. Two arenas
    // serve our handful of busy threads just as well and keep it flat.
    ::mallopt(M_ARENA_MAX, 2);
    const bool dialog = WantsDisplay(argc, argv);
    const std::optional<Options> options = ParseOptions(argc, argv, dialog);
    if (!options) return 2;
    if (!options->screenshot.empty()) return TakeScreenshot(*options);
    if (options->headless) {
        present::HeadlessPresenter screen(options->screen);
        return RunOn(screen, false);
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::cerr << "vantoro: there is no X display (DISPLAY is not set).\n"
                     "Run it on an X desktop, or look at it with: vantoro --headless --screenshot FILE.png\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<present::SdlPresenter> screen = present::SdlPresenter::Open(&error);
    if (!screen) {
        ReportStartError("cannot open the X display \"" + std::string(display) + "\": " + error, dialog);
        return 2;
    }
    return RunOn(*screen, dialog);
}
