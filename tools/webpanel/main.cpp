// vantoro-webpanel: the radio window's browser panel, a web view in a window
// of its own that the program places and drives.
//
// The program starts it with its standard input and output joined to one end
// of a socket and sends one command a line:
//
//   navigate URL      load URL (the rest of the line, as it is)
//   move L T R B      put the panel at that screen rectangle (right and bottom exclusive)
//   show | hide
//   quit
//
// It answers "ready" once its window exists, so the program can tell a helper
// that cannot open the display from one that works. It loads nothing it is
// not told to (no home page), opens no windows for the pages, and ends when
// the program closes its end or goes away.
#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The panel's frame around the page, as the radio window leaves it.
constexpr int kFrame = 6;
// Nothing on a screen is bigger; a larger number is a garbled command.
constexpr long kMaxCoordinate = 32767;

struct Panel {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    GDataInputStream* commands = nullptr;
    GCancellable* cancel = nullptr;
};

bool ParseCoordinate(const char*& text, long& value)
{
    while (*text == ' ') ++text;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || value < -kMaxCoordinate || value > kMaxCoordinate) return false;
    text = end;
    return true;
}

void Move(Panel& panel, const char* args)
{
    long left = 0, top = 0, right = 0, bottom = 0;
    if (!ParseCoordinate(args, left) || !ParseCoordinate(args, top) || !ParseCoordinate(args, right) ||
        !ParseCoordinate(args, bottom) || *args != '\0' || right - left <= 2 * kFrame || bottom - top <= 2 * kFrame) {
        std::fprintf(stderr, "vantoro-webpanel: not a panel rectangle: %s\n", args);
        return;
    }
    GtkWindow* window = GTK_WINDOW(panel.window);
    gtk_window_move(window, static_cast<int>(left), static_cast<int>(top));
    gtk_window_resize(window, static_cast<int>(right - left), static_cast<int>(bottom - top));
}

void Obey(Panel& panel, std::string_view line)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto space = line.find(' ');
    const std::string_view verb = line.substr(0, space);
    const std::string args(space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
    if (verb == "navigate" && !args.empty()) {
        webkit_web_view_load_uri(panel.view, args.c_str());
    } else if (verb == "move") {
        Move(panel, args.c_str());
    } else if (verb == "show" && args.empty()) {
        gtk_widget_show_all(panel.window);
    } else if (verb == "hide" && args.empty()) {
        gtk_widget_hide(panel.window);
    } else if (verb == "quit" && args.empty()) {
        gtk_main_quit();
    } else {
        std::fprintf(stderr, "vantoro-webpanel: unknown command: %.*s\n", static_cast<int>(line.size() > 80 ? 80 : line.size()),
                     line.data());
    }
}

void ReadNextCommand(Panel& panel);

void OnCommand(GObject* source, GAsyncResult* result, gpointer data)
{
    Panel& panel = *static_cast<Panel*>(data);
    GError* error = nullptr;
    gsize length = 0;
    char* line = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, &length, &error);
    if (!line) {
        // The program closed its end or went away: nobody is left to drive us.
        if (error) g_error_free(error);
        gtk_main_quit();
        return;
    }
    Obey(panel, std::string_view(line, length));
    g_free(line);
    ReadNextCommand(panel);
}

void ReadNextCommand(Panel& panel)
{
    g_data_input_stream_read_line_async(panel.commands, G_PRIORITY_DEFAULT, panel.cancel, OnCommand, &panel);
}

// Pages that ask for a window of their own get none: the panel shows one page.
GtkWidget* RefuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr;
}

// Closing the window would leave the program a panel it cannot show again.
gboolean KeepWindow(GtkWidget* window, GdkEvent*, gpointer)
{
    gtk_widget_hide(window);
    return TRUE;
}

bool SayReady()
{
    static constexpr char kReady[] = "ready\n";
    const ssize_t sent = ::write(STDOUT_FILENO, kReady, sizeof kReady - 1);
    return sent == static_cast<ssize_t>(sizeof kReady - 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "vantoro-webpanel: cannot open the display\n");
        return 1;
    }
    Panel panel;
    panel.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(panel.window);
    gtk_window_set_title(window, "Sonavel Browser");
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    // The program gives the position; the window manager should not pick one.
    gtk_window_set_gravity(window, GDK_GRAVITY_NORTH_WEST);
    gtk_window_set_default_size(window, 400, 300);
    gtk_container_set_border_width(GTK_CONTAINER(panel.window), kFrame);
    g_signal_connect(panel.window, "delete-event", G_CALLBACK(KeepWindow), nullptr);

    panel.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    g_signal_connect(panel.view, "create", G_CALLBACK(RefuseNewWindow), nullptr);
    gtk_container_add(GTK_CONTAINER(panel.window), GTK_WIDGET(panel.view));
    gtk_widget_realize(panel.window);

    GInputStream* input = g_unix_input_stream_new(STDIN_FILENO, FALSE);
    panel.commands = g_data_input_stream_new(input);
    g_object_unref(input);
    g_data_input_stream_set_newline_type(panel.commands, G_DATA_STREAM_NEWLINE_TYPE_LF);
    panel.cancel = g_cancellable_new();
    ReadNextCommand(panel);

    if (!SayReady()) return 1;
    gtk_main();

    g_cancellable_cancel(panel.cancel);
    g_object_unref(panel.cancel);
    g_object_unref(panel.commands);
    gtk_widget_destroy(panel.window);
    return 0;
}
